// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/audio_fixture.h"

#include <sndfile.h>

#include <cmath>
#include <numbers>

namespace parlo::test {

// Synthesises test audio and measures it again: one function sums sine tones per channel and
// writes them through libsndfile, the other finds the level of one frequency in 16-bit samples.
// They share no state; amplitudes in both are fractions of full scale, so a written level can be
// compared with a measured one.
bool WriteAudioFile(const std::filesystem::path& file, const AudioSpec& spec) {
    SF_INFO info{};
    info.samplerate = spec.sampleRate;
    info.channels = static_cast<int>(spec.channels.size());
    info.format = spec.format;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    if (out == nullptr) return false;
    const auto frames = static_cast<std::size_t>(spec.seconds * spec.sampleRate);
    std::vector<float> data(frames * spec.channels.size());
    for (std::size_t f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / spec.sampleRate;
        for (std::size_t c = 0; c < spec.channels.size(); ++c) {
            double v = 0;
            for (const Tone& tone : spec.channels[c])
                v += tone.amplitude * std::sin(2 * std::numbers::pi * tone.frequency * t);
            // Samples are interleaved by frame: with 2 channels, frame 3 of channel 1 lands at
            // index 3 * 2 + 1 = 7.
            data[f * spec.channels.size() + c] = static_cast<float>(v);
        }
    }
    const bool ok = sf_writef_float(out, data.data(), static_cast<sf_count_t>(frames)) ==
                    static_cast<sf_count_t>(frames);
    // Close comes first in the expression so that the handle is released even after a short write.
    return sf_close(out) == 0 && ok;
}

double ToneLevel(std::span<const std::int16_t> samples, double frequency, int sampleRate,
                 std::size_t from, std::size_t count) {
    if (from + count > samples.size() || count == 0) return -1;
    double re = 0, im = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double phase = 2 * std::numbers::pi * frequency * static_cast<double>(i) / sampleRate;
        const double x = samples[from + i] / 32768.0;
        re += x * std::cos(phase);
        im -= x * std::sin(phase);
    }
    // Over whole periods a sine of amplitude A sums to A * count / 2, hence the factor 2.
    return 2 * std::hypot(re, im) / static_cast<double>(count);
}

}  // namespace parlo::test
