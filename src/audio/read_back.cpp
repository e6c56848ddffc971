// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/read_back.h"

#include "audio/voice_package.h"
#include "audio/wav.h"
#include "base/file_io.h"
#include "i18n/text_numbers.h"

namespace parlo {
namespace {

namespace fs = std::filesystem;

Problem WriteProblem(const fs::path& path, const std::string& reason) {
    return Problem::Text(kTextWriteFailed, path.string(), reason);
}

std::optional<Problem> MakeFolder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec))
        return WriteProblem(folder, ec ? ec.message() : "not a folder");
    return std::nullopt;
}

// The slot a language of the image goes to: its own when the project has it,
// else a new last one; -1 when the project is full.
int TargetSlot(VoiceProject& project, const std::string& name) {
    const int slot = project.FindLanguageSlot(name);
    return slot >= 0 ? slot : project.AppendLanguage(name);
}

std::optional<Problem> ExtractLanguage(std::span<const std::uint8_t> image,
                                       const PackageLanguageEntry& language, const fs::path& folder,
                                       const TextLookup& lookup, LanguageSlot& slot) {
    if (auto problem = MakeFolder(folder)) return problem;
    for (int p = 0; p < kPromptCount; ++p) {
        const PackagePrompt& prompt = language.prompts[p];
        const fs::path file = fs::absolute(folder / (std::to_string(p + 1) + ".wav"));
        const std::vector<std::uint8_t> wav =
            MakePromptWav(image.subspan(prompt.offset, prompt.size));
        std::string error;
        if (!WriteFileAtomically(file, wav, &error)) return WriteProblem(file, error);
        std::error_code ec;
        const bool found = fs::exists(file, ec);
        slot.arrWavPath[p] = file.string();
        slot.arrSizeText[p] = MakeSizeText(found ? fs::file_size(file, ec) : 0);
        slot.arrStateText[p] =
            lookup ? lookup(found ? kTextFileFound : kTextFileMissing) : std::string();
    }
    return std::nullopt;
}

}  // namespace

std::string LanguageFolderName(const std::string& displayName, int id) {
    const bool plain = !displayName.empty() && displayName != "." && displayName != ".." &&
                       displayName.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
    return plain ? displayName : IdentifierName(id);
}

Outcome<ReadBackResult> ExtractFlashImage(std::span<const std::uint8_t> image,
                                          const fs::path& folder, const LanguageMaps& maps,
                                          const TextLookup& lookup, const VoiceProject& project,
                                          const PromptProgress& progress) {
    auto tables = ParseVoicePackage(image);
    if (!tables) return tables.problem();
    ReadBackResult result{project, tables->packVersion, folder / kResourceFolder, 0};
    if (auto problem = MakeFolder(result.resourceFolder)) return *problem;
    const int total = static_cast<int>(tables->languages.size()) * kPromptCount;
    for (const PackageLanguageEntry& language : tables->languages) {
        const std::string name = maps.NameOf(language.id);
        const std::string folderName =
            LanguageFolderName(maps.DisplayNameOf(language.id), language.id);
        result.nativeNames.emplace(language.id, language.nativeName);
        const int slot = TargetSlot(result.project, name);
        if (slot < 0) continue;
        LanguageSlot& target = result.project.m_langSlots[slot];
        if (auto problem = ExtractLanguage(image, language, result.resourceFolder / folderName,
                                           lookup, target)) {
            return *problem;
        }
        ++result.extractedLanguages;
        if (progress) progress(result.extractedLanguages * kPromptCount, total);
    }
    return result;
}

}  // namespace parlo
