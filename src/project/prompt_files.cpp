// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/prompt_files.h"

#include <system_error>

#include "base/file_io.h"
#include "base/text_format.h"
#include "i18n/text_numbers.h"
#include "project/prompt_header.h"
#include "project/voice_project.h"

namespace parlo {

PromptFileResult InspectPromptFile(const std::filesystem::path& file, const std::string& foundText,
                                   const std::string& missingText) {
    PromptFileResult result;
    // Opened once, without waiting: a folder, a FIFO or a device is no prompt.
    std::string error;
    const std::optional<InputFile> in = InputFile::Open(file, &error);
    std::error_code ec;
    if (!in) {
        result.check = PromptFileCheck::Unopenable;
        if (std::filesystem::exists(file, ec)) result.reason = error;
        return result;
    }
    const auto fields = ReadPromptHeaderFields(*in);
    if (!fields || !PassesAssignmentCheck(*fields)) {
        result.check = PromptFileCheck::Refused;
        result.problem = PromptFormatProblem(file.string(), fields);
        return result;
    }
    const bool found = std::filesystem::exists(file, ec);
    result.check = PromptFileCheck::Accepted;
    result.texts = {file.string(), MakeSizeText(in->size()), found ? foundText : missingText};
    return result;
}

std::vector<std::filesystem::path> AssignedPromptFiles(const VoiceProject& project) {
    std::vector<std::filesystem::path> files;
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

std::vector<ScannedPrompt> ScanPromptFolder(const std::string& folder,
                                            const std::string& foundText) {
    std::vector<ScannedPrompt> scan;
    for (int n = 1; n <= kPromptCount; ++n) {
        ScannedPrompt step;
        step.prompt = n;
        step.fileName = std::to_string(n) + ".wav";
        step.result = InspectPromptFile(folder + step.fileName, foundText, foundText);
        scan.push_back(std::move(step));
    }
    return scan;
}

std::string RefusedPromptsMessage(const std::string& folder, const std::vector<ScannedPrompt>& scan,
                                  const TextLookup& lookup) {
    std::string lines;
    for (const ScannedPrompt& step : scan) {
        if (step.result.check != PromptFileCheck::Refused) continue;
        lines += "\n" + step.fileName + ": " + DescribeParts(step.result.problem.parts, lookup);
    }
    if (lines.empty()) return {};
    return FormatText(lookup(kTextFolderRefused), folder) + lines + "\n" + lookup(kTextPrepareHint);
}

std::string MissingPromptsMessage(const std::string& folder,
                                  const std::vector<std::string>& missing,
                                  const std::string& oneMissingText,
                                  const std::string& manyMissingText) {
    if (missing.empty()) return {};
    if (missing.size() == 1) return FormatText(oneMissingText, folder + missing.front());
    std::string text = FormatText(manyMissingText, folder);
    for (size_t i = 0; i < missing.size(); ++i) {
        text += ' ';
        text += missing[i];
        text += i + 1 < missing.size() ? ',' : '!';
    }
    return text;
}

}  // namespace parlo
