// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the reading of package tables from an untrusted image, and the
// slicing of every prompt's audio that the read-back then does.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "audio/voice_package.h"
#include "audio/wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const std::uint8_t> image(data, size);
    (void)parlo::IsVoicePackage(image);
    auto tables = parlo::ParseVoicePackage(image);
    if (!tables) return 0;
    if (tables->languages.size() > parlo::kMaxLanguages) std::abort();
    for (const auto& language : tables->languages) {
        for (const auto& prompt : language.prompts) {
            auto wav = parlo::MakePromptWav(image.subspan(prompt.offset, prompt.size));
            if (wav.size() != prompt.size + parlo::wav::kHeader44) std::abort();
        }
    }
    return 0;
}
