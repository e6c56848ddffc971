// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes extract: an image is taken apart, and nothing may be planned
// outside the output folder, whatever its tables and the language names
// say. The display names are hostile too, so folder names made from them are
// tried. The plan is looked at in memory: writing it is OutputBatch's job,
// which refuses anything but plain names itself and is tested on its own.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <span>
#include <string>

#include "audio/read_back.h"

namespace {

namespace fs = std::filesystem;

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

// A path of plain names: each one a single name that is neither "." nor "..".
bool IsPlain(const fs::path& relative) {
    if (relative.empty() || relative.is_absolute()) return false;
    for (const fs::path& part : relative) {
        const std::string name = part.string();
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path out = "/parlo-extract-fuzz/out";
    auto plan = parlo::PlanFlashImageExtraction(std::span<const std::uint8_t>(data, size), out,
                                                HostileMaps(), {});
    if (!plan) return 0;
    const parlo::ReadBackResult& result = plan->result;
    Check(result.project.m_nLangCount <= parlo::kMaxLanguages);
    Check(plan->files.Root() == out);
    std::set<fs::path> planned;
    for (const fs::path& file : plan->files.Files()) {
        Check(IsPlain(file));
        Check(IsInside(out / file, out / parlo::kResourceFolder));
        planned.insert(out / file);
    }
    // The project points at the files the plan writes and at nothing else.
    for (int i = 0; i < result.project.m_nLangCount; ++i) {
        for (const std::string& path : result.project.m_langSlots[i].arrWavPath)
            Check(IsInside(path, out / parlo::kResourceFolder) && planned.count(path) == 1);
    }
    return 0;
}
