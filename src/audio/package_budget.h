// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How much of the radio's package area a project will take, worked out from
// the prompt files' headers alone, so that it can follow every edit: the
// same count Convert makes when it builds the package (tables, native names,
// and each prompt's audio as one channel).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "project/language_table.h"
#include "project/voice_project.h"

namespace parlo {

struct LanguageBudget {
    std::string name;         // the language as the project names it
    std::uint64_t bytes = 0;  // its audio, as the package will hold it
    int uncounted = 0;        // prompts without a usable file, not counted
};

struct PackageBudget {
    std::uint64_t limit = 0;   // the most a package may take
    std::uint64_t tables = 0;  // header, tables and native names
    std::vector<LanguageBudget> languages;

    std::uint64_t Total() const;
    bool OverLimit() const { return Total() > limit; }
    // Prompts not counted yet, over all languages.
    int Uncounted() const;
};

// The budget of the project's languages (at most 10) against the package
// limit. A prompt without a file, or whose file is no prompt file Convert
// would take, counts nothing and is reported in `uncounted`. When every
// prompt is counted, Total() is exactly the size of Convert's package.
PackageBudget EstimatePackageBudget(const VoiceProject& project, const LanguageMaps& maps);

// The audio bytes a prompt file adds to a package (its first channel), or
// nothing when it is no prompt file Convert would take.
std::optional<std::uint64_t> PromptPackageBytes(const std::filesystem::path& file);

}  // namespace parlo
