// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/language_table.h"

namespace parlo {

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
        rows.push_back({std::to_string(k + 1), names[k]});
    return rows;
}

LanguageMaps::LanguageMaps(const std::array<std::string, kLanguageNameEntries>& names)
    : m_strLangNames(names) {
    const auto& table = LanguageTable();
    for (int k : kMapFillOrder) {
        m_mapNameToId[names[k]] = table[k].id;
        m_mapNativeName[table[k].chineseKey] = table[k].nativeName;
        m_mapIdToName[table[k].id] = names[k];
    }
}

int LanguageMaps::IdOf(const std::string& displayName) const {
    auto it = m_mapNameToId.find(displayName);
    return it == m_mapNameToId.end() ? 0 : it->second;
}

std::string LanguageMaps::DisplayNameOf(int id) const {
    auto it = m_mapIdToName.find(id);
    return it == m_mapIdToName.end() ? std::string() : it->second;
}

std::string LanguageMaps::NativeNameOf(const std::string& displayName) const {
    int id = IdOf(displayName);
    for (const KnownLanguage& language : LanguageTable()) {
        if (language.id == id) return language.nativeName;
    }
    return {};
}

}  // namespace parlo
