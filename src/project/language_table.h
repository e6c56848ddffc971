// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 15 languages the program knows and the maps between display names,
// language identifiers and native names. Display names come from language
// text 8415 of the language file; identifiers, Chinese keys and native names
// are fixed here.

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/text_numbers.h"

namespace parlo {

struct KnownLanguage {
    int id;                  // Windows language identifier
    const char* chineseKey;  // fixed key of the native-name map
    const char* nativeName;  // stored in every package for the radio
};

inline constexpr size_t kKnownLanguageCount = 15;
inline constexpr size_t kLanguageNameEntries = 17;  // entries 15 and 16 belong to no language

// Position k of the table is entry k of language text 8415.
const std::array<KnownLanguage, kKnownLanguageCount>& LanguageTable();

// Display names from language text 8415: fields separated by ";", each a
// prefix, ".", and the name. A field that is empty, has no ".", or starts with
// "." gives an empty name. Fields beyond the 17th are ignored.
std::array<std::string, kLanguageNameEntries> ParseLanguageNames(std::string_view text);

// The rows the known-language list shows at start and after a reset: row k is
// (k + 1, entry k of the display names) for k = 0..14.
struct LanguageRow {
    std::string number;
    std::string name;
};
std::vector<LanguageRow> KnownLanguageRows(
    const std::array<std::string, kLanguageNameEntries>& names);

// The three maps built once from the display names. The first two are filled
// in a fixed order of positions in which a repeated display name replaces the
// earlier value.
class LanguageMaps {
public:
    LanguageMaps() = default;
    explicit LanguageMaps(const std::array<std::string, kLanguageNameEntries>& names);

    std::array<std::string, kLanguageNameEntries> m_strLangNames;
    std::map<std::string, int> m_mapNameToId;
    std::map<int, std::string> m_mapIdToName;
    std::map<std::string, std::string> m_mapNativeName;

    // Identifier of a display name; 0 when the map does not hold it.
    int IdOf(const std::string& displayName) const;
    // Display name of an identifier; empty when the map does not hold it.
    std::string DisplayNameOf(int id) const;
    // Native name of a display name, found through its identifier, so that a
    // package built under any interface language carries the native names.
    // Empty when the display name has no identifier.
    std::string NativeNameOf(const std::string& displayName) const;
};

// The order in which positions fill the name and identifier maps.
inline constexpr std::array<int, kKnownLanguageCount> kMapFillOrder = {0,  1, 4, 9, 5,  11, 7, 3,
                                                                       10, 8, 2, 6, 12, 14, 13};

}  // namespace parlo
