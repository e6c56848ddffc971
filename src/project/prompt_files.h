// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Assigning WAV files to prompts: the checks a file must pass, the three
// texts a prompt keeps, the scan of a folder of 1.wav .. 16.wav, and the
// message that lists the files a scan did not find.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/problem.h"

namespace parlo {

// The texts a prompt keeps for its file: path, "<length>bytes", and the
// found/missing state text.
struct PromptFileTexts {
    std::string path;
    std::string sizeText;
    std::string stateText;
    bool operator==(const PromptFileTexts&) const = default;
};

enum class PromptFileCheck { Accepted, Unopenable, Refused };

struct PromptFileResult {
    PromptFileCheck check = PromptFileCheck::Unopenable;
    PromptFileTexts texts;  // set when accepted
    Problem problem;        // set when refused: the file and what it is
    // Unopenable: why a file that exists could not be opened (such as "not a
    // regular file"); empty when there is no such file.
    std::string reason;
};

// Opens the file and applies the header check (8000 samples per second, 16
// bits). An accepted file gets its size text and the state text `foundText`
// (or `missingText` when the file has vanished in between).
PromptFileResult InspectPromptFile(const std::filesystem::path& file, const std::string& foundText,
                                   const std::string& missingText);

class VoiceProject;

// Every prompt file the project names, in project order: the inputs that a
// file written from the project must not replace.
std::vector<std::filesystem::path> AssignedPromptFiles(const VoiceProject& project);

// The folder a chosen file lies in, with a trailing separator: its real
// parent, whatever else its path holds.
std::string FolderOfFile(const std::string& path);

// The folder text the scan works with: the chosen folder with a trailing
// separator.
std::string WithTrailingSeparator(const std::string& folder);

// One step of a folder scan, in prompt order.
struct ScannedPrompt {
    int prompt = 0;           // 1..16
    std::string fileName;     // "N.wav"
    PromptFileResult result;  // Unopenable: missing; Refused: failed the header check
};

// Looks at <folder>1.wav .. <folder>16.wav. `folder` ends with a separator.
std::vector<ScannedPrompt> ScanPromptFolder(const std::string& folder,
                                            const std::string& foundText);

// One message for the files of a folder that were refused: language text
// 8549 with the folder, a line "N.wav: 16000 Hz, 16-bit, mono" per file, and
// language text 8550. Empty when nothing was refused.
std::string RefusedPromptsMessage(const std::string& folder, const std::vector<ScannedPrompt>& scan,
                                  const TextLookup& lookup);

// The end-of-scan message for the names that could not be opened, built from
// language texts 8457 (one name: formatted with the full path) and 8458 (the
// folder, then " 3.wav, 5.wav!"). Empty when nothing is missing.
std::string MissingPromptsMessage(const std::string& folder,
                                  const std::vector<std::string>& missing,
                                  const std::string& oneMissingText,
                                  const std::string& manyMissingText);

}  // namespace parlo
