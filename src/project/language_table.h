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

#include "base/problem.h"
#include "i18n/text_numbers.h"
#include "i18n/xstring_file.h"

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
    int position = -1;  // row of the table; -1 for a language it does not hold
    bool operator==(const LanguageRow&) const = default;
};
std::vector<LanguageRow> KnownLanguageRows(
    const std::array<std::string, kLanguageNameEntries>& names);

// The name of a language the table does not hold (one read back from a
// radio): "Language <identifier>". It resolves to that identifier again.
std::string IdentifierName(int id);
// The identifier in such a name; 0 when the name is not of that form.
int IdentifierInName(std::string_view name);

// The three maps built once from the display names. The first two are filled
// in a fixed order of positions in which a repeated display name replaces the
// earlier value.
//
// A language is its identifier: a name from anywhere (a project file saved
// under another interface language, a read-back, the command line) is
// resolved to it, and shown under the display name of the language file in
// use.
class LanguageMaps {
public:
    LanguageMaps() = default;
    explicit LanguageMaps(const std::array<std::string, kLanguageNameEntries>& names);

    std::array<std::string, kLanguageNameEntries> m_strLangNames;
    std::map<std::string, int> m_mapNameToId;
    std::map<int, std::string> m_mapIdToName;
    std::map<std::string, std::string> m_mapNativeName;

    // Display names of another installed language file; they resolve after
    // those of the file in use.
    void AddOtherDisplayNames(const std::array<std::string, kLanguageNameEntries>& names);
    // The native name a radio holds for a language the table does not hold,
    // so that writing back what was read keeps it.
    void RememberNativeName(int id, const std::string& nativeName);
    // Takes over the native names `other` remembers.
    void KeepRememberedNativeNames(const LanguageMaps& other);

    // Identifier of a name: a display name of the language file in use, of
    // another installed language file, a Chinese key, a native name, or
    // "Language <id>". 0 when nothing matches (and for the empty name).
    int IdOf(const std::string& name) const;
    // Display name of an identifier; empty when the map does not hold it.
    std::string DisplayNameOf(int id) const;
    // The name a language is shown under: its display name, or "Language
    // <id>" when it has none.
    std::string NameOf(int id) const;
    // Native name of a name, found through its identifier, so that a package
    // built under any interface language carries the native names. A language
    // the table does not hold keeps the native name remembered for it, else
    // the name it is shown under. Empty when the name has no identifier.
    std::string NativeNameOf(const std::string& name) const;
    // Row of the table holding the identifier; -1 when none does.
    static int PositionOf(int id);

private:
    std::map<std::string, int> m_mapOtherNameToId;
    std::map<int, std::string> m_mapRememberedNative;
};

// The maps of the language file in use, resolving as well through the display
// names of every other language file installed beside it.
LanguageMaps InstalledLanguageMaps(const CXStringFile& strings);

class VoiceProject;

// Puts a loaded project's languages under their identifiers: each is renamed
// to the name it is shown under now. A name that resolves to nothing stays as
// it is, reported with language text 8547; a language already in the project
// under another name is dropped with its prompts, reported with 8472.
std::vector<Problem> ResolveProjectLanguages(VoiceProject& project, const LanguageMaps& maps);

// The order in which positions fill the name and identifier maps.
inline constexpr std::array<int, kKnownLanguageCount> kMapFillOrder = {0,  1, 4, 9, 5,  11, 7, 3,
                                                                       10, 8, 2, 6, 12, 14, 13};

}  // namespace parlo
