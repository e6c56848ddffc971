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

// A path of plain names below the resource folder: the first is that folder
// and each is a single name that is neither "." nor "..".
bool IsPlainBelowResources(const fs::path& relative) {
    if (relative.empty() || relative.is_absolute()) return false;
    bool first = true;
    std::size_t parts = 0;
    for (const fs::path& part : relative) {
        const std::string& name = part.native();
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
            return false;
        if (first && name != parlo::kResourceFolder) return false;
        first = false;
        ++parts;
    }
    return parts > 1;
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
    // The plan's files, as the paths the project names them by. The root is
    // absolute and every file a path of plain names below its resource
    // folder, so each such path is the root, a separator and the file.
    std::set<std::string> planned;
    for (const fs::path& file : plan->files.Files()) {
        Check(IsPlainBelowResources(file));
        planned.insert(out.native() + '/' + file.native());
    }
    // The project points at the files the plan writes and at nothing else.
    for (int i = 0; i < result.project.m_nLangCount; ++i) {
        for (const std::string& path : result.project.m_langSlots[i].arrWavPath)
            Check(planned.count(path) == 1);
    }
    return 0;
}
