// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Gathering the prompts' audio for a package: every prompt of every language
// in project order, read into memory, two-channel files reduced to their first
// channel. No temporary file is made anywhere.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "audio/voice_package.h"
#include "base/problem.h"
#include "project/voice_project.h"

namespace parlo {

// Called after each prompt with the number of prompts done and the total.
using PromptProgress = std::function<void(int done, int total)>;

struct GatheredAudio {
    SizeTable sizes{};                // bytes of each prompt's audio
    std::vector<std::uint8_t> audio;  // all prompts back to back
};

// Appends the first sample of every frame of two samples of `bytesPerSample`
// bytes. A last frame cut inside its first sample is dropped. False when the
// block is empty or the sample width is 0.
bool KeepFirstChannel(std::span<const std::uint8_t> block, std::size_t bytesPerSample,
                      std::vector<std::uint8_t>& out);

// The first channel of two-channel audio whose samples have `bitsPerSample`
// bits (bytes per sample = bits / 8); nothing when that is 0 bytes.
std::optional<std::vector<std::uint8_t>> ConvertToMono(std::span<const std::uint8_t> stereo,
                                                       std::uint16_t bitsPerSample);

// One prompt's audio: the content of its "data" chunk, one channel kept of
// two. Problems: the path with language text 8463 (cannot be read), with
// "Not standard wave file", or with language text 8408 (neither one nor two
// channels). `maxBytes` bounds the audio kept (language text 8404 beyond).
Outcome<std::vector<std::uint8_t>> ReadPromptAudio(const std::filesystem::path& file,
                                                   std::size_t maxBytes);

// The audio of prompts 1..16 of the first m_nLangCount slots. Stops at the
// first prompt that cannot be used, or with language text 8404 as soon as
// the audio alone exceeds what a package holds.
Outcome<GatheredAudio> BuildAudioData(const VoiceProject& project,
                                      const PromptProgress& progress = {});

}  // namespace parlo
