// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds small WAV files chunk by chunk for tests, including broken ones.

#include <cstdint>
#include <string>
#include <string_view>

namespace parlo::test {

inline std::string U16(std::uint16_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
inline std::string U32(std::uint32_t v) {
    return U16(static_cast<std::uint16_t>(v)) + U16(static_cast<std::uint16_t>(v >> 16));
}

inline std::string Chunk(std::string_view id, std::string_view content, bool pad = true) {
    std::string c =
        std::string(id) + U32(static_cast<std::uint32_t>(content.size())) + std::string(content);
    if (pad && content.size() % 2 == 1) c += '\0';
    return c;
}

// The 16 bytes of a PCM format chunk, plus `extra` bytes after them.
inline std::string FmtContent(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                              std::string_view extra = {}) {
    const std::uint16_t align = static_cast<std::uint16_t>(channels * (bits / 8));
    return U16(1) + U16(channels) + U32(rate) + U32(rate * align) + U16(align) + U16(bits) +
           std::string(extra);
}

// "RIFF", the RIFF size computed from the chunks, "WAVE", the chunks.
inline std::string Riff(std::string_view chunks) {
    return "RIFF" + U32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" +
           std::string(chunks);
}

// A canonical file: 44-byte header and the audio.
inline std::string CanonicalWav(std::string_view audio, std::uint16_t channels = 1,
                                std::uint32_t rate = 8000, std::uint16_t bits = 16) {
    return Riff(Chunk("fmt ", FmtContent(channels, rate, bits)) + Chunk("data", audio));
}

// `n` bytes counting up from `first`, so misplaced bytes show in a compare.
inline std::string Ramp(std::size_t n, unsigned first = 0) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((first + i) & 0xFF);
    return s;
}

}  // namespace parlo::test
