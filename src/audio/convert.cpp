// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/convert.h"

#include <algorithm>

#include "audio/voice_package.h"
#include "i18n/text_numbers.h"

namespace parlo {
namespace {

// Checks a project and builds its package bytes in memory. ConvertProject runs the checks that
// need no audio first, then lets BuildAudioData read the prompts and passes the result to
// AssembleVoicePackage. The first problem ends the run, so the order of the checks decides what
// the user is told. Names, sizes and audio are all taken in slot order up to the same bound, which
// keeps entry i the same language in each.
std::optional<Problem> FindPromptWithoutFile(const VoiceProject& project) {
    for (int i = 0; i < project.m_nLangCount && i < kMaxLanguages; ++i) {
        const LanguageSlot& slot = project.m_langSlots[i];
        for (int j = 0; j < kPromptCount; ++j) {
            if (slot.arrWavPath[j].empty()) {
                // Named in the language of the texts: the language in front,
                // the prompt in a line of its own.
                Problem problem = Problem::Text(kTextPromptWithoutFile, slot.strName);
                // The index counts from 0 and the prompts from 1, so j = 4 is reported as prompt
                // 5.
                problem.notes.push_back({kTextPromptNoFileYet, std::to_string(j + 1)});
                return problem;
            }
        }
    }
    return std::nullopt;
}

// A package never carries identifier 0 nor one language twice, whatever
// names the project gives its languages.
std::optional<Problem> FindUnpackableLanguage(const VoiceProject& project,
                                              const LanguageMaps& maps) {
    // Identifiers are compared, not names, so two different names for one identifier are refused
    // too.
    std::vector<int> ids;
    for (int i = 0; i < project.m_nLangCount && i < kMaxLanguages; ++i) {
        const std::string& name = project.m_langSlots[i].strName;
        const int id = maps.IdOf(name);
        // Tested before the search for duplicates, so that two names without an identifier are not
        // reported as one language given twice.
        if (id == 0) return Problem::Text(kTextLanguageWithoutId, name);
        if (std::find(ids.begin(), ids.end(), id) != ids.end())
            return Problem::Text(kTextLanguageTwice, name);
        ids.push_back(id);
    }
    return std::nullopt;
}

}  // namespace

Outcome<std::vector<std::uint8_t>> ConvertProject(const ConvertRequest& request) {
    const VoiceProject& project = request.project;
    if (project.m_nLangCount <= 0) return Problem::Text(kTextNoLanguages);
    if (request.dataVersion.empty()) return Problem::Fixed(kTextNoDataVersion);
    if (auto unpackable = FindUnpackableLanguage(project, request.maps)) return *unpackable;
    if (auto missing = FindPromptWithoutFile(project)) return *missing;
    auto gathered = BuildAudioData(project, request.progress);
    if (!gathered) return gathered.problem();
    std::vector<std::string> names;
    for (int i = 0; i < project.m_nLangCount && i < kMaxLanguages; ++i) {
        names.push_back(project.m_langSlots[i].strName);
    }
    return AssembleVoicePackage(PackageLanguagesOf(names, request.maps), request.dataVersion,
                                request.packVersion, gathered->sizes, gathered->audio);
}

}  // namespace parlo
