// SPDX-License-Identifier: GPL-3.0-or-later
// Measuring prompts against reading them.
//
// A full project: 10 languages of 16 prompts whose audio fills a package
// (160 prompt files of 1600 samples, 0.2 s each, 512000 bytes of audio).
// Read: each file read whole, as a program that only loads them would.
// Analyze: each file measured (header walk, one pass over its samples).
// Goal: Analyze takes at most 2x Read. bench/prompt_analysis_bench.sh runs
// both and prints the ratio.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <vector>

#include "audio/prompt_analysis.h"
#include "audio/wav.h"
#include "base/file_io.h"

namespace {

namespace fs = std::filesystem;
constexpr int kFiles = 160;
constexpr std::size_t kSamples = 1600;

// The prompt files, made once in a temporary folder.
const std::vector<fs::path>& PromptFiles() {
    static const std::vector<fs::path> files = [] {
        std::string dir = (fs::temp_directory_path() / "parlo-bench-XXXXXX").string();
        if (::mkdtemp(dir.data()) == nullptr) std::abort();
        std::vector<fs::path> made;
        std::vector<std::uint8_t> audio(kSamples * 2);
        for (int f = 0; f < kFiles; ++f) {
            for (std::size_t i = 0; i < kSamples; ++i) {
                const double v = 12000 * std::sin(2 * std::numbers::pi * (300 + f) * i / 8000.0);
                const auto s = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
                audio[2 * i] = static_cast<std::uint8_t>(s);
                audio[2 * i + 1] = static_cast<std::uint8_t>(s >> 8);
            }
            made.push_back(fs::path(dir) / (std::to_string(f) + ".wav"));
            if (!parlo::WriteFileAtomically(made.back(), parlo::MakePromptWav(audio))) std::abort();
        }
        return made;
    }();
    return files;
}

void BM_ReadPrompts(benchmark::State& state) {
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const fs::path& f : PromptFiles()) bytes += parlo::ReadWholeFile(f, 1 << 20)->size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ReadPrompts)->Unit(benchmark::kMillisecond);

void BM_AnalyzePrompts(benchmark::State& state) {
    for (auto _ : state) {
        double loudest = -1000;
        for (const fs::path& f : PromptFiles())
            loudest = std::max(loudest, parlo::AnalyzePromptFile(f)->peakDbfs);
        benchmark::DoNotOptimize(loudest);
    }
}
BENCHMARK(BM_AnalyzePrompts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
