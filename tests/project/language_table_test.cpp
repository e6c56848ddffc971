// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/language_table.h"

#include <gtest/gtest.h>

namespace parlo {
namespace {

using Names = std::array<std::string, kLanguageNameEntries>;

TEST(ParseLanguageNames, TakesThePartAfterTheFirstDot) {
    struct Case {
        const char* text;
        std::vector<std::string> expectedFirst;  // the rest must be empty
    };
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
        Names names = ParseLanguageNames(c.text);
        for (size_t k = 0; k < kLanguageNameEntries; ++k) {
            EXPECT_EQ(names[k], k < c.expectedFirst.size() ? c.expectedFirst[k] : "") << k;
        }
    }
}

TEST(ParseLanguageNames, KeepsSeventeenEntriesAndIgnoresMore) {
    std::string text;
    for (int i = 1; i <= 20; ++i) text += std::to_string(i) + ".L" + std::to_string(i) + ";";
    Names names = ParseLanguageNames(text);
    EXPECT_EQ(names[0], "L1");
    EXPECT_EQ(names[16], "L17");
    std::vector<LanguageRow> rows = KnownLanguageRows(names);
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_EQ(rows[0].number, "1");
    EXPECT_EQ(rows[14].number, "15");
    EXPECT_EQ(rows[14].name, "L15");
}

TEST(LanguageMaps, FilledInTheFixedOrder) {
    Names names = ParseLanguageNames(
        "1.English;2.Chinese;3.Korean;4.Russian;5.German;6.French;7.Greek;8.Polish;"
        "9.Portuguese;10.Spanish;11.Turkish;12.Italian;13.Persian;14.Japanese;15.Thai");
    LanguageMaps maps(names);
    EXPECT_EQ(maps.m_mapIdToName.at(2052), "Chinese");
    EXPECT_EQ(maps.m_mapNativeName.at("俄语"), "Русский");
    EXPECT_EQ(maps.m_mapNameToId.at("English"), 1033);
    EXPECT_EQ(maps.IdOf("Klingon"), 0);
    EXPECT_EQ(maps.DisplayNameOf(9999), "");
    // Native names come through the identifier, whatever the interface language.
    EXPECT_EQ(maps.NativeNameOf("Russian"), "Русский");
    EXPECT_EQ(maps.NativeNameOf("Turkish"), "TÜRKÇE ");
    EXPECT_EQ(maps.NativeNameOf("Klingon"), "");
}

TEST(LanguageMaps, RepeatedNamesKeepTheLaterPositionOfTheFillOrder) {
    Names names{};
    names[2] = names[3] = "Same";
    EXPECT_EQ(LanguageMaps(names).m_mapNameToId.at("Same"), 1042);  // position 2 is filled after 3

    LanguageMaps empty(Names{});
    ASSERT_EQ(empty.m_mapNameToId.size(), 1u);
    EXPECT_EQ(empty.m_mapNameToId.at(""), 1041);
    EXPECT_EQ(empty.m_mapIdToName.size(), 15u);
}

TEST(LanguageMaps, ChineseDisplayNamesEqualTheKeys) {
    Names names = ParseLanguageNames("1.英语;2.汉语;3.韩语");
    LanguageMaps maps(names);
    EXPECT_EQ(maps.NativeNameOf("英语"), "English");
    EXPECT_EQ(maps.m_mapNativeName.at("韩语"), "연락처");
}

}  // namespace
}  // namespace parlo
