// SPDX-License-Identifier: GPL-3.0-or-later
// Measuring prompts against reading them.
//
// A full project: 10 languages of 16 prompts whose audio fills a package
// (160 prompt files of 1600 samples, 0.2 s each, 512000 bytes of audio).
// Read: each file read whole, as a program that only loads them would.
// Analyze: each file measured (header walk, one pass over its samples).
// Goal: Analyze takes at most 2x Read. bench/prompt_analysis_bench.sh runs
// both and prints the ratio. --smoke measures 8 files once: it only shows
// that the benchmark works.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <vector>

#include "audio/prompt_analysis.h"
#include "audio/wav.h"
#include "base/file_io.h"

namespace {

namespace fs = std::filesystem;
constexpr std::size_t kSamples = 1600;
int g_files = 160;

// The prompt files, made once in a temporary folder that is removed at exit.
class PromptFolder {
public:
    explicit PromptFolder(int count) {
        std::string dir = (fs::temp_directory_path() / "parlo-bench-XXXXXX").string();
        if (::mkdtemp(dir.data()) == nullptr) std::abort();
        m_dir = dir;
        std::vector<std::uint8_t> audio(kSamples * 2);
        for (int f = 0; f < count; ++f) {
            for (std::size_t i = 0; i < kSamples; ++i) {
                const double v = 12000 * std::sin(2 * std::numbers::pi * (300 + f) * i / 8000.0);
                const auto s = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
                audio[2 * i] = static_cast<std::uint8_t>(s);
                audio[2 * i + 1] = static_cast<std::uint8_t>(s >> 8);
            }
            m_files.push_back(m_dir / (std::to_string(f) + ".wav"));
            if (parlo::WriteFileAtomically(m_files.back(), parlo::MakePromptWav(audio)))
                std::abort();
        }
    }
    ~PromptFolder() {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    PromptFolder(const PromptFolder&) = delete;
    PromptFolder& operator=(const PromptFolder&) = delete;
    const std::vector<fs::path>& Files() const { return m_files; }

private:
    fs::path m_dir;
    std::vector<fs::path> m_files;
};

const std::vector<fs::path>& PromptFiles() {
    static const PromptFolder folder(g_files);
    return folder.Files();
}

void BM_ReadPrompts(benchmark::State& state) {
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const fs::path& f : PromptFiles()) bytes += parlo::ReadWholeFile(f, 1 << 20)->size();
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_AnalyzePrompts(benchmark::State& state) {
    for (auto _ : state) {
        double loudest = -1000;
        for (const fs::path& f : PromptFiles())
            loudest = std::max(loudest, parlo::AnalyzePromptFile(f)->peakDbfs);
        benchmark::DoNotOptimize(loudest);
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool smoke = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0) {
            smoke = true;
        } else {
            args.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;
    if (smoke) g_files = 8;
    PromptFiles();  // made before anything is timed
    for (auto* b : {benchmark::RegisterBenchmark("BM_ReadPrompts", BM_ReadPrompts),
                    benchmark::RegisterBenchmark("BM_AnalyzePrompts", BM_AnalyzePrompts)}) {
        b->Unit(benchmark::kMillisecond);
        if (smoke) b->Iterations(1);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
