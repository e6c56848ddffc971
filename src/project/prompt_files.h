// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Assigning WAV files to prompts: the checks a file must pass, the three
// texts a prompt keeps, the check of a folder of 1.wav .. 16.wav (for the
// window's Add Files, and as a language of its own for the command line),
// and the messages that list the files of a folder that were refused or not
// found.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/problem.h"
#include "project/language_table.h"
#include "project/voice_project.h"

namespace parlo {

// The texts a prompt keeps for its file: path, "<length>bytes", and the
// found/missing state text.
struct PromptFileTexts {
    std::string path;
    std::string sizeText;
    std::string stateText;
    bool operator==(const PromptFileTexts&) const = default;
};

// Opens the file and applies the header check (8000 samples per second, 16
// bits). An accepted file gives its texts: its size text and the state text
// `foundText` (or `missingText` when the file has vanished in between). Else
// the file's path with language text 8414 when there is no such file, 8463
// and the reason when it cannot be opened (not a regular file, no
// permission), or PromptFormatProblem when it fails the check.
Outcome<PromptFileTexts> CheckPromptFile(const std::filesystem::path& file,
                                         const std::string& foundText,
                                         const std::string& missingText);

// Whether a problem of CheckPromptFile is a file that was read and refused
// (the other problems are files that could not be opened).
bool IsRefusedPromptFile(const Problem& problem);

// Every prompt file the project names, in project order: the inputs that a
// file written from the project must not replace.
std::vector<std::filesystem::path> AssignedPromptFiles(const VoiceProject& project);

// The folder a chosen file lies in, with a trailing separator: its real
// parent, whatever else its path holds.
std::string FolderOfFile(const std::string& path);

// The folder text the scan works with: the chosen folder with a trailing
// separator.
std::string WithTrailingSeparator(const std::string& folder);

// The files of a folder of prompts, prompt 1 first: <folder>/1.wav ..
// <folder>/16.wav.
std::array<std::filesystem::path, kPromptCount> PromptFolderFiles(
    const std::filesystem::path& folder);

// One prompt of a folder, checked.
struct FolderPrompt {
    int prompt = 0;                 // 1..16
    std::string fileName;           // "N.wav"
    Outcome<PromptFileTexts> file;  // CheckPromptFile's answer
};

// Checks <folder>1.wav .. <folder>16.wav. `folder` ends with a separator.
std::vector<FolderPrompt> CheckPromptFolder(const std::string& folder,
                                            const std::string& foundText);

// A folder of prompts as a new language of the project, as the command line
// takes it: `name` is any name of the language that `maps` resolve, and every
// one of the folder's 16 prompt files must pass CheckPromptFile (an empty
// folder text is the working folder). Returns the language's slot, or the
// problem: the name with language text 8471 (no language of that name) or
// 8472 (the project has it already), 8470 when the project holds 10
// languages, or the first prompt file's problem. The project changes only on
// success.
Outcome<int> AddLanguageFolder(VoiceProject& project, const LanguageMaps& maps,
                               const std::string& name, const std::string& folder,
                               const std::string& foundText);

// One message for the files of a folder that were refused: language text
// 8549 with the folder, a line "N.wav: 16000 Hz, 16-bit, mono" per file, and
// language text 8550. Empty when nothing was refused.
std::string RefusedPromptsMessage(const std::string& folder, const std::vector<FolderPrompt>& scan,
                                  const TextLookup& lookup);

// The end-of-scan message for the names that could not be opened, built from
// language texts 8457 (one name: formatted with the full path) and 8458 (the
// folder, then " 3.wav, 5.wav!"). Empty when nothing is missing.
std::string MissingPromptsMessage(const std::string& folder,
                                  const std::vector<std::string>& missing,
                                  const std::string& oneMissingText,
                                  const std::string& manyMissingText);

}  // namespace parlo
