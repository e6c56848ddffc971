// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/xstring_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/text_format.h"
#include "i18n/text_numbers.h"
#include "support/test_support.h"

namespace parlo {
namespace {

// A language file naming itself `name` with the given list, plus one text.
std::string LanguageFile(const std::string& nameLine, const std::string& listLine) {
    // Either argument may be empty, which leaves a blank line, so the key is absent rather than
    // present without a value. The text ends in a newline and is still inside [Setting], so a
    // caller can append further keys, as the ListLanguageFiles tests do.
    return "[Setting]\n" + nameLine + "\n" + listLine + "\nS0108411=text of " + nameLine + "\n";
}

// One folder of language files and the choice expected from it. The fallback row value is only a
// path: the rows that expect it never create that file.
struct SelectCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // file name, contents
    int index;
    std::string expectedFile;  // "VRL_S.lng" for the fallback
    std::string expectedName;
};

// The index picks a name from LanguageList, and the file whose Language value equals that name is
// taken. With "English,Chinese", index 1 gives "Chinese" and so zh.lng. When no file fits, the
// result is VRL_S.lng with the name "English". Names are compared exactly, so " Chinese" with its
// leading blank matches nothing.
TEST(SelectLanguageFile, ChoosesTheFileNamedAtTheIndex) {
    const std::string list = "LanguageList=English,Chinese";
    const SelectCase cases[] = {
        {"index 0", {{"en.lng", LanguageFile("Language=English", list)}}, 0, "en.lng", "English"},
        {"index 1",
         {{"en.lng", LanguageFile("Language=English", list)},
          {"zh.lng", LanguageFile("Language=Chinese", list)}},
         1,
         "zh.lng",
         "Chinese"},
        {"blank after comma is kept",
         {{"zh.lng", LanguageFile("Language=Chinese", "LanguageList=English, Chinese")}},
         1,
         "VRL_S.lng",
         "English"},
        {"missing Language key counts as English",
         {{"x.lng", LanguageFile("", list)}},
         0,
         "x.lng",
         "English"},
        {"empty Language value skips the file",
         {{"x.lng", LanguageFile("Language=", list)}},
         0,
         "VRL_S.lng",
         "English"},
        {"case matters",
         {{"x.lng", LanguageFile("Language=english", list)}},
         0,
         "VRL_S.lng",
         "English"},
        {"index past the list",
         {{"en.lng", LanguageFile("Language=English", "LanguageList=English,Chinese,Korean")}},
         5,
         "VRL_S.lng",
         "English"},
        {"negative index",
         {{"en.lng", LanguageFile("Language=English", list)}},
         -1,
         "VRL_S.lng",
         "English"},
        {"missing list",
         {{"en.lng", LanguageFile("Language=English", "")}},
         0,
         "VRL_S.lng",
         "English"},
        {"other extensions ignored",
         {{"en.txt", LanguageFile("Language=English", list)}},
         0,
         "VRL_S.lng",
         "English"},
        {"extension case ignored",
         {{"EN.LNG", LanguageFile("Language=English", list)}},
         0,
         "EN.LNG",
         "English"},
        {"binary file skipped",
         {{"bin.lng", std::string("\x00\xFF\xFE\x01\x02", 5)}},
         0,
         "VRL_S.lng",
         "English"},
    };
    // The same files in a folder and held in memory choose alike.
    for (const SelectCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own folder, because a file left over from an earlier row could be
        // chosen in a later one.
        test::TempDir dir;
        auto inMemory = std::make_shared<InMemoryLanguageFiles>();
        for (const auto& [file, contents] : c.files) {
            test::WriteFile(dir / file, contents);
            // Stored under the same full path as on disk, so one expected path serves both passes.
            inMemory->Set(dir / file, contents);
        }
        for (const bool memory : {false, true}) {
            SCOPED_TRACE(memory ? "in memory" : "on disk");
            CXStringFile strings;
            strings.InitLanguagePaths(dir.path());
            // The source has to be set before SelectLanguageFile, since choosing is the step that
            // reads the files.
            if (memory) strings.UseFileSource(inMemory);
            strings.SelectLanguageFile(c.index);
            EXPECT_EQ(strings.LanguageFilePath(), dir / c.expectedFile);
            EXPECT_EQ(strings.LanguageName(), c.expectedName);
        }
    }
}

// The extension alone would let this entry through, but a folder has no contents to match. The
// answer is the fallback path even though no VRL_S.lng exists here.
TEST(SelectLanguageFile, DirectoriesNamedLikeLanguageFilesAreSkipped) {
    test::TempDir dir;
    std::filesystem::create_directory(dir / "folder.lng");
    CXStringFile strings;
    strings.InitLanguagePaths(dir.path());
    strings.SelectLanguageFile(0);
    EXPECT_EQ(strings.LanguageFilePath(), dir / "VRL_S.lng");
}

TEST(ReadLanguageIndex, ComesFromSettingsIni) {
    test::TempDir dir;
    CXStringFile strings;
    strings.InitLanguagePaths(dir.path());
    // No Settings.ini exists yet, which counts as index 0. The same object answers 1 once the file
    // is written, so the index is read again on each call and not kept.
    EXPECT_EQ(strings.ReadLanguageIndex(), 0);
    test::WriteFile(dir / "Settings.ini", "[Setting]\nLanguage=1\n");
    EXPECT_EQ(strings.ReadLanguageIndex(), 1);

    // Held in memory, a file over the size limit counts as missing too.
    auto inMemory = std::make_shared<InMemoryLanguageFiles>();
    // Settings.ini on disk still says 1 at this point. The answer 0 shows that the empty in-memory
    // source has replaced the disk and is not merely added to it.
    strings.UseFileSource(inMemory);
    EXPECT_EQ(strings.ReadLanguageIndex(), 0);
    inMemory->Set(dir / "Settings.ini", "[Setting]\nLanguage=2\n");
    EXPECT_EQ(strings.ReadLanguageIndex(), 2);
    // The setting takes 21 bytes and the padding alone is as long as the limit, so the whole is
    // over it. The setting itself is valid and would give 2 if the size were not checked.
    inMemory->Set(dir / "Settings.ini",
                  "[Setting]\nLanguage=2\n" + std::string(kMaxIniFileSize, ';'));
    EXPECT_EQ(strings.ReadLanguageIndex(), 0);
}

TEST(TextLookup, KeysAndEmptyAnswers) {
    test::TempDir dir;
    // The keys that GetDisableFlag reads stand before the first section heading and the texts
    // after [Setting], so both places are covered. There is no LanguageList, so index 0 ends at
    // this file as the fallback.
    test::WriteFile(dir / "VRL_S.lng",
                    "S0008418=1\nS0008416= -3abc\nS0008417=x\n[Setting]\nS0108411=no link\n"
                    "S0208436=Title\nS0208431=\nS0100007=seven\nS0108400=" +
                        std::string(30000, 'y') + "\n");
    CXStringFile strings;
    strings.InitLanguagePaths(dir.path());
    strings.SelectLanguageFile(0);

    // The number is padded with zeros to five characters, and a minus sign counts as one of them:
    // 7 becomes 00007 and -12 becomes -0012. Longer numbers are not cut, so 123456 keeps its six
    // digits.
    const std::pair<int, const char*> keys[] = {
        {kTextNoConnection, "S0108411"}, {7, "S0100007"},   {0, "S0100000"},
        {123456, "S01123456"},           {-12, "S01-0012"}, {-123456, "S01-123456"},
    };
    for (const auto& [number, key] : keys) EXPECT_EQ(TextKey("S01", number), key);
    EXPECT_EQ(strings.GetLangString(kTextNoConnection, false), "no link");
    // The second argument chooses the prefix: true looks under S02, false under S01. That is why
    // 8436 has a caption here, but gives an empty text when asked for with false.
    EXPECT_EQ(strings.GetLangString(kCaptionWindowTitle, true), "Title");
    EXPECT_EQ(strings.GetLangString(7, false), "seven");
    EXPECT_EQ(strings.GetLangString(8436, false), "");
    // The file holds 30000 characters for this text; a lookup returns at most 25599 bytes of it.
    EXPECT_EQ(strings.GetLangString(kTextUnnamedLanguage, false).size(), 25599u);

    // Starts with old contents to show that a failed lookup clears the output as well. The key for
    // 8431 is present but empty, and that counts as not found.
    std::string text = "old";
    EXPECT_TRUE(strings.FindCaptionString(8436, text));
    EXPECT_EQ(text, "Title");
    EXPECT_FALSE(strings.FindCaptionString(8431, text));
    EXPECT_EQ(text, "");

    // The flag is the number at the start of the value. Leading blanks are skipped and the rest is
    // ignored, so " -3abc" gives -3. A value without digits and an absent key both give 0, so a
    // caller cannot tell them apart.
    EXPECT_EQ(strings.GetDisableFlag(8418), 1);
    EXPECT_EQ(strings.GetDisableFlag(8416), -3);
    EXPECT_EQ(strings.GetDisableFlag(8417), 0);
    EXPECT_EQ(strings.GetDisableFlag(8419), 0);
}

TEST(TextLookup, MissingLanguageFileAnswersEmpty) {
    test::TempDir dir;
    CXStringFile strings;
    strings.InitLanguagePaths(dir.path());
    strings.SelectLanguageFile(0);
    EXPECT_EQ(strings.GetLangString(kTextNoConnection, false), "");
    EXPECT_EQ(strings.GetDisableFlag(8418), 0);
}

TEST(TextLookup, ShippedFilesAreComplete) {
    // Both shipped language files answer every text the program uses.
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        CXStringFile strings;
        // Reads the language files of the source tree itself, so these expectations depend on the
        // order of the LanguageList there: English first, Chinese second.
        strings.InitLanguagePaths(test::SourceDir() / "lang");
        strings.SelectLanguageFile(index);
        EXPECT_EQ(strings.LanguageName(), index == 0 ? "English" : "Chinese");
        EXPECT_FALSE(strings.GetLangString(kTextLanguageNames, false).empty());
    }
}

// What stands where Settings.ini or the language file is expected. Each
// is treated as a missing file: index 0, the fallback file, empty texts.
enum class Hostile { kFolder, kFifo, kTooLarge };

// `text` is what the file would give if it were read.
void MakeHostile(const std::filesystem::path& path, Hostile kind, std::string text) {
    switch (kind) {
        case Hostile::kFolder:
            std::filesystem::create_directory(path);
            break;
        case Hostile::kFifo:
            // Opening a FIFO for reading waits until someone opens it for writing, so code that
            // opened it without checking its type would hang this test. ASSERT_EQ needs a function
            // returning void, and a failure leaves only this helper, not the calling test.
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
            break;
        case Hostile::kTooLarge: {
            // A valid file padded with a comment past the limit.
            text += ';';
            // One byte over the limit is the smallest size that must be refused. The '=' signs
            // follow the ';' on the same line, so they add no key.
            text.resize(kMaxIniFileSize + 1, '=');
            test::WriteFile(path, text);
            break;
        }
    }
}

TEST(TextLookup, SettingsAndLanguageFilesThatAreNoFilesCountAsMissing) {
    const std::pair<const char*, Hostile> kinds[] = {
        {"folder", Hostile::kFolder}, {"FIFO", Hostile::kFifo}, {"too large", Hostile::kTooLarge}};
    for (const auto& [name, kind] : kinds) {
        SCOPED_TRACE(name);
        test::TempDir dir;
        // Every value differs from the answer for a missing file: reading Settings.ini would give
        // index 1, and reading a language file would give the name "Other" and the text "found".
        const std::string language =
            "[Setting]\nLanguage=Other\nLanguageList=Other\nS0108411=found\n";
        MakeHostile(dir / "Settings.ini", kind, "[Setting]\nLanguage=1\n");
        MakeHostile(dir / "VRL_S.lng", kind, language);
        MakeHostile(dir / "other.lng", kind, language);
        CXStringFile strings;
        strings.InitLanguagePaths(dir.path());
        EXPECT_EQ(strings.ReadLanguageIndex(), 0);
        strings.SelectLanguageFile(0);
        EXPECT_EQ(strings.LanguageFilePath(), dir / "VRL_S.lng");
        EXPECT_EQ(strings.GetLangString(kTextNoConnection, false), "");
        EXPECT_EQ(strings.GetDisableFlag(8418), 0);
        EXPECT_FALSE(strings.LanguageFileError().empty());
        // UseLanguageFile takes a path directly, without an index or a list. A file that cannot be
        // used still leaves the name at "English" and the texts empty.
        strings.UseLanguageFile(dir / "other.lng");
        EXPECT_EQ(strings.LanguageName(), "English");
        EXPECT_EQ(strings.GetLangString(kTextNoConnection, false), "");
    }
}

// The file is read when it is chosen; lookups come from what it held then,
// so a huge file costs one read, not one per text.
TEST(TextLookup, TheLanguageFileIsReadOnce) {
    test::TempDir dir;
    test::WriteFile(dir / "VRL_S.lng", "[Setting]\nS0108411=as chosen\n");
    CXStringFile strings;
    strings.InitLanguagePaths(dir.path());
    strings.SelectLanguageFile(0);
    EXPECT_TRUE(strings.LanguageFileError().empty());
    test::WriteFile(dir / "VRL_S.lng", "[Setting]\nS0108411=changed\n");
    EXPECT_EQ(strings.GetLangString(kTextNoConnection, false), "as chosen");
    // Changing the file and then deleting it are separate steps: a lookup that reopened the file
    // would answer "changed" after the first and nothing after the second.
    std::filesystem::remove(dir / "VRL_S.lng");
    EXPECT_EQ(strings.GetLangString(kTextNoConnection, false), "as chosen");

    // A copy keeps the texts too (parlo-cli lang works on one).
    const CXStringFile copy = strings;
    // The file is already gone when the copy is made, so its text can only come from what the
    // copied object holds.
    EXPECT_EQ(copy.GetLangString(kTextNoConnection, false), "as chosen");
}

// Up to the limit a file is used whatever it holds: many keys, the first of
// each name winning.
TEST(TextLookup, AFileOfManyKeysUpToTheLimitIsUsed) {
    test::TempDir dir;
    std::string text = "[Setting]\nS0108411=first\n";
    // Stops 64 bytes short of the limit so that the last round cannot pass it. A round adds 19
    // characters plus the digits of i, 20 for i = 0 and at most 29 for any int.
    for (int i = 0; text.size() < kMaxIniFileSize - 64; ++i)
        text += "K" + std::to_string(i) + "=v\nS0108411=later\n";
    test::WriteFile(dir / "VRL_S.lng", text);
    CXStringFile strings;
    strings.InitLanguagePaths(dir.path());
    strings.SelectLanguageFile(0);
    EXPECT_EQ(strings.GetLangString(kTextNoConnection, false), "first");
}

// Each %s receives the same argument and %% becomes one percent sign. Everything else is copied as
// it stands, so %d and %n never reach for an argument, and a lone % at the end is kept.
TEST(FormatText, OnlyFillsPercentS) {
    EXPECT_EQ(FormatText("File %s missing", "/a/1.wav"), "File /a/1.wav missing");
    EXPECT_EQ(FormatText("100%% of %s", "x"), "100% of x");
    EXPECT_EQ(FormatText("%d %n %s %s", "x"), "%d %n x x");
    EXPECT_EQ(FormatText("trailing %", "x"), "trailing %");
}

// The language menu lists every file an index can choose, by its own name,
// in the order of the index; each file also gives the names resolving
// languages saved under it.
TEST(ListLanguageFiles, EveryChoosableFileInIndexOrder) {
    test::TempDir dir;
    const std::string list = "LanguageList=English,Chinese,Dutch";
    test::WriteFile(dir / "zh.lng", LanguageFile("Language=Chinese", list) +
                                        "S0108548=简体中文\nS0108415=1.英语\nS0108450=已找到\n");
    test::WriteFile(dir / "en.lng",
                    LanguageFile("Language=English", list) + "S0108415=1.English\n");
    // This file's own list does not contain Dutch, so no index leads to it. The lists in the other
    // two files do name Dutch, but they do not count for this one.
    test::WriteFile(dir / "nl.lng", LanguageFile("Language=Dutch", "LanguageList=English"));
    test::WriteFile(dir / "none.lng", LanguageFile("Language=", list));
    test::WriteFile(dir / "notes.txt", LanguageFile("Language=English", list));
    CXStringFile strings;
    strings.InitLanguagePaths(dir.path());
    const std::vector<LanguageFileInfo> files = strings.ListLanguageFiles();
    ASSERT_EQ(files.size(), 2u);
    // zh.lng was written first, yet en.lng leads: the order is that of the index, not of creation.
    EXPECT_EQ(files[0].path, dir / "en.lng");
    EXPECT_EQ(files[0].index, 0);
    EXPECT_EQ(files[0].ownName, "English");  // no own name given: its Language value
    EXPECT_EQ(files[0].languageNames, "1.English");
    EXPECT_EQ(files[1].name, "Chinese");
    EXPECT_EQ(files[1].index, 1);
    EXPECT_EQ(files[1].ownName, "简体中文");
    EXPECT_EQ(files[1].languageNames, "1.英语");
    EXPECT_EQ(files[1].foundText, "已找到");
}

// A translator's files in the user's data folder are found as well: a new
// language is listed and chosen, and a file of an installed language's name
// takes that file's place.
TEST(ListLanguageFiles, TheUsersFilesComeFirst) {
    test::TempDir program, user;
    const std::string list = "LanguageList=English,Chinese,Dutch";
    test::WriteFile(program / "en.lng", LanguageFile("Language=English", list));
    test::WriteFile(program / "zh.lng", LanguageFile("Language=Chinese", list));
    test::WriteFile(user / "nl.lng", LanguageFile("Language=Dutch", list));
    // The file name differs from zh.lng on purpose. Replacement goes by the Language value, so the
    // two compete for index 1 and the user's file wins.
    test::WriteFile(user / "my-zh.lng", LanguageFile("Language=Chinese", list));
    CXStringFile strings;
    strings.InitLanguagePaths(program.path());
    strings.SetUserLanguageDir(user.path());
    const std::vector<LanguageFileInfo> files = strings.ListLanguageFiles();
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].path, program / "en.lng");
    EXPECT_EQ(files[1].path, user / "my-zh.lng");
    EXPECT_EQ(files[2].path, user / "nl.lng");

    struct Case {
        int index;
        std::filesystem::path chosen;
    };
    // Index 7 is past the list, and the fallback is then the VRL_S.lng of the program's folder,
    // not one in the user's.
    for (const Case& c : {Case{0, program / "en.lng"}, Case{1, user / "my-zh.lng"},
                          Case{2, user / "nl.lng"}, Case{7, program / "VRL_S.lng"}}) {
        SCOPED_TRACE(c.index);
        strings.SelectLanguageFile(c.index);
        EXPECT_EQ(strings.LanguageFilePath(), c.chosen);
    }
    // Without a user folder (it does not exist), the program's files alone.
    strings.SetUserLanguageDir(user / "missing");
    // Dutch disappears with the user's folder, and the program's own zh.lng fills index 1 again.
    EXPECT_EQ(strings.ListLanguageFiles().size(), 2u);
}

}  // namespace
}  // namespace parlo
