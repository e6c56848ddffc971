// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "audio/audio_gather.h"
#include "audio/convert.h"
#include "i18n/text_numbers.h"
#include "support/test_support.h"
#include "support/wav_fixture.h"

namespace parlo {
namespace {

using namespace parlo::test;

using test::BytesOf;
using test::Str;

// Bytes are taken in pairs of equally wide samples, left first, and the left one is kept. A
// closing left sample without a partner still counts, so llrrLL gives llLL, but a fragment shorter
// than bytesPerSample is dropped, so llrrL gives ll.
TEST(KeepFirstChannel, KeepsTheLeftSampleOfEachFrame) {
    struct Case {
        const char* name;
        std::string block;
        std::size_t bytesPerSample;
        std::string expected;
    } cases[] = {
        {"8 bits", "LRLRLR", 1, "LLL"},
        {"16 bits", "llrrLLRR", 2, "llLL"},
        {"24 bits across what were 1024-byte blocks", "aaabbbcccddd", 3, "aaaccc"},
        {"last frame without its right sample", "llrrLL", 2, "llLL"},
        {"last frame cut inside its left sample", "llrrL", 2, "ll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> out;
        ASSERT_TRUE(KeepFirstChannel(BytesOf(c.block), c.bytesPerSample, out));
        EXPECT_EQ(Str(out), c.expected);
    }
    std::vector<std::uint8_t> out;
    EXPECT_FALSE(KeepFirstChannel({}, 2, out));
    EXPECT_FALSE(KeepFirstChannel(BytesOf("ab"), 0, out));
    EXPECT_FALSE(ConvertToMono(BytesOf("abcd"), 4));  // under 8 bits a sample cannot be split off
}

TEST(ReadPromptAudio, TakesOnlyTheDataChunk) {
    TempDir dir;
    // 8000 bytes are 4000 samples of 16 bits. The loop puts RR after each of them, making 16000
    // bytes of stereo, so a result equal to left shows that the right channel went and no left
    // sample did.
    const std::string left = Ramp(8000, 0);
    std::string stereo;
    for (std::size_t k = 0; k < left.size(); k += 2) stereo += left.substr(k, 2) + "RR";
    // 31 is an odd size, after which RIFF wants a pad byte before the next chunk. Ahead of the
    // data chunk this LIST tests the step from chunk to chunk; behind it, that trailing bytes do
    // not join the audio.
    const std::string list = Chunk("LIST", Ramp(31));
    struct Case {
        const char* name;
        std::string file;
        std::string audio;
    } cases[] = {
        {"canonical one channel", CanonicalWav(Ramp(50)), Ramp(50)},
        {"LIST before and after",
         Riff(Chunk("fmt ", FmtContent(1, 8000, 16)) + list + Chunk("data", Ramp(50)) + list),
         Ramp(50)},
        {"two channels, 4000 frames", CanonicalWav(stereo, 2), left},
        {"two channels, trailing LIST",
         Riff(Chunk("fmt ", FmtContent(2, 8000, 16)) + Chunk("data", stereo) + list), left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(dir / "p.wav", c.file);
        auto audio = ReadPromptAudio(dir / "p.wav", package::kMaxPackageSize);
        ASSERT_TRUE(audio) << audio.problem().textNumber;
        EXPECT_EQ(Str(*audio), c.audio);
    }
}

// The refusal of a file that is not 8000 Hz, 16-bit: its path and what it is.
Problem Format(const std::string& path, const char* rate, const char* bits, int channels) {
    // The channels argument is itself a text number. It picks the phrase for the layout, and the
    // count shown with it is derived from it: 1 for kTextFormatMono, otherwise 2.
    Problem problem = Problem::Text(kTextNotPromptFormat, path);
    problem.parts = {{kTextFormatRate, rate},
                     {kTextFormatBits, bits},
                     {channels, channels == kTextFormatMono ? "1" : "2"}};
    return problem;
}

TEST(ReadPromptAudio, RefusalsNameTheFile) {
    TempDir dir;
    const std::string path = (dir / "p.wav").string();
    struct Case {
        const char* name;
        std::string file;
        Problem expected;
    } cases[] = {
        {"four channels", CanonicalWav(Ramp(16), 4), Problem::Text(kTextBadChannelCount, path)},
        {"no data chunk", Riff(Chunk("fmt ", FmtContent(1, 8000, 16)) + Chunk("LIST", Ramp(40))),
         Problem::Fixed(kTextNotStandardWav, path)},
        {"43 bytes", CanonicalWav("").substr(0, 43), Problem::Fixed(kTextNotStandardWav, path)},
        {"4-bit stereo", CanonicalWav(Ramp(16), 2, 8000, 4),
         Format(path, "8000", "4", kTextFormatStereo)},
        // Packed as they are, they would play at the wrong speed or as noise.
        {"44100 Hz, 8-bit", CanonicalWav(Ramp(10), 1, 44100, 8),
         Format(path, "44100", "8", kTextFormatMono)},
        {"16000 Hz, 16-bit", CanonicalWav(Ramp(10), 1, 16000),
         Format(path, "16000", "16", kTextFormatMono)},
        {"8000 Hz, 8-bit", CanonicalWav(Ramp(10), 1, 8000, 8),
         Format(path, "8000", "8", kTextFormatMono)},
        {"too big for a package", CanonicalWav(Ramp(200)), Problem::Text(kTextPackageTooBig)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(dir / "p.wav", c.file);
        // The limit of 100 bytes lets a tiny file be too big: the last case carries 200 bytes of
        // audio. The others carry 16 at most, so their refusals come from format or structure.
        auto audio = ReadPromptAudio(dir / "p.wav", 100);
        ASSERT_FALSE(audio);
        EXPECT_EQ(audio.problem(), c.expected);
    }
    auto missing = ReadPromptAudio(dir / "none.wav", 100);
    EXPECT_EQ(missing.problem().textNumber, kTextReadFailed);
    EXPECT_EQ(missing.problem().subject, (dir / "none.wav").string());
}

// A project of `languages` languages whose prompt p of language i holds
// p + i bytes, each byte the prompt's own mark.
VoiceProject WriteProject(const TempDir& dir, int languages) {
    VoiceProject project;
    for (int i = 0; i < languages; ++i) {
        const int slot = project.AppendLanguage("L" + std::to_string(i));
        for (int p = 1; p <= kPromptCount; ++p) {
            const auto file = dir / ("l" + std::to_string(i) + "p" + std::to_string(p) + ".wav");
            // Length and mark both vary, so that a swapped, lost or repeated prompt shows: prompt
            // 7 of language 1 holds 8 bytes of value 23. With two languages the marks run from 1
            // to 16 and from 17 to 32, so none repeats.
            WriteFile(file, CanonicalWav(std::string(static_cast<std::size_t>(p + i),
                                                     static_cast<char>(16 * i + p))));
            project.AssignPrompt(slot, p, file.string(), "", "");
        }
    }
    return project;
}

TEST(BuildAudioData, GathersInProjectOrderAndReportsEachPrompt) {
    TempDir dir;
    const VoiceProject project = WriteProject(dir, 2);
    std::vector<int> calls;
    auto gathered = BuildAudioData(project, [&](int done, int total) {
        EXPECT_EQ(total, 32);
        calls.push_back(done);
    });
    ASSERT_TRUE(gathered);
    std::string expected;
    for (int i = 0; i < 2; ++i) {
        for (int p = 1; p <= kPromptCount; ++p) {
            // Prompts count from 1 but sizes from 0, hence p - 1. The audio is one run without
            // padding, language 0's prompts and then language 1's, 136 + 152 = 288 bytes, so the
            // sizes are needed to find where a prompt ends.
            EXPECT_EQ(gathered->sizes[i][p - 1], static_cast<std::uint32_t>(p + i));
            expected += std::string(static_cast<std::size_t>(p + i), static_cast<char>(16 * i + p));
        }
    }
    EXPECT_EQ(Str(gathered->audio), expected);
    EXPECT_EQ(calls.size(), 32U);
    EXPECT_EQ(calls.back(), 32);
    EXPECT_EQ(gathered->sizes[2][0], 0U);
}

// The refusals come in a fixed order: no languages, no data version, a language without
// identifier, a prompt without file, and then whatever reading the files brings up. The project is
// repaired step by step to reach the next one.
TEST(ConvertProject, RefusesBeforeTouchingFilesAndStopsAtTheFirstBadPrompt) {
    TempDir dir;
    const LanguageMaps maps(ParseLanguageNames("1.English;2.Chinese"));
    VoiceProject empty;
    EXPECT_EQ(ConvertProject({empty, maps}).problem().textNumber, kTextNoLanguages);

    VoiceProject project = WriteProject(dir, 2);
    EXPECT_EQ(ConvertProject({project, maps, ""}).problem().fixedText, kTextNoDataVersion);
    // Languages without an identifier come before any file is read.
    EXPECT_EQ(ConvertProject({project, maps}).problem(),
              Problem::Text(kTextLanguageWithoutId, "L0"));
    project.m_langSlots[0].strName = project.m_arrProjectLangs[0] = "English";
    project.m_langSlots[1].strName = project.m_arrProjectLangs[1] = "Chinese";

    // Slot 0 precedes slot 1, yet the unassigned prompt of slot 1 is reported and not the absent
    // file of slot 0: assignments are checked across the whole project before any audio is read.
    project.AssignPrompt(1, 7, "", "", "");
    project.AssignPrompt(0, 3, (dir / "gone.wav").string(), "",
                         "");  // never read: 8405 comes first
    auto missing = ConvertProject({project, maps});
    EXPECT_EQ(missing.problem().textNumber, kTextPromptWithoutFile);
    EXPECT_EQ(missing.problem().subject, "Chinese");
    EXPECT_EQ(missing.problem().notes, (std::vector<ProblemNote>{{kTextPromptNoFileYet, "7"}}));

    // With prompt 7 assigned again, to a file that exists, the check for files passes and reading
    // begins. It stops at prompt 3 of slot 0, and the problem carries the system's own message
    // besides the path.
    project.AssignPrompt(1, 7, (dir / "l0p1.wav").string(), "", "");
    auto gone = ConvertProject({project, maps});
    EXPECT_EQ(gone.problem(), Problem::Text(kTextReadFailed, (dir / "gone.wav").string(),
                                            "No such file or directory"));

    project = WriteProject(dir, 1);
    project.m_langSlots[0].strName = project.m_arrProjectLangs[0] = "English";
    auto image = ConvertProject({project, maps, "V1.00.03.002", "T9", {}});
    ASSERT_TRUE(image);
    // The prompts hold 1 + 2 + ... + 16 = 136 bytes of audio and the rest of the image takes 356,
    // which makes 492 bytes.
    EXPECT_EQ(image->size(), 356U + (1 + 16) * 16 / 2);
    EXPECT_EQ(GetU32LE(*image, 88), 1033U);
}

// No package carries identifier 0 or one language twice, whichever names the
// project gives its languages; every other name of a language will do.
TEST(ConvertProject, EveryLanguageNeedsAnIdentifierOfItsOwn) {
    TempDir dir;
    LanguageMaps maps(ParseLanguageNames("1.英语;2.汉语"));
    maps.AddOtherDisplayNames(ParseLanguageNames("1.English;2.Chinese"));
    const auto convert = [&](std::vector<std::string> names) {
        VoiceProject project = WriteProject(dir, static_cast<int>(names.size()));
        for (std::size_t i = 0; i < names.size(); ++i)
            project.m_langSlots[i].strName = project.m_arrProjectLangs[i] = names[i];
        return ConvertProject({project, maps});
    };
    auto image = convert({"English", "Chinese"});  // saved under the English language file
    ASSERT_TRUE(image);
    EXPECT_EQ(GetU32LE(*image, 88), 1033U);
    // The second language's identifier lies 16 bytes after the first one's, at 88 + 16.
    EXPECT_EQ(GetU32LE(*image, 104), 2052U);
    EXPECT_EQ(convert({"English", "Klingon"}).problem(),
              Problem::Text(kTextLanguageWithoutId, "Klingon"));
    // One name comes from the main list and the other from the added display names, but both lead
    // to identifier 1033. Duplicates are thus found by identifier, not by spelling, and the later
    // name is the one reported.
    EXPECT_EQ(convert({"英语", "Chinese", "English"}).problem(),
              Problem::Text(kTextLanguageTwice, "English"));
    // A name of the form Language N needs no entry in maps: its number becomes the identifier.
    auto unknown = convert({"Language 4660"});
    ASSERT_TRUE(unknown);
    EXPECT_EQ(GetU32LE(*unknown, 88), 4660U);
}

}  // namespace
}  // namespace parlo
