// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes extract: an image is taken apart into a scratch folder, and nothing
// may land outside it, whatever its tables and the language names say. The
// display names are hostile too, so folder names made from them are tried.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "audio/read_back.h"

namespace {

namespace fs = std::filesystem;

// A sandbox for the whole run: the output folder "out" inside it, and
// nothing else may ever appear there.
const fs::path& Sandbox() {
    static const fs::path dir = [] {
        // Memory-backed where there is such a folder: the fuzzer writes a lot.
        std::error_code ec;
        const fs::path base =
            fs::is_directory("/dev/shm", ec) ? "/dev/shm" : fs::temp_directory_path();
        std::string templ = (base / "parlo-extract-fuzz-XXXXXX").string();
        if (::mkdtemp(templ.data()) == nullptr) std::abort();
        return fs::path(templ);
    }();
    return dir;
}

const parlo::LanguageMaps& HostileMaps() {
    static const parlo::LanguageMaps maps(parlo::ParseLanguageNames(
        "1.English;2.../../escape;3.a/b;4...;5..;6./;7.Resource;8.\\..\\x;9.;10.C\x1b[2J"
        ";11.Korean;12.汉语;13.x\ty;14.English;15.z"));
    return maps;
}

void Check(bool holds) {
    if (!holds) std::abort();
}

bool IsInside(const fs::path& path, const fs::path& folder) {
    const fs::path relative = fs::path(path).lexically_normal().lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path out = Sandbox() / "out";
    auto result =
        parlo::ExtractFlashImage(std::span<const std::uint8_t>(data, size), out, HostileMaps(), {});
    if (result) {
        Check(result->project.m_nLangCount <= parlo::kMaxLanguages);
        for (int i = 0; i < result->project.m_nLangCount; ++i) {
            for (const std::string& path : result->project.m_langSlots[i].arrWavPath)
                Check(IsInside(path, out / parlo::kResourceFolder) && fs::is_regular_file(path));
        }
    }
    for (const auto& entry : fs::directory_iterator(Sandbox())) Check(entry.path() == out);
    std::error_code ec;
    fs::remove_all(out, ec);
    Check(!ec);
    return 0;
}
