// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/language_table.h"

#include <gtest/gtest.h>

#include "project/voice_project.h"
#include "support/test_support.h"

namespace parlo {
namespace {

using NameTable = std::array<std::string, kLanguageNameEntries>;

// An entry's place in the result comes from its order in the text, not from its number: "7.Polski"
// fills entry 0.
TEST(ParseLanguageNames, TakesThePartAfterTheFirstDot) {
    struct Case {
        const char* text;
        std::vector<std::string> expectedFirst;  // the rest must be empty
    };
    // An entry with no dot, or with nothing before the dot, gives an empty name but still takes
    // its place, so "5.Ger.man" stays at index 4. Later dots belong to the name, and the last
    // entry needs no semicolon.
    const Case cases[] = {
        {"1.English;2.Chinese;x;.Korean;5.Ger.man", {"English", "Chinese", "", "", "Ger.man"}},
        {"1.English;", {"English"}},
        {"", {}},
        {"7.Polski", {"Polski"}},
        {"1.a.b;;3.", {"a.b", "", ""}},
        {"1.English;2.Chinese;3.Korean", {"English", "Chinese", "Korean"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        NameTable names = ParseLanguageNames(c.text);
        for (size_t k = 0; k < kLanguageNameEntries; ++k) {
            // Past the expected list the name must be empty, which also covers the empty text.
            EXPECT_EQ(names[k], k < c.expectedFirst.size() ? c.expectedFirst[k] : "") << k;
        }
    }
}

// Twenty entries overrun the table. Two limits apply in turn: the parser keeps 17 names, and the
// rows built from them stop at 15, so L16 and L17 are parsed but get no row.
TEST(ParseLanguageNames, KeepsSeventeenEntriesAndIgnoresMore) {
    std::string text;
    for (int i = 1; i <= 20; ++i) text += std::to_string(i) + ".L" + std::to_string(i) + ";";
    NameTable names = ParseLanguageNames(text);
    EXPECT_EQ(names[0], "L1");
    EXPECT_EQ(names[16], "L17");
    std::vector<LanguageRow> rows = KnownLanguageRows(names);
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_EQ(rows[0].number, "1");
    EXPECT_EQ(rows[14].number, "15");
    EXPECT_EQ(rows[14].name, "L15");
}

// The position in the list decides the identifier: the second name belongs to 2052 whatever it
// says. The native name map is keyed by the Chinese name of the language, not by the display name.
TEST(LanguageMaps, FilledInTheFixedOrder) {
    NameTable names = ParseLanguageNames(
        "1.English;2.Chinese;3.Korean;4.Russian;5.German;6.French;7.Greek;8.Polish;"
        "9.Portuguese;10.Spanish;11.Turkish;12.Italian;13.Persian;14.Japanese;15.Thai");
    LanguageMaps maps(names);
    EXPECT_EQ(maps.m_mapIdToName.at(2052), "Chinese");
    EXPECT_EQ(maps.m_mapNativeName.at("俄语"), "Русский");
    EXPECT_EQ(maps.m_mapNameToId.at("English"), 1033);
    // An unknown name gives 0 and an unknown identifier an empty text; neither lookup throws,
    // unlike at() on the maps.
    EXPECT_EQ(maps.IdOf("Klingon"), 0);
    EXPECT_EQ(maps.DisplayNameOf(9999), "");
    // Native names come through the identifier, whatever the interface language.
    EXPECT_EQ(maps.NativeNameOf("Russian"), "Русский");
    // The trailing space is part of the table's text and must survive the lookup.
    EXPECT_EQ(maps.NativeNameOf("Turkish"), "TÜRKÇE ");
    EXPECT_EQ(maps.NativeNameOf("Klingon"), "");
}

TEST(LanguageMaps, RepeatedNamesKeepTheLaterPositionOfTheFillOrder) {
    NameTable names{};
    names[2] = names[3] = "Same";
    EXPECT_EQ(LanguageMaps(names).m_mapNameToId.at("Same"), 1042);  // position 2 is filled after 3

    // With every name empty, all 15 identifiers compete for the key "" and the last one filled,
    // 1041, keeps it. The map from identifier to name has distinct keys and so still holds 15
    // entries.
    LanguageMaps empty(NameTable{});
    ASSERT_EQ(empty.m_mapNameToId.size(), 1u);
    EXPECT_EQ(empty.m_mapNameToId.at(""), 1041);
    EXPECT_EQ(empty.m_mapIdToName.size(), 15u);
}

TEST(LanguageMaps, ChineseDisplayNamesEqualTheKeys) {
    NameTable names = ParseLanguageNames("1.英语;2.汉语;3.韩语");
    LanguageMaps maps(names);
    EXPECT_EQ(maps.NativeNameOf("英语"), "English");
    EXPECT_EQ(maps.m_mapNativeName.at("韩语"), "연락처");
}

// This list and the next must keep the same order, since a name gets its identifier from its
// position: "2.Chinese" and "2.汉语" both stand for 2052.
constexpr const char* kEnglishNames =
    "1.English;2.Chinese;3.Korean;4.Russian;5.German;6.French;7.Greek;8.Polish;"
    "9.Portuguese;10.Spanish;11.Turkish;12.Italian;13.Persian;14.Japanese;15.Thai";
constexpr const char* kChineseNames =
    "1.英语;2.汉语;3.韩语;4.俄语;5.德语;6.法语;7.希腊语;8.波兰语;9.葡萄牙语;10.西班牙语;"
    "11.土耳其语;12.意大利语;13.波斯语;14.日语;15.泰语";

// A language is its identifier, whichever name a project file, a read-back
// or the command line gives it.
TEST(LanguageMaps, ResolvesEveryNameALanguageIsKnownBy) {
    LanguageMaps maps(ParseLanguageNames(kChineseNames));
    // These names serve as further ways to find an identifier. They do not replace the display
    // names given to the constructor, as NameOf(1033) shows below.
    maps.AddOtherDisplayNames(ParseLanguageNames(kEnglishNames));
    // The generated form counts only as IdentifierName would write it. A zero, a leading zero,
    // trailing letters, no digits or a number too large for an int all give 0, the same answer as
    // for an unknown name.
    const std::pair<const char*, int> cases[] = {
        {"英语", 1033},           // display name of the file in use
        {"English", 1033},        // ... of another installed file
        {"Korean", 1042},         // another file's display name
        {"Русский", 1049},        // native name
        {"希腊语", 1032},         // Chinese key
        {"Language 4321", 4321},  // a read-back's name for an unknown identifier
        {"Language 2052", 2052}, {"Language 0", 0}, {"Language 07", 0},
        {"Language 12x", 0},     {"Language ", 0},  {"Language 99999999999", 0},
        {"Klingon", 0},          {"", 0},
    };
    for (const auto& [name, id] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(maps.IdOf(name), id);
    }
    EXPECT_EQ(maps.NameOf(1033), "英语");
    EXPECT_EQ(maps.NameOf(4321), "Language 4321");
    EXPECT_EQ(IdentifierInName(IdentifierName(4321)), 4321);
    // The file in use wins where two files give one name to two languages.
    LanguageMaps odd(ParseLanguageNames("1.A;2.B"));
    // The second file swaps the names, so "A" would be 2052 by its order; the constructor's file
    // has already tied it to 1033.
    odd.AddOtherDisplayNames(ParseLanguageNames("1.B;2.A"));
    EXPECT_EQ(odd.IdOf("A"), 1033);
}

// What goes into a package as the native name: the table's, else what the
// radio called the language, else the name the user saw; never empty for a
// language with an identifier.
TEST(LanguageMaps, NativeNamesForEveryLanguageWithAnIdentifier) {
    LanguageMaps maps(ParseLanguageNames(kEnglishNames));
    EXPECT_EQ(maps.NativeNameOf("English"), "English");
    // The Chinese key is found even though the maps were built from English names alone.
    EXPECT_EQ(maps.NativeNameOf("汉语"), "汉语");
    // With no table entry and nothing remembered yet, the name itself is the fallback; the same
    // call below returns the remembered name.
    EXPECT_EQ(maps.NativeNameOf("Language 4321"), "Language 4321");
    maps.RememberNativeName(4321, "tlhIngan Hol");
    maps.RememberNativeName(1033, "Anglais");  // the table's own stay
    EXPECT_EQ(maps.NativeNameOf("Language 4321"), "tlhIngan Hol");
    EXPECT_EQ(maps.NativeNameOf("English"), "English");
    LanguageMaps again(ParseLanguageNames(kChineseNames));
    // New maps start without remembered names, so they have to be carried over when the interface
    // language changes; otherwise 4321 would fall back to its generated name.
    again.KeepRememberedNativeNames(maps);
    EXPECT_EQ(again.NativeNameOf("Language 4321"), "tlhIngan Hol");
    EXPECT_EQ(maps.NativeNameOf("Klingon"), "");
}

TEST(LanguageMaps, InstalledMapsResolveThroughEveryLanguageFile) {
    test::TempDir dir;
    test::WriteFile(dir / "VRL_S.lng", std::string("[Setting]\nLanguage=English\n"
                                                   "LanguageList=English,Chinese\nS0108415=") +
                                           kEnglishNames + "\n");
    test::WriteFile(dir / "Chinese.lng", std::string("[Setting]\nLanguage=Chinese\n"
                                                     "LanguageList=English,Chinese\nS0108415=") +
                                             kChineseNames + "\n");
    CXStringFile strings;
    strings.InitLanguagePaths(dir.path());
    // Index 1 picks Chinese from LanguageList, which counts from 0. "Thai" stands in the English
    // file alone, so finding it shows that the file not selected is read as well.
    strings.SelectLanguageFile(1);
    const LanguageMaps maps = InstalledLanguageMaps(strings);
    EXPECT_EQ(maps.NameOf(1033), "英语");
    EXPECT_EQ(maps.IdOf("English"), 1033);
    EXPECT_EQ(maps.IdOf("Thai"), 1054);
}

// Names are compared by identifier: "English" and "英语" are both 1033, so the later one goes.
// "Klingon" has no identifier; it is reported but stays in the project with its name unchanged.
TEST(ResolveProjectLanguages, RenamesDropsTwinsAndReportsTheUnknown) {
    LanguageMaps maps(ParseLanguageNames(kChineseNames));
    maps.AddOtherDisplayNames(ParseLanguageNames(kEnglishNames));
    VoiceProject project;
    for (const char* name : {"English", "Klingon", "英语", "Language 4321", "Chinese"}) {
        const int slot = project.AppendLanguage(name);
        // The path carries the original name, so after the renaming it still shows which slot the
        // prompts came from.
        project.AssignPrompt(slot, 1, std::string("/") + name + ".wav", "1bytes", "Found");
    }
    const std::vector<Problem> problems = ResolveProjectLanguages(project, maps);
    EXPECT_EQ(project.m_arrProjectLangs,
              (std::vector<std::string>{"英语", "Klingon", "Language 4321", "汉语"}));
    EXPECT_EQ(project.m_nLangCount, 4);
    EXPECT_EQ(project.m_langSlots[0].strName, "英语");
    EXPECT_EQ(project.m_langSlots[0].arrWavPath[0], "/English.wav");  // the first one stays
    // Dropping the twin moves the later slots down with their prompts: "Chinese" goes from slot 4
    // to slot 3, and the slot it leaves is reset.
    EXPECT_EQ(project.m_langSlots[3].arrWavPath[0], "/Chinese.wav");
    EXPECT_EQ(project.m_langSlots[4], LanguageSlot{});
    // The problems follow the project's order, and the twin is reported under its display name.
    EXPECT_EQ(problems, (std::vector<Problem>{Problem::Text(kTextLanguageWithoutId, "Klingon"),
                                              Problem::Text(kTextLanguageTwice, "英语")}));
}

}  // namespace
}  // namespace parlo
