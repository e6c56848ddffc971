// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/ini_file.h"

#include <gtest/gtest.h>

#include "base/text_encoding.h"
#include "support/test_support.h"

namespace parlo {
namespace {

// An absent key is nullopt, while a key with nothing after its equals sign is an empty string; the
// optional keeps the two apart.
struct FindCase {
    const char* name;
    std::string bytes;
    const char* section;
    const char* key;
    std::optional<std::string> expected;
};

TEST(IniDocument, FindsKeysByTheProfileRules) {
    const std::string utf16 = [] {
        std::string s = "\xFF\xFE";
        for (char16_t c : Utf8ToUtf16("[Setting]\r\nS0108411=Verbunden \u00e4\r\n")) {
            s += static_cast<char>(c & 0xFF);
            s += static_cast<char>(c >> 8);
        }
        return s;
    }();
    // An empty section name looks up keys that stand before any header or under "[]". The garbage
    // case passes its length of 10 because its first byte is NUL, which would otherwise end the
    // string at once.
    const FindCase cases[] = {
        {"plain", "[Setting]\nLanguage=English\n", "Setting", "Language", "English"},
        {"case-insensitive names", "[SETTING]\nlanguage=x\n", "setting", "LANGUAGE", "x"},
        {"blanks trimmed", "[ Setting ]\n  Key \t=  a b  \n", "Setting", "Key", "a b"},
        {"empty value is present", "[Setting]\nKey=\n", "Setting", "Key", ""},
        {"missing key", "[Setting]\nOther=1\n", "Setting", "Key", std::nullopt},
        {"other section", "[A]\nKey=1\n", "B", "Key", std::nullopt},
        {"first match wins", "[S]\nK=1\nK=2\n[S]\nK=3\n", "S", "K", "1"},
        {"key before any header is unnamed", "S0008418=1\n[Setting]\n", "", "S0008418", "1"},
        {"key under [] is unnamed", "[Setting]\n[]\nS0008418=2\n", "", "S0008418", "2"},
        {"comment lines ignored", "[S]\n;K=1\nK=2\n", "S", "K", "2"},
        {"CRLF and BOM", "\xEF\xBB\xBF[S]\r\nK=v\r\n", "S", "K", "v"},
        {"UTF-16LE with BOM", utf16, "Setting", "S0108411", "Verbunden \u00e4"},
        {"value keeps its equals signs", "[S]\nK=a=b\n", "S", "K", "a=b"},
        {"binary garbage", std::string("\x00\x01\xFE\x80[S\x00]=\xFF", 10), "S", "K", std::nullopt},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IniDocument::FromBytes(c.bytes).Find(c.section, c.key), c.expected);
    }
}

// The literal is split after \xFF because the b would otherwise be read as another hex digit of
// the escape. The bad byte turns into one U+FFFD and the text around it is kept.
TEST(IniDocument, InvalidUtf8BecomesReplacementCharacters) {
    auto value = IniDocument::FromBytes(
                     "[S]\nK=a\xFF"
                     "b\n")
                     .Find("S", "K");
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, "a\uFFFDb");
}

TEST(GetProfileString, CutsToTheBufferAndAnswersDefaults) {
    test::TempDir dir;
    const auto file = dir / "t.lng";
    test::WriteFile(file, "[Setting]\nLong=" + std::string(30000, 'x') +
                              "\nWide=" + std::string(10, 'a') + "\u4e2d\u6587\n");
    // The size counts the terminator, so a buffer of 25600 holds at most 25599 characters of the
    // 30000.
    EXPECT_EQ(GetProfileString(file, "Setting", "Long", "", 25600).size(), 25599u);
    // The limit counts characters, not UTF-8 bytes: 12 leaves room for 11, which is the ten
    // letters and the first ideograph, though that makes 13 bytes. A cut never splits the
    // ideograph here.
    EXPECT_EQ(GetProfileString(file, "Setting", "Wide", "", 12), std::string(10, 'a') + "\u4e2d");
    // The default answers for a missing key and equally for a file that does not exist.
    EXPECT_EQ(GetProfileString(file, "Setting", "Missing", "English", 100), "English");
    EXPECT_EQ(GetProfileString(dir / "absent.ini", "Setting", "Long", "d", 100), "d");
}

TEST(GetProfileInt, ReadsLikeTheCLibrary) {
    test::TempDir dir;
    const auto file = dir / "Settings.ini";
    test::WriteFile(file, "[Setting]\nA=1\nB= -7x\nC=abc\nD=\nE=+12\n");
    // The default of 42 stands in only for the missing key. A key that is present but empty or not
    // a number gives 0, and " -7x" gives -7 because reading stops at the first character that is
    // no digit.
    const std::pair<const char*, int> cases[] = {{"A", 1}, {"B", -7}, {"C", 0},
                                                 {"D", 0}, {"E", 12}, {"Missing", 42}};
    for (const auto& [key, expected] : cases) {
        SCOPED_TRACE(key);
        EXPECT_EQ(GetProfileInt(file, "Setting", key, 42), expected);
    }
}

// What a line is, as the language-file check reports it; CR LF ends a line
// once, so the numbers are those an editor shows.
TEST(ReadIniLines, KindsSectionsAndNumbers) {
    using Kind = IniLine::Kind;
    // The last line has no line break and still counts, which makes eight lines.
    const std::vector<IniLine> lines = ReadIniLines(
        "S0008418=1\r\n; note\r\n\r\n[Setting]\r\n  Key = value  \r\nno equals\r\n"
        "[Open\nA=1");
    struct Expected {
        Kind kind;
        const char* section;
        const char* key;
        const char* value;
        bool closed;
    };
    // A header without its closing bracket still opens its section, so A=1 belongs to "Open";
    // closed is false on the header line alone. Lines before the first header have an empty
    // section.
    const Expected expected[] = {
        {Kind::kValue, "", "S0008418", "1", true},
        {Kind::kComment, "", "", "", true},
        {Kind::kBlank, "", "", "", true},
        {Kind::kSection, "Setting", "", "", true},
        {Kind::kValue, "Setting", "Key", "value", true},
        {Kind::kOther, "Setting", "", "", true},
        {Kind::kSection, "Open", "", "", false},
        {Kind::kValue, "Open", "A", "1", true},
    };
    // Must be an ASSERT: the loop indexes expected by the size of lines, and the last check reads
    // lines[5].
    ASSERT_EQ(lines.size(), std::size(expected));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].number, i + 1);
        EXPECT_EQ(lines[i].kind, expected[i].kind);
        EXPECT_EQ(lines[i].section, expected[i].section);
        EXPECT_EQ(lines[i].key, expected[i].key);
        EXPECT_EQ(lines[i].value, expected[i].value);
        EXPECT_EQ(lines[i].closed, expected[i].closed);
    }
    // A line of kind kOther has an empty key and value, so its content is found only in text.
    EXPECT_EQ(lines[5].text, "no equals");
}

}  // namespace
}  // namespace parlo
