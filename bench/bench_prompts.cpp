// SPDX-License-Identifier: GPL-3.0-or-later
// Prompt files for the benchmark scripts, made in one process.
//
//   bench_prompts [--noise] FOLDER AUDIO_BYTES NAME...
//
// A NAME that is a language makes FOLDER/<language>/1.wav .. 16.wav; one of
// the form <language>/<p> makes that one file. Every file is an 8000 Hz,
// 16-bit, mono prompt of AUDIO_BYTES bytes of audio: a tone of its own at
// a quarter of full scale, or with --noise random samples (new ones every
// run, for packages that must differ).

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "audio/wav.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Audio(std::size_t bytes, bool noise, int index, std::mt19937& random) {
    std::vector<std::uint8_t> audio(bytes / 2 * 2);
    for (std::size_t i = 0; i < audio.size() / 2; ++i) {
        const double tone = 8192 * std::sin(2 * std::numbers::pi * (300 + 20 * index) * i / 8000.0);
        const auto sample = static_cast<std::uint16_t>(noise ? static_cast<std::int16_t>(random())
                                                             : static_cast<std::int16_t>(tone));
        audio[2 * i] = static_cast<std::uint8_t>(sample);
        audio[2 * i + 1] = static_cast<std::uint8_t>(sample >> 8);
    }
    return audio;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool noise = !args.empty() && args.front() == "--noise";
    if (noise) args.erase(args.begin());
    if (args.size() < 3) {
        std::cerr << "usage: bench_prompts [--noise] FOLDER AUDIO_BYTES NAME...\n";
        return 2;
    }
    const fs::path folder = args[0];
    const std::size_t bytes = std::strtoull(args[1].c_str(), nullptr, 10);
    std::mt19937 random(std::random_device{}());
    int index = 0;
    for (auto name = args.begin() + 2; name != args.end(); ++name) {
        const std::size_t slash = name->find('/');
        const std::string language = name->substr(0, slash);
        std::vector<int> prompts;
        if (slash == std::string::npos) {
            for (int p = 1; p <= 16; ++p) prompts.push_back(p);
        } else {
            prompts.push_back(std::atoi(name->c_str() + slash + 1));
        }
        std::error_code ec;
        fs::create_directories(folder / language, ec);
        for (int p : prompts) {
            const fs::path file = folder / language / (std::to_string(p) + ".wav");
            const std::vector<std::uint8_t> wav =
                parlo::MakePromptWav(Audio(bytes, noise, index++, random));
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(wav.data()),
                      static_cast<std::streamsize>(wav.size()));
            if (!out.flush()) {
                std::cerr << file.string() << ": cannot be written\n";
                return 1;
            }
        }
    }
    return 0;
}
