// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/prompt_files.h"

#include <system_error>

#include "base/file_io.h"
#include "base/text_format.h"
#include "i18n/text_numbers.h"
#include "project/prompt_header.h"
#include "project/voice_project.h"

namespace parlo {

// Checks WAV files as prompts, singly or as a language's folder of numbered prompts, and builds
// the messages about those that fail. The folder scan runs the single-file check on each expected
// name and keeps the outcomes in prompt order; adding a language takes its texts from that scan,
// and the message for refused files is built from such a scan. A project is changed only once the
// whole folder has passed.
Outcome<PromptFileTexts> CheckPromptFile(const std::filesystem::path& file,
                                         const std::string& foundText,
                                         const std::string& missingText) {
    // Opened once, without waiting: a folder, a FIFO or a device is no prompt.
    const Outcome<InputFile> in = InputFile::Open(file);
    std::error_code ec;
    if (!in) {
        // Asked only after opening failed, to tell a missing file from one that is there but
        // cannot be read.
        if (!std::filesystem::exists(file, ec))
            return Problem::Text(kTextPromptMissing, file.string());
        return Problem::Text(kTextReadFailed, file.string(), in.problem().detail);
    }
    const auto fields = ReadPromptHeaderFields(*in);
    if (!fields || !PassesAssignmentCheck(*fields))
        return PromptFormatProblem(file.string(), fields);
    // The file may have gone since it was opened, so the state text comes from a second look at
    // the disk; the size still comes from the open file.
    const bool found = std::filesystem::exists(file, ec);
    return PromptFileTexts{file.string(), MakeSizeText(in->size()),
                           found ? foundText : missingText};
}

// Separates a file with the wrong format from one that is missing or unreadable, which carry other
// text numbers.
bool IsRefusedPromptFile(const Problem& problem) {
    return problem.textNumber == kTextNotPromptFormat;
}

std::vector<std::filesystem::path> AssignedPromptFiles(const VoiceProject& project) {
    std::vector<std::filesystem::path> files;
    // The second bound keeps the index inside the slot array whatever the count says. Paths come
    // out in slot order, then prompt order, and one assigned twice is listed twice.
    for (int i = 0; i < project.m_nLangCount && i < kMaxLanguages; ++i) {
        for (const std::string& path : project.m_langSlots[i].arrWavPath) {
            if (!path.empty()) files.emplace_back(path);
        }
    }
    return files;
}

std::string FolderOfFile(const std::string& path) {
    return WithTrailingSeparator(std::filesystem::path(path).parent_path().string());
}

std::string WithTrailingSeparator(const std::string& folder) {
    if (!folder.empty() && folder.back() == '/') return folder;
    return folder + '/';
}

std::array<std::filesystem::path, kPromptCount> PromptFolderFiles(
    const std::filesystem::path& folder) {
    std::array<std::filesystem::path, kPromptCount> files;
    // Prompts count from 1 and the array from 0, so prompt 1 is at index 0.
    for (int p = 1; p <= kPromptCount; ++p) files[p - 1] = folder / PromptFileName(p);
    return files;
}

std::vector<FolderPrompt> CheckPromptFolder(const std::string& folder,
                                            const std::string& foundText) {
    std::vector<FolderPrompt> scan;
    const auto files = PromptFolderFiles(folder);
    for (int p = 1; p <= kPromptCount; ++p) {
        const std::filesystem::path& file = files[p - 1];
        // The found text is passed for both states, so a prompt that passes gets it even if the
        // file vanishes during the check. A failure does not stop the scan.
        scan.push_back({p, file.filename().string(), CheckPromptFile(file, foundText, foundText)});
    }
    return scan;
}

Outcome<int> AddLanguageFolder(VoiceProject& project, const LanguageMaps& maps,
                               const std::string& name, const std::string& folder,
                               const std::string& foundText) {
    const int id = maps.IdOf(name);
    if (id == 0) return Problem::Text(kTextUnknownLanguage, name);
    // Any name of the language will do; the project knows it by one.
    const std::string shownName = maps.NameOf(id);
    // Compared under the shown name, so a second alias of the same language is caught. This comes
    // before the full test, so a repeated language in a full project is reported as repeated.
    if (project.FindLanguageSlot(shownName) >= 0) return Problem::Text(kTextLanguageTwice, name);
    if (project.IsFull()) return Problem::Text(kTextTooManyLanguages);
    // Work happens on a copy, so a failing prompt leaves the caller's project as it was.
    VoiceProject changed = project;
    const int slot = changed.AppendLanguage(shownName);
    // An empty folder becomes "." first, since adding the separator to an empty text would give
    // "/", the root.
    for (FolderPrompt& step :
         CheckPromptFolder(WithTrailingSeparator(folder.empty() ? "." : folder), foundText)) {
        // The first failing prompt in number order decides the result, although the whole folder
        // has been scanned by then.
        if (!step.file) return step.file.problem();
        const PromptFileTexts& t = *step.file;
        changed.AssignPrompt(slot, step.prompt, t.path, t.sizeText, t.stateText);
    }
    project = std::move(changed);
    return slot;
}

std::string RefusedPromptsMessage(const std::string& folder, const std::vector<FolderPrompt>& scan,
                                  const TextLookup& lookup) {
    std::string lines;
    for (const FolderPrompt& step : scan) {
        if (step.file || !IsRefusedPromptFile(step.file.problem())) continue;
        lines += "\n" + step.fileName + ": " + DescribeParts(step.file.problem().parts, lookup);
    }
    // No refused file gives an empty message, even when others are missing or unreadable.
    if (lines.empty()) return {};
    return FormatText(lookup(kTextFolderRefused), folder) + lines + "\n" + lookup(kTextPrepareHint);
}

std::string MissingPromptsMessage(const std::string& folder,
                                  const std::vector<std::string>& missing,
                                  const std::string& oneMissingText,
                                  const std::string& manyMissingText) {
    if (missing.empty()) return {};
    // The name is joined directly, so `folder` must already end in its separator.
    if (missing.size() == 1) return FormatText(oneMissingText, folder + missing.front());
    std::string text = FormatText(manyMissingText, folder);
    for (size_t i = 0; i < missing.size(); ++i) {
        text += ' ';
        text += missing[i];
        // Names follow the text as " a.wav, b.wav!": a comma after each but the last, which gets
        // the exclamation mark.
        text += i + 1 < missing.size() ? ',' : '!';
    }
    return text;
}

}  // namespace parlo
