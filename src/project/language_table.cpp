// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/language_table.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "project/voice_project.h"

namespace parlo {

// Resolves language names from different sources to numeric identifiers and turns identifiers back
// into names to show, so that a project keeps its languages when display names differ. A fixed
// table holds identifiers, Chinese keys and native names; display names are parsed from one text
// and matched to the table by position. LanguageMaps joins the two, and InstalledLanguageMaps adds
// the names of other language files, which IdOf tries after those in use. ResolveProjectLanguages
// then passes a project's names through IdOf and NameOf and rebuilds the project without repeats.
// Identifier 0 means no match.
const std::array<KnownLanguage, kKnownLanguageCount>& LanguageTable() {
    static const std::array<KnownLanguage, kKnownLanguageCount> table = {{
        {1033, "英语", "English"},
        {2052, "汉语", "汉语"},
        {1042, "韩语", "연락처"},
        {1049, "俄语", "Русский"},
        {1031, "德语", "Deutsch"},
        {1036, "法语", "Français"},
        {1032, "希腊语", "Greek"},
        {1045, "波兰语", "Polski"},
        {2070, "葡萄牙语", "Português"},
        {1034, "西班牙语", "español"},
        {1055, "土耳其语", "TÜRKÇE "},
        {1040, "意大利语", "italiano"},
        {1065, "波斯语", "فارسی"},
        {1041, "日语", "日语"},
        {1054, "泰语", "泰语"},
    }};
    return table;
}

std::array<std::string, kLanguageNameEntries> ParseLanguageNames(std::string_view text) {
    std::array<std::string, kLanguageNameEntries> names;
    size_t start = 0;
    for (size_t k = 0; k < kLanguageNameEntries; ++k) {
        size_t end = text.find(';', start);
        std::string_view field = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        size_t dot = field.find('.');
        // Only the first dot splits the field, so a name may contain dots: "a.English;.X;b.C.D"
        // gives "English", "" and "C.D". A field without a usable name still takes up its
        // position, which keeps later names aligned with the table.
        if (!field.empty() && dot != std::string_view::npos && dot != 0) {
            names[k] = std::string(field.substr(dot + 1));
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return names;
}

std::vector<LanguageRow> KnownLanguageRows(
    const std::array<std::string, kLanguageNameEntries>& names) {
    std::vector<LanguageRow> rows;
    for (size_t k = 0; k < kKnownLanguageCount; ++k)
        rows.push_back({std::to_string(k + 1), names[k], static_cast<int>(k)});
    return rows;
}

LanguageMaps::LanguageMaps(const std::array<std::string, kLanguageNameEntries>& names)
    : m_strLangNames(names) {
    const auto& table = LanguageTable();
    // Assignment lets a later position win. If entries 1 and 13 have the same display name, 13
    // comes last in the order and the name leads to 1041, not 2052. Identifiers differ between
    // rows, so both still find their display name.
    for (int k : kMapFillOrder) {
        m_mapNameToId[names[k]] = table[k].id;
        m_mapNativeName[table[k].chineseKey] = table[k].nativeName;
        m_mapIdToName[table[k].id] = names[k];
    }
}

std::string IdentifierName(int id) {
    return "Language " + std::to_string(static_cast<std::uint32_t>(id));
}

int IdentifierInName(std::string_view name) {
    constexpr std::string_view kPrefix = "Language ";
    if (!name.starts_with(kPrefix)) return 0;
    const std::string_view digits = name.substr(kPrefix.size());
    // from_chars would accept a minus sign and leading zeros. Requiring 1 to 9 first rules these
    // out, and also 0, which means no match.
    if (digits.empty() || digits.front() < '1' || digits.front() > '9') return 0;
    int id = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    // The number must use up the whole rest of the name and fit an int: "Language 1033" gives
    // 1033, "Language 1033x" gives 0.
    return error == std::errc() && end == digits.data() + digits.size() ? id : 0;
}

void LanguageMaps::AddOtherDisplayNames(
    const std::array<std::string, kLanguageNameEntries>& names) {
    const auto& table = LanguageTable();
    for (size_t k = 0; k < kKnownLanguageCount; ++k) {
        // emplace keeps an existing entry, so when two other files use one name for different
        // languages, the one added first wins.
        if (!names[k].empty()) m_mapOtherNameToId.emplace(names[k], table[k].id);
    }
}

void LanguageMaps::RememberNativeName(int id, const std::string& nativeName) {
    // Languages of the table are not stored, as NativeNameOf takes their name from the table. An
    // empty name does not erase one remembered earlier.
    if (PositionOf(id) < 0 && !nativeName.empty()) m_mapRememberedNative[id] = nativeName;
}

void LanguageMaps::KeepRememberedNativeNames(const LanguageMaps& other) {
    // insert leaves existing entries alone, so a name already remembered here wins over the one in
    // `other`.
    m_mapRememberedNative.insert(other.m_mapRememberedNative.begin(),
                                 other.m_mapRememberedNative.end());
}

int LanguageMaps::IdOf(const std::string& name) const {
    if (name.empty()) return 0;
    if (auto it = m_mapNameToId.find(name); it != m_mapNameToId.end()) return it->second;
    if (auto it = m_mapOtherNameToId.find(name); it != m_mapOtherNameToId.end()) return it->second;
    for (const KnownLanguage& language : LanguageTable()) {
        // Reached only when no display name matched, so a display name that equals another
        // language's key or native name takes precedence.
        if (name == language.chineseKey || name == language.nativeName) return language.id;
    }
    return IdentifierInName(name);
}

std::string LanguageMaps::NameOf(int id) const {
    std::string name = DisplayNameOf(id);
    return name.empty() ? IdentifierName(id) : name;
}

int LanguageMaps::PositionOf(int id) {
    const auto& table = LanguageTable();
    for (size_t k = 0; k < table.size(); ++k) {
        if (table[k].id == id) return static_cast<int>(k);
    }
    return -1;
}

std::string LanguageMaps::DisplayNameOf(int id) const {
    auto it = m_mapIdToName.find(id);
    return it == m_mapIdToName.end() ? std::string() : it->second;
}

std::string LanguageMaps::NativeNameOf(const std::string& name) const {
    const int id = IdOf(name);
    if (id == 0) return {};
    if (const int k = PositionOf(id); k >= 0) return LanguageTable()[k].nativeName;
    auto it = m_mapRememberedNative.find(id);
    // The fallback is the shown name, which may itself be "Language <id>".
    return it != m_mapRememberedNative.end() ? it->second : NameOf(id);
}

LanguageMaps InstalledLanguageMaps(const CXStringFile& strings) {
    LanguageMaps maps(ParseLanguageNames(strings.GetLangString(kTextLanguageNames, false)));
    for (const LanguageFileInfo& file : strings.ListLanguageFiles()) {
        if (file.path != strings.LanguageFilePath())
            maps.AddOtherDisplayNames(ParseLanguageNames(file.languageNames));
    }
    return maps;
}

std::vector<Problem> ResolveProjectLanguages(VoiceProject& project, const LanguageMaps& maps) {
    std::vector<Problem> problems;
    // Languages are collected in a fresh project, so a dropped one leaves no gap between the slots
    // and the rest keep their order.
    VoiceProject resolved;
    std::vector<int> ids;
    for (int i = 0; i < project.m_nLangCount && i < kMaxLanguages; ++i) {
        LanguageSlot slot = project.m_langSlots[i];
        const int id = maps.IdOf(slot.strName);
        if (id == 0) {
            problems.push_back(Problem::Text(kTextLanguageWithoutId, slot.strName));
        } else if (std::find(ids.begin(), ids.end(), id) != ids.end()) {
            problems.push_back(Problem::Text(kTextLanguageTwice, slot.strName));
            continue;
        } else {
            slot.strName = maps.NameOf(id);
            ids.push_back(id);
        }
        // Catches what identifiers cannot: a repeated name that has no identifier, or two
        // identifiers shown under the same display name. Slots are found by name, so names must
        // stay unique.
        if (resolved.FindLanguageSlot(slot.strName) >= 0) {
            problems.push_back(Problem::Text(kTextLanguageTwice, slot.strName));
            continue;
        }
        const int k = resolved.AppendLanguage(slot.strName);
        resolved.m_langSlots[k] = std::move(slot);
    }
    project = std::move(resolved);
    return problems;
}

}  // namespace parlo
