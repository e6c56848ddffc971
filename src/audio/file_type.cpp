// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/file_type.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <system_error>

#include "audio/voice_package.h"
#include "base/file_io.h"
#include "project/config_file.h"
#include "project/prompt_header.h"
#include "project/voice_project.h"

namespace parlo {

namespace fs = std::filesystem;

// Classifies a file by its leading bytes first and by its extension only as a fallback, then turns
// dropped paths into a plan. PlanDrop asks IdentifyFile only when a single path came; that opens
// the file, hands its head to IdentifyContent and turns to TypeOfName when reading fails or
// nothing matches. The order of the content checks decides overlaps: a WAV file of exactly a flash
// image's size counts as a blank flash image.
FileType IdentifyContent(std::span<const std::uint8_t> head, std::uint64_t size) {
    const bool flashImageSize = size == package::kFlashImageSize;
    if (IsVoicePackage(head))
        return flashImageSize ? FileType::kFlashImage : FileType::kVoicePackage;
    if (flashImageSize) return FileType::kBlankFlashImage;
    // A project file starts with its version text in UTF-16, never with "RIFF".
    if (HasWavSignature(head)) return FileType::kPromptFile;
    if (LooksLikeConfigFile(head, size)) return FileType::kProjectFile;
    return FileType::kUnknown;
}

FileType TypeOfName(const fs::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".ipc") return FileType::kProjectFile;
    if (extension == ".bin") return FileType::kVoicePackage;
    if (extension == ".wav") return FileType::kPromptFile;
    return FileType::kUnknown;
}

FileType IdentifyFile(const fs::path& file, std::span<const std::uint8_t> head,
                      std::uint64_t size) {
    const FileType type = IdentifyContent(head, size);
    return type != FileType::kUnknown ? type : TypeOfName(file);
}

FileType IdentifyFile(const fs::path& file) {
    std::error_code ec;
    // An error here reads as "no folder", so a path that cannot be queried goes on to Open.
    if (fs::is_directory(file, ec)) return FileType::kFolder;
    const Outcome<InputFile> in = InputFile::Open(file);
    if (!in) return TypeOfName(file);
    const auto head = in->ReadAt(0, kIdentifyHeadSize);
    return head ? IdentifyFile(file, *head, in->size()) : TypeOfName(file);
}

DropPlan PlanDrop(const std::vector<fs::path>& paths, int row) {
    DropPlan plan;
    if (paths.empty()) return plan;
    // Only a lone project file or folder gets its own action; among several paths each becomes an
    // entry in `files`.
    if (paths.size() == 1) {
        const FileType type = IdentifyFile(paths.front());
        if (type == FileType::kProjectFile || type == FileType::kFolder) {
            plan.action = type == FileType::kFolder ? DropPlan::Action::kAddFolder
                                                    : DropPlan::Action::kOpenProject;
            plan.target = paths.front();
            return plan;
        }
    }
    plan.action = DropPlan::Action::kAssignPrompts;
    const bool onRow = row >= 1 && row <= kPromptCount;
    // The row beats the name here: "3.wav" dropped on row 7 goes to prompt 7.
    if (paths.size() == 1 && onRow) {
        plan.files.push_back({paths.front(), row});
        return plan;
    }
    int next = onRow ? row : 0;
    for (const fs::path& path : paths) {
        int prompt = PromptNumberOfFileName(path);
        // Only files without a number use up rows. From row 15, a.wav, 3.wav, b.wav, c.wav get 15,
        // 3, 16 and 0.
        if (prompt == 0 && next >= 1 && next <= kPromptCount) prompt = next++;
        plan.files.push_back({path, prompt});
    }
    return plan;
}

}  // namespace parlo
