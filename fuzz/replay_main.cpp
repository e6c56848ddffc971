// SPDX-License-Identifier: GPL-3.0-or-later
// Replays every file of the corpus folders given on the command line through
// the fuzz target named first, so the ordinary test run keeps the corpora
// covered: fuzz_replay TARGET CORPUS...
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using FuzzEntry = int (*)(const uint8_t* data, size_t size);
struct FuzzTarget {
    const char* name;
    FuzzEntry run;
};

}  // namespace

#include "fuzz_targets.inc"

namespace {

void Replay(FuzzEntry run, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    run(bytes.data(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    FuzzEntry run = nullptr;
    for (const FuzzTarget& target : kFuzzTargets)
        if (argc > 1 && std::strcmp(argv[1], target.name) == 0) run = target.run;
    if (run == nullptr) {
        std::fprintf(stderr, "usage: fuzz_replay TARGET CORPUS...; TARGET one of:");
        for (const FuzzTarget& target : kFuzzTargets) std::fprintf(stderr, " %s", target.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    size_t count = 0;
    for (int i = 2; i < argc; ++i) {
        std::filesystem::path arg(argv[i]);
        if (std::filesystem::is_directory(arg)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(arg)) {
                if (entry.is_regular_file()) {
                    Replay(run, entry.path());
                    ++count;
                }
            }
        } else if (std::filesystem::is_regular_file(arg)) {
            Replay(run, arg);
            ++count;
        }
    }
    std::printf("replayed %zu inputs\n", count);
    return 0;
}
