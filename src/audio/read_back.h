// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Taking a package image apart (a flash image read from the radio or a saved
// package file): one WAV file per prompt under <folder>/Resource/<language>/,
// and the languages and prompts as a project the window can load.

#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "audio/audio_gather.h"
#include "base/output_batch.h"
#include "base/problem.h"
#include "project/language_table.h"
#include "project/voice_project.h"

namespace parlo {

inline constexpr const char* kResourceFolder = "Resource";

struct ReadBackResult {
    VoiceProject project;                  // the given project with the image's languages
    std::string packVersion;               // the image's package version text
    std::filesystem::path resourceFolder;  // <folder>/Resource
    int extractedLanguages = 0;            // language entries taken from the image
    bool languagesCut = false;             // the image names more than 10 languages
    // Languages the image names more than once: the last entry is taken,
    // the others are left out. "English: entries 1 and 3", one per language.
    std::vector<std::string> repeatedLanguages;
    // The native name the image holds for each identifier it names.
    std::map<int, std::string> nativeNames;
};

// The folder name for a language: its display name when that is a plain
// name; otherwise, and for an identifier without a display name, the name
// made from the identifier ("Language 1234"). Never leaves the parent folder.
std::string LanguageFolderName(const std::string& displayName, int id);

// A read-back worked out but not yet written: the project that will point at
// the prompt files, and the batch that writes them under the folder.
struct ExtractionPlan {
    ReadBackResult result;
    OutputBatch files;  // Resource/<name>/<p>.wav below the folder
};

// Works out <folder>/Resource/<name>/<p>.wav for every prompt of every
// language of the image and adds the languages to a copy of `project`: a
// language not yet in it gets a new slot, one already in it has its 16
// prompts replaced. Of a language the image names twice only the last
// entry is taken; the others are listed in the result. State texts are language texts 8450/8451
// looked up through `lookup`. Nothing is written; the caller may add files to the batch (a project
// file), look at what is in the way and commit it. Fails with the path-less language text 8462 when
// the image's tables do not fit its bytes. At most 10 languages are held.
Outcome<ExtractionPlan> PlanFlashImageExtraction(std::span<const std::uint8_t> image,
                                                 const std::filesystem::path& folder,
                                                 const LanguageMaps& maps, const TextLookup& lookup,
                                                 const VoiceProject& project = {},
                                                 const PromptProgress& progress = {});

// Plans and writes in one go. Prompt files that already hold other bytes
// are replaced only with `replace`; otherwise nothing is written and the
// problem is the folder + language text 8572. A symbolic link in the tree
// gives its path + 8571, a file that cannot be written its path + 8460, and
// a failure removes again what was created.
Outcome<ReadBackResult> ExtractFlashImage(std::span<const std::uint8_t> image,
                                          const std::filesystem::path& folder,
                                          const LanguageMaps& maps, const TextLookup& lookup,
                                          const VoiceProject& project = {},
                                          const PromptProgress& progress = {},
                                          bool replace = false);

}  // namespace parlo
