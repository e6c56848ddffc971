// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/read_back.h"

#include "audio/voice_package.h"
#include "audio/wav.h"
#include "base/paths.h"
#include "i18n/text_numbers.h"
#include "project/output_problem.h"

namespace parlo {
namespace {

namespace fs = std::filesystem;

// The slot a language of the image goes to: its own when the project has it,
// else a new last one; -1 when the project is full.
int TargetSlot(VoiceProject& project, const std::string& name) {
    // Looking the name up before appending is what sends a repeated language back to the slot its
    // first entry took; appending first would use up a second slot.
    const int slot = project.FindLanguageSlot(name);
    return slot >= 0 ? slot : project.AppendLanguage(name);
}

// Each prompt goes two ways: its WAV bytes into the batch under a path relative to the root, and
// its absolute path, size and state texts into the slot.
void PlanLanguage(std::span<const std::uint8_t> image, const PackageLanguageEntry& language,
                  const std::string& folderName, const TextLookup& lookup, ExtractionPlan& plan,
                  LanguageSlot& slot) {
    const fs::path relative = fs::path(kResourceFolder) / folderName;
    // The folder ends in a plain name, so a prompt's path is the folder, a
    // separator and the file's name.
    const std::string folder = AbsolutePath(plan.files.Root() / relative).string() + '/';
    for (int p = 0; p < kPromptCount; ++p) {
        const PackagePrompt& prompt = language.prompts[p];
        const std::string name = PromptFileName(p + 1);
        // subspan does not check its range, so offset and size must lie within the image; call
        // this only with entries of a successfully parsed package.
        std::vector<std::uint8_t> wav = MakePromptWav(image.subspan(prompt.offset, prompt.size));
        slot.arrWavPath[p] = folder + name;
        // The size has to be read before the bytes are moved into the batch below.
        slot.arrSizeText[p] = MakeSizeText(wav.size());
        slot.arrStateText[p] = lookup ? lookup(kTextFileFound) : std::string();
        plan.files.Add(relative / name, std::move(wav));
    }
}

}  // namespace

std::string LanguageFolderName(const std::string& displayName, int id) {
    // The explicit length 3 keeps the NUL in the searched set; without it the string would end
    // before the NUL. A name such as "a/b" would add a folder level and ".." would climb out, so
    // both fall back to the identifier's name.
    const bool plain = !displayName.empty() && displayName != "." && displayName != ".." &&
                       displayName.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
    return plain ? displayName : IdentifierName(id);
}

Outcome<ExtractionPlan> PlanFlashImageExtraction(std::span<const std::uint8_t> image,
                                                 const fs::path& folder, const LanguageMaps& maps,
                                                 const TextLookup& lookup,
                                                 const VoiceProject& project,
                                                 const PromptProgress& progress) {
    auto tables = ParseVoicePackage(image);
    if (!tables) return tables.problem();
    ExtractionPlan plan{{project,
                         tables->packVersion,
                         folder / kResourceFolder,
                         0,
                         static_cast<std::int32_t>(tables->storedLanguageCount) > kMaxLanguages,
                         {}},
                        OutputBatch(folder)};
    plan.files.AddFolder(kResourceFolder);
    // The entries (1-based) of each identifier, in the image's order.
    std::map<int, std::vector<std::size_t>> entries;
    for (std::size_t k = 0; k < tables->languages.size(); ++k)
        entries[tables->languages[k].id].push_back(k + 1);
    const int total = static_cast<int>(tables->languages.size()) * kPromptCount;
    for (const auto& [id, found] : entries) {
        if (found.size() < 2) continue;
        std::string list;
        // Entries 1, 3 and 4 give "1, 3 and 4": nothing before the first number, " and " before
        // the last, a comma before those between.
        for (std::size_t i = 0; i < found.size(); ++i)
            list += (i == 0                  ? ""
                     : i + 1 == found.size() ? " and "
                                             : ", ") +
                    std::to_string(found[i]);
        const std::string shown =
            maps.DisplayNameOf(id).empty() ? IdentifierName(id) : maps.DisplayNameOf(id);
        plan.result.repeatedLanguages.push_back(shown + ": entries " + list);
    }
    // A later entry of a language replaces what an earlier one gave, in the
    // place of the first.
    for (std::size_t k = 0; k < tables->languages.size(); ++k) {
        const PackageLanguageEntry& language = tables->languages[k];
        const std::string name = maps.NameOf(language.id);
        const std::string folderName =
            LanguageFolderName(maps.DisplayNameOf(language.id), language.id);
        // Recorded before the slot is sought, so a language that finds no room still has its
        // native name in the result.
        plan.result.nativeNames.insert_or_assign(language.id, language.nativeName);
        const int slot = TargetSlot(plan.result.project, name);
        // Skips this entry but not the rest: a later language may already have a slot in a full
        // project. A skipped entry reports no progress, so the last report can stay below the
        // total.
        if (slot < 0) continue;
        PlanLanguage(image, language, folderName, lookup, plan,
                     plan.result.project.m_langSlots[slot]);
        // Counts a repeated language once, at its last entry: with entries 1 and 3, k = 0 compares
        // 3 with 1 and k = 2 compares 3 with 3.
        if (entries[language.id].back() == k + 1) ++plan.result.extractedLanguages;
        if (progress) progress(static_cast<int>(k + 1) * kPromptCount, total);
    }
    return plan;
}

Outcome<ReadBackResult> ExtractFlashImage(std::span<const std::uint8_t> image,
                                          const fs::path& folder, const LanguageMaps& maps,
                                          const TextLookup& lookup, const VoiceProject& project,
                                          const PromptProgress& progress, bool replace) {
    auto plan = PlanFlashImageExtraction(image, folder, maps, lookup, project, progress);
    if (!plan) return plan.problem();
    // Reached only with a complete plan, so an image that cannot be parsed leaves the disk
    // untouched.
    const OutputBatch::Result written = plan->files.Commit(replace);
    if (!written.ok()) return OutputBatchProblem(written);
    // A member of a local is not moved implicitly on return, hence the explicit move.
    return std::move(plan->result);
}

}  // namespace parlo
