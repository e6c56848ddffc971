// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Audio files made in the tests: sums of sines written by libsndfile in any
// of its formats, and a look at the level of one frequency in a prompt.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace parlo::test {

struct Tone {
    double frequency = 0;  // Hz
    double amplitude = 0;  // of full scale
};

struct AudioSpec {
    int format = 0;  // libsndfile SF_FORMAT_* (major | subtype)
    int sampleRate = 44100;
    double seconds = 1.0;
    std::vector<std::vector<Tone>> channels;  // tones summed in each channel
};

// Writes the file; false when libsndfile refuses the format.
bool WriteAudioFile(const std::filesystem::path& file, const AudioSpec& spec);

// Amplitude (of full scale) of `frequency` in 16-bit samples at `sampleRate`,
// measured by a single DFT bin over samples [from, from + count).
double ToneLevel(std::span<const std::int16_t> samples, double frequency, int sampleRate,
                 std::size_t from, std::size_t count);

}  // namespace parlo::test
