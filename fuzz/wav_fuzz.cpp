// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the WAV chunk walk and the first-channel reduction with untrusted
// file bytes.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "audio/audio_gather.h"
#include "audio/wav.h"

// Walks the input's chunks under both header lengths, handing over only its first kWalkWindow
// bytes, then reduces the audio range found to one channel. It aborts on a range that runs past
// the input or a reduction that grew.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const std::uint8_t> file(data, size);
    std::span<const std::uint8_t> head = file.first(std::min(size, parlo::wav::kWalkWindow));
    for (std::size_t headerLength : {parlo::wav::kHeader44, parlo::wav::kHeader58}) {
        auto info = parlo::WalkWavChunks(head, size, headerLength);
        if (!info) continue;
        if (info->audioOffset + info->audioSize > std::max<std::uint64_t>(size, info->audioOffset))
            std::abort();
        // subspan needs an offset inside the file; beyond it, the check above lets through only an
        // empty range.
        if (info->audioOffset > size) continue;
        auto audio = file.subspan(static_cast<std::size_t>(info->audioOffset),
                                  static_cast<std::size_t>(info->audioSize));
        auto mono = parlo::ConvertToMono(audio, info->format.bitsPerSample);
        if (mono && mono->size() > audio.size()) std::abort();
    }
    return 0;
}
