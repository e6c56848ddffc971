// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "audio/read_back.h"
#include "audio/voice_package.h"
#include "audio/wav.h"
#include "i18n/text_numbers.h"
#include "support/test_support.h"

namespace parlo {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;

using test::Str;

std::string StateText(int number) {
    return number == kTextFileFound ? "Found" : "Missing";
}

const LanguageMaps& Maps() {
    static const LanguageMaps maps(ParseLanguageNames("1.English;2.Chinese;3.Korean"));
    return maps;
}

// A package whose prompt p of language i holds p + 2i bytes of the value
// 16 * i + p.
std::vector<std::uint8_t> MakeImage(const std::vector<int>& ids) {
    std::vector<PackageLanguage> languages;
    SizeTable sizes{};
    std::vector<std::uint8_t> audio;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        languages.push_back({"", ids[i], "x"});
        for (int p = 1; p <= kPromptCount; ++p) {
            const std::size_t n = static_cast<std::size_t>(p) + 2 * i;
            sizes[i][p - 1] = static_cast<std::uint32_t>(n);
            audio.insert(audio.end(), n, static_cast<std::uint8_t>(16 * i + p));
        }
    }
    return *AssembleVoicePackage(languages, "V1.00.03.002", "T1.00.01", sizes, audio);
}

std::string ExpectedPrompt(std::size_t i, int p) {
    const std::vector<std::uint8_t> audio(static_cast<std::size_t>(p) + 2 * i,
                                          static_cast<std::uint8_t>(16 * i + p));
    return Str(MakePromptWav(audio));
}

TEST(ReadBack, WritesOneFolderPerLanguageAndLoadsTheProject) {
    TempDir dir;
    auto image = MakeImage({1033, 2052});
    image.resize(package::kFlashImageSize, 0xFF);  // as read from flash
    auto result = ExtractFlashImage(image, dir.path(), Maps(), StateText);
    ASSERT_TRUE(result) << result.problem().detail;
    EXPECT_EQ(result->packVersion, "T1.00.01");
    EXPECT_EQ(result->project.m_arrProjectLangs, (std::vector<std::string>{"English", "Chinese"}));
    for (std::size_t i = 0; i < 2; ++i) {
        const LanguageSlot& slot = result->project.m_langSlots[i];
        for (int p = 1; p <= kPromptCount; ++p) {
            SCOPED_TRACE(slot.strName + " " + std::to_string(p));
            const fs::path file = dir / "Resource" / slot.strName / (std::to_string(p) + ".wav");
            EXPECT_EQ(slot.arrWavPath[p - 1], file.string());
            EXPECT_EQ(ReadFile(file), ExpectedPrompt(i, p));
            EXPECT_EQ(slot.arrSizeText[p - 1], MakeSizeText(44 + p + 2 * i));
            EXPECT_EQ(slot.arrStateText[p - 1], "Found");
        }
    }
}

// A language the image names twice (or more) is taken from its last entry;
// the others are not dropped without a word but listed, with their entries.
TEST(ReadBack, ALanguageNamedTwiceIsTakenOnceAndTheOthersAreListed) {
    TempDir dir;
    const auto image = MakeImage({1033, 2052, 1033, 4242, 4242, 4242});
    auto result = ExtractFlashImage(image, dir.path(), Maps(), StateText);
    ASSERT_TRUE(result) << result.problem().detail;
    EXPECT_EQ(result->project.m_arrProjectLangs,
              (std::vector<std::string>{"English", "Chinese", IdentifierName(4242)}));
    EXPECT_EQ(result->extractedLanguages, 3);
    EXPECT_EQ(result->repeatedLanguages,
              (std::vector<std::string>{"English: entries 1 and 3",
                                        IdentifierName(4242) + ": entries 4, 5 and 6"}));
    for (int p = 1; p <= kPromptCount; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(ReadFile(dir / "Resource" / "English" / (std::to_string(p) + ".wav")),
                  ExpectedPrompt(2, p));
        EXPECT_EQ(ReadFile(dir / "Resource" / IdentifierName(4242) / (std::to_string(p) + ".wav")),
                  ExpectedPrompt(5, p));
    }
    auto once =
        ExtractFlashImage(MakeImage({1033, 2052}), (dir / "once").string(), Maps(), StateText);
    ASSERT_TRUE(once);
    EXPECT_TRUE(once->repeatedLanguages.empty());
}

TEST(ReadBack, MergesIntoTheProjectAndNamesUnknownLanguages) {
    TempDir dir;
    VoiceProject project;
    project.AppendLanguage("Korean");
    project.AppendLanguage("English");
    // English twice: the second entry replaces the first's prompts. 4660 has
    // no display name.
    auto result =
        ExtractFlashImage(MakeImage({1033, 4660, 1033}), dir.path(), Maps(), StateText, project);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->project.m_arrProjectLangs,
              (std::vector<std::string>{"Korean", "English", "Language 4660"}));
    EXPECT_EQ(ReadFile(dir / "Resource" / "English" / "1.wav"), ExpectedPrompt(2, 1));
    EXPECT_EQ(ReadFile(dir / "Resource" / "Language 4660" / "16.wav"), ExpectedPrompt(1, 16));
    EXPECT_TRUE(result->project.m_langSlots[0].arrWavPath[0].empty());
    EXPECT_EQ(result->nativeNames.at(4660), "x");
}

// A language the program does not know goes back to the radio as it came:
// the same identifier, and the native name the radio held while the session
// remembers it.
TEST(ReadBack, AnUnknownLanguageKeepsItsIdentifierThroughConvert) {
    TempDir dir;
    auto result = ExtractFlashImage(MakeImage({4660, 1033}), dir.path(), Maps(), StateText);
    ASSERT_TRUE(result);
    LanguageMaps maps = Maps();
    std::vector<std::string> names = result->project.m_arrProjectLangs;
    auto languages = PackageLanguagesOf(names, maps);
    EXPECT_EQ(languages[0].id, 4660);
    EXPECT_EQ(languages[0].nativeName, "Language 4660");  // nothing remembered: the name shown
    maps.RememberNativeName(4660, result->nativeNames.at(4660));
    languages = PackageLanguagesOf(names, maps);
    EXPECT_EQ(languages[0].nativeName, "x");
    EXPECT_EQ(languages[1].id, 1033);
    EXPECT_EQ(languages[1].nativeName, "English");
}

TEST(ReadBack, LanguageNamesNeverLeaveTheOutputFolder) {
    struct Case {
        const char* display;
        const char* folder;
    } cases[] = {{"English", "English"},  {"..", "Language 7"},  {".", "Language 7"},
                 {"../up", "Language 7"}, {"a/b", "Language 7"}, {"", "Language 7"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        EXPECT_EQ(LanguageFolderName(c.display, 7), c.folder);
    }
    TempDir dir;
    const LanguageMaps hostile(ParseLanguageNames("1.../../escape"));
    auto result = ExtractFlashImage(MakeImage({1033}), dir / "out", hostile, StateText);
    ASSERT_TRUE(result);
    EXPECT_TRUE(fs::exists(dir / "out" / "Resource" / "Language 1033" / "1.wav"));
    EXPECT_EQ(result->project.m_arrProjectLangs[0], "../../escape");
}

TEST(ReadBack, ErasedFlashAndBrokenTablesWriteNoPrompt) {
    TempDir dir;
    auto erased = ExtractFlashImage(std::vector<std::uint8_t>(package::kFlashImageSize, 0xFF),
                                    dir.path(), Maps(), StateText);
    ASSERT_TRUE(erased);
    EXPECT_EQ(erased->project.m_nLangCount, 0);
    EXPECT_EQ(erased->packVersion, "");  // an erased field, not 32 "ÿ"
    EXPECT_TRUE(fs::is_empty(dir / "Resource"));

    auto broken = MakeImage({1033});
    PutU32LE(broken, 148 + 8, 0xFFFFFF00);  // prompt 1's audio far outside the image
    auto refused = ExtractFlashImage(broken, dir / "b", Maps(), StateText);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.problem().textNumber, kTextBadImage);
    EXPECT_FALSE(fs::exists(dir / "b"));

    test::WriteFile(dir / "file", "x");  // where a folder must go
    auto blocked = ExtractFlashImage(MakeImage({1033}), dir / "file", Maps(), StateText);
    EXPECT_EQ(blocked.problem().textNumber, kTextWriteFailed);
}

// Returns to the working folder it was made in.
struct WorkingFolderGuard {
    ~WorkingFolderGuard() { fs::current_path(home); }
    fs::path home = fs::current_path();
};

// An output folder given relative to a working folder that was removed: the
// extraction fails with a problem to show, and nothing is thrown.
TEST(ReadBack, AWorkingFolderThatIsGoneGivesAProblemNotAnException) {
    TempDir dir;
    WorkingFolderGuard guard;
    fs::create_directory(dir / "gone");
    fs::current_path(dir / "gone");
    fs::remove(dir / "gone");
    std::optional<Outcome<ReadBackResult>> result;
    EXPECT_NO_THROW(result.emplace(ExtractFlashImage(MakeImage({1033}), "out", Maps(), StateText)));
    ASSERT_TRUE(result);
    ASSERT_FALSE(*result);
    EXPECT_NE(result->problem().textNumber, 0);
}

}  // namespace
}  // namespace parlo
