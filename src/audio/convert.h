// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Convert: a project into its voice package, for the window's Convert and
// Write and for `parlo-cli convert`. Checks the project, gathers the audio in
// memory and assembles the image; saving it is the caller's business.

#include <cstdint>
#include <string>
#include <vector>

#include "audio/audio_gather.h"
#include "base/problem.h"
#include "project/language_table.h"
#include "project/voice_project.h"

namespace parlo {

struct ConvertRequest {
    const VoiceProject& project;
    const LanguageMaps& maps;  // display name -> identifier and native name
    std::string dataVersion = kDataStructureVersion;
    std::string packVersion = kDefaultPackVersion;
    PromptProgress progress;  // once per prompt gathered
};

// The package bytes, or the first problem in this order: language text 8403
// (no language), the built-in text for an empty structure version, a
// language without an identifier (8547) or given twice (8472), 8405 (a
// prompt without a file; the detail names language and prompt), a prompt
// that cannot be read or is refused, 8404 (too big).
Outcome<std::vector<std::uint8_t>> ConvertProject(const ConvertRequest& request);

}  // namespace parlo
