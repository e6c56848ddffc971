// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/speech.h"

#include <gtest/gtest.h>

#include "audio/prompt_analysis.h"
#include "audio/wav.h"
#include "i18n/text_numbers.h"
#include "project/language_table.h"
#include "support/test_support.h"

namespace parlo {
namespace {

constexpr int kEnglish = 1033, kRussian = 1049, kJapanese = 1041, kChinese = 2052;

std::string Lines(int count, const std::string& text = "channel") {
    std::string s;
    for (int i = 1; i <= count; ++i) s += text + " " + std::to_string(i) + "\n";
    return s;
}

TEST(Speech, EveryKnownLanguageHasAVoiceAndAnUnknownOneFallsBack) {
    for (const KnownLanguage& language : LanguageTable()) {
        SCOPED_TRACE(language.id);
        EXPECT_FALSE(VoiceForLanguage(language.id).fallback);
    }
    EXPECT_EQ(VoiceForLanguage(kChinese).voice, "cmn");
    const VoiceChoice unknown = VoiceForLanguage(4242);
    EXPECT_TRUE(unknown.fallback);
    EXPECT_EQ(unknown.voice, "en");
}

// Text files with the wrong number of lines, an empty line, or a script the
// voice cannot speak are refused with the line named; good ones are read.
TEST(Speech, TextFilesAreCheckedLineByLine) {
    test::TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        int language;
        int text;           // 0: accepted
        const char* where;  // the line the problem names
        std::string detail;
        std::string lines = {};  // the lines found, when not 16
    };
    std::string withEmpty = Lines(16);
    withEmpty.replace(withEmpty.find("channel 3"), 9, "   ");
    // More letters than any voice speaks in the 32.8 seconds a prompt holds.
    const std::string tooLong =
        Lines(6) + std::string(MaxSpokenLetters() + 1, 'a') + "\n" + Lines(9);
    // As many letters as may be spoken, with blanks and punctuation between.
    std::string longest;
    for (std::size_t i = 0; i < MaxSpokenLetters(); ++i) longest += i % 5 == 4 ? "e, " : "e";
    const Case cases[] = {
        {"ok.txt", Lines(16), kEnglish, 0, "", ""},
        {"crlf-bom.txt", "\xEF\xBB\xBF" + Lines(15, "один") + "Канал 16\r\n", kRussian, 0, "", ""},
        {"no-last-newline.txt", Lines(15) + "last", kEnglish, 0, "", ""},
        {"kana.txt", Lines(16, "チャンネル"), kJapanese, 0, "", ""},
        {"short.txt", Lines(15), kEnglish, kTextSayLineCount, "", "", "15"},
        {"long.txt", Lines(17), kEnglish, kTextSayLineCount, "", "", "17"},
        {"empty.txt", "", kEnglish, kTextSayLineCount, "", "", "0"},
        {"blank-line.txt", withEmpty, kEnglish, kTextSayEmptyLine, ":3", ""},
        {"too-long.txt", tooLong, kEnglish, kTextSayLineTooLong, ":7", ""},
        {"longest.txt", longest + "\n" + Lines(15), kEnglish, 0, "", ""},
        {"kanji.txt", Lines(4) + "音量\n" + Lines(11), kJapanese, kTextSayWrongScript, ":5",
         "音量"},
        {"cyrillic-in-english.txt", Lines(9) + "Да да\n" + Lines(6), kEnglish, kTextSayWrongScript,
         ":10", "Дад"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteFile(dir / c.name, c.bytes);
        const Outcome<PromptTexts> texts = ReadPromptTexts(dir / c.name, c.language);
        if (c.text == 0) {
            ASSERT_TRUE(texts) << DescribeProblem(texts.problem(), {});
            EXPECT_FALSE((*texts)[15].empty());
            EXPECT_EQ((*texts)[15].find('\r'), std::string::npos);
            continue;
        }
        ASSERT_FALSE(texts);
        EXPECT_EQ(texts.problem().textNumber, c.text);
        EXPECT_EQ(texts.problem().subject, (dir / c.name).string() + c.where);
        EXPECT_EQ(texts.problem().detail, c.detail);
        if (!c.lines.empty()) {
            EXPECT_EQ(texts.problem().notes,
                      (std::vector<ProblemNote>{{kTextLineCountFound, c.lines}}));
        }
    }
}

// Typed into the window there is no text file to speak of.
TEST(Speech, TypedTextWithTheWrongLineCountSaysWhatToType) {
    const Outcome<PromptTexts> typed = ParsePromptTexts(Lines(15), kEnglish, "English");
    ASSERT_FALSE(typed);
    EXPECT_EQ(typed.problem().textNumber, kTextSayTypedLineCount);
    EXPECT_EQ(typed.problem().subject, "English");
    EXPECT_EQ(typed.problem().notes, (std::vector<ProblemNote>{{kTextLineCountFound, "15"}}));
    const Outcome<PromptTexts> file =
        ParsePromptTexts(Lines(15), kEnglish, "texts.txt", TextOrigin::kFile);
    ASSERT_FALSE(file);
    EXPECT_EQ(file.problem().textNumber, kTextSayLineCount);
}

// The letter limit rests on the fastest speaking measured: no voice speaks
// more letters a second, even for a line of one-letter words, so no line
// that fits into a prompt is refused for its length. A line that passes the
// limit but speaks longer than a prompt (a drawn-out kana sound mark) is
// stopped as soon as it is too long, named by its line, and nothing is
// written.
TEST(Speech, TheLetterLimitHoldsAndALongSpokenLineIsStopped) {
    const std::array<std::string, 8> fast = {
        "I I I I I I I I I I I I I I I I I I I I",
        "a a a a a a a a a a a a a a a a a a a a a a a a a a a a",
        "the the the the the the the the the the the the the",
        "1 2 3 4 5 6 7 8 9 10 11 12",
        "a.b.c.d.e.f.g.h.i.j.k.l.m.n.o.p",
        "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa aaaaaaaaaaaaaaaaaaaaaaaa",
        "Channel one is now active. The battery is low, please charge the radio soon.",
        "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii"};
    PromptTexts texts;
    for (int i = 0; i < kPromptCount; ++i) texts[i] = fast[i % fast.size()];
    test::TempDir dir;
    const Outcome<SayReport> said = SayPrompts(texts, kEnglish, dir / "fast");
    ASSERT_TRUE(said) << DescribeProblem(said.problem(), {});
    ASSERT_TRUE(said->prepared.ok());
    for (int i = 0; i < kPromptCount; ++i) {
        SCOPED_TRACE(texts[i]);
        const double seconds =
            static_cast<double>(said->prepared.files[i].samples) / kPromptSampleRate;
        EXPECT_LE(SpokenLetters(texts[i]) / seconds, kMaxSpokenLettersPerSecond);
    }

    std::string drawnOut;
    for (int i = 0; i < 60; ++i) drawnOut += "\u30FC";  // about 1 s each
    ASSERT_LE(SpokenLetters(drawnOut), MaxSpokenLetters());
    PromptTexts kana;
    kana.fill("\u30C1\u30E3\u30F3\u30CD\u30EB");
    kana[4] = drawnOut;
    const Outcome<SayReport> stopped =
        SayPrompts(kana, kJapanese, dir / "kana", {"kana.txt", false});
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.problem().textNumber, kTextSayLineTooLong);
    EXPECT_EQ(stopped.problem().subject, "kana.txt:5");
    EXPECT_FALSE(std::filesystem::exists(dir / "kana"));
}

TEST(Speech, SixteenTextsBecomeSixteenSpokenPromptsInTheRadiosFormat) {
    test::TempDir dir;
    PromptTexts texts;
    for (int i = 0; i < kPromptCount; ++i) texts[i] = "Channel " + std::to_string(i + 1);
    const Outcome<SayReport> said = SayPrompts(texts, kEnglish, dir / "English");
    ASSERT_TRUE(said) << DescribeProblem(said.problem(), {});
    ASSERT_TRUE(said->prepared.ok());
    EXPECT_FALSE(said->voice.fallback);
    for (int p = 1; p <= kPromptCount; ++p) {
        SCOPED_TRACE(p);
        const auto file = dir / "English" / (std::to_string(p) + ".wav");
        const Outcome<WavInfo> wav = ParseWavFile(file);
        ASSERT_TRUE(wav);
        EXPECT_EQ(wav->format.sampleRate, 8000u);
        EXPECT_EQ(wav->format.bitsPerSample, 16u);
        EXPECT_EQ(wav->format.channels, 1u);
        const Outcome<PromptAnalysis> a = AnalyzePromptFile(file);
        ASSERT_TRUE(a);
        EXPECT_GT(a->DurationSeconds(), 0.2);
        EXPECT_GT(a->peakDbfs, kNearSilentPeakDbfs);
    }
}

}  // namespace
}  // namespace parlo
