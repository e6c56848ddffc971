// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A one-language voice package laid out by hand, for tests that need a
// package without building one from WAV files: header, language entry, tag,
// name entry, prompt table, a 16-byte name slot, then the audio split over
// the 16 prompts (the last prompt gets the remainder).

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/byte_order.h"

namespace parlo::test {

inline std::vector<std::uint8_t> OneLanguagePackage(std::uint32_t audio) {
    const std::uint32_t audioAt = 356;
    std::vector<std::uint8_t> p(audioAt + audio, 0);
    PutU32LE(p, 0, 0x2B2B2B2B);
    PutU32LE(p, 8, 340 + audio);
    PutU32LE(p, 76, 1);
    PutU32LE(p, 80, 0xFFFFFFFF);
    PutU32LE(p, 84, 16);
    PutU32LE(p, 88, 0x409);
    PutU32LE(p, 92, 140);
    PutU32LE(p, 96, 148);
    std::copy_n("Audio", 5, p.begin() + 100);
    PutU32LE(p, 140, 14);
    PutU32LE(p, 144, 340);
    const char16_t name[] = u"English";
    for (int i = 0; i < 7; ++i) PutU16LE(p, 340 + 2 * i, name[i]);
    std::uint32_t at = audioAt;
    for (std::uint32_t j = 0; j < 16; ++j) {
        const std::uint32_t size = j < 15 ? audio / 16 : audio - 15 * (audio / 16);
        PutU32LE(p, 148 + 12 * j, j + 1);
        PutU32LE(p, 152 + 12 * j, size);
        PutU32LE(p, 156 + 12 * j, at);
        at += size;
    }
    for (std::uint32_t i = audioAt; i < p.size(); ++i)
        p[i] = static_cast<std::uint8_t>(i * 13 + i / 7);
    return p;
}

}  // namespace parlo::test
