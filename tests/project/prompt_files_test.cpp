// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/prompt_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "base/file_io.h"
#include "i18n/text_numbers.h"
#include "project/prompt_header.h"
#include "support/test_support.h"

namespace parlo {
namespace {

using namespace std::string_literals;

// A canonical header with the given fields (cut to `size` bytes).
std::string Header(std::uint32_t rate, std::uint16_t bits, size_t size = 44,
                   std::uint16_t channels = 1) {
    // The string starts at 16 bytes or more so that both tags can be written at offsets 0 and 8;
    // the later resize then brings it to the size asked for. Everything not set below stays zero,
    // including the chunk sizes.
    std::string h(std::max<size_t>(size, 16), '\0');
    h.replace(0, 4, "RIFF");
    h.replace(8, 8, "WAVEfmt ");
    h.resize(size);
    // Only the low byte of the channel count is written and byte 23 stays zero, which is enough
    // for the counts used here, at most 6.
    if (size > 23) h[22] = static_cast<char>(channels);
    // The rate goes in little-endian: 8000 is 0x1F40, so bytes 24 to 27 become 40 1F 00 00. There
    // is no size check here, so a caller must ask for at least 28 bytes.
    for (int i = 0; i < 4; ++i) h[24 + i] = static_cast<char>((rate >> (8 * i)) & 0xFF);
    // The bit depth fills bytes 34 and 35, so it takes a size of 36 or more. A header of 35 bytes
    // ends in the middle of this field and carries no depth.
    if (size > 35) {
        h[34] = static_cast<char>(bits & 0xFF);
        h[35] = static_cast<char>(bits >> 8);
    }
    return h;
}

// A FIFO or a folder named like a prompt is never opened for reading (a
// FIFO would block); it cannot be assigned, and the reason says why. A file
// that is not there says so.
TEST(PromptFiles, WhatIsNoFileCannotBeReadWithItsReason) {
    test::TempDir dir;
    // Nothing ever writes to this FIFO, so a check that opened it for plain reading would hang the
    // test instead of failing it.
    ASSERT_EQ(::mkfifo((dir / "1.wav").c_str(), 0644), 0);
    std::filesystem::create_directory(dir / "2.wav");
    for (const char* name : {"1.wav", "2.wav"}) {
        SCOPED_TRACE(name);
        const Outcome<PromptFileTexts> r = CheckPromptFile(dir / name, "Found", "Missing");
        ASSERT_FALSE(r);
        EXPECT_EQ(r.problem(),
                  Problem::Text(kTextReadFailed, (dir / name).string(), kNotRegularFile));
        // Being unreadable is a different result from being refused for its format: only the
        // second is something a conversion could cure.
        EXPECT_FALSE(IsRefusedPromptFile(r.problem()));
    }
    EXPECT_EQ(CheckPromptFile(dir / "3.wav", "Found", "Missing").problem(),
              Problem::Text(kTextPromptMissing, (dir / "3.wav").string()));
    // The folder scan has to come through the same two entries without blocking, and index 0
    // stands for 1.wav, index 1 for 2.wav.
    const auto scan = CheckPromptFolder(dir.path().string() + "/", "Found");
    EXPECT_FALSE(scan[0].file);
    EXPECT_FALSE(scan[1].file);
}

TEST(PromptFiles, HeaderCheckOnAssignment) {
    test::TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        bool accepted;
    };
    // Each refused row departs from the accepted one in a single respect: the rate, the depth, or
    // a length of 35 bytes, one too few to hold the whole depth field.
    const Case cases[] = {
        {"ok.wav", Header(8000, 16, 500), true},
        {"rate.wav", Header(16000, 16), false},
        {"bits.wav", Header(8000, 8), false},
        {"short.wav", Header(8000, 16, 35), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteFile(dir / c.name, c.bytes);
        const Outcome<PromptFileTexts> r = CheckPromptFile(dir / c.name, "Found", "Missing");
        // This must be an ASSERT, because the branches below read either the value or the problem,
        // and only one of them exists.
        ASSERT_EQ(static_cast<bool>(r), c.accepted);
        if (c.accepted) {
            // The size text is the length of the file itself: 500 bytes were written, while the
            // size fields inside the header are all zero.
            EXPECT_EQ(*r, (PromptFileTexts{(dir / c.name).string(), "500bytes", "Found"}));
        } else {
            EXPECT_TRUE(IsRefusedPromptFile(r.problem()));
            EXPECT_EQ(r.problem().subject, (dir / c.name).string());
        }
    }
}

// Gives fixed templates for the text numbers these tests need, so messages can be compared word
// for word. For a rate of 16000, "%s Hz" becomes "16000 Hz", is joined by commas with the depth
// and the channels, and the result fills the "%s" of the outer sentence.
std::string Look(int number) {
    switch (number) {
        case kTextNotPromptFormat:
            return ": is %s; use Prepare.";
        case kTextFormatNotWav:
            return "not a WAV file";
        case kTextFormatRate:
            return "%s Hz";
        case kTextFormatBits:
            return "%s-bit";
        case kTextFormatMono:
            return "mono";
        case kTextFormatStereo:
            return "stereo";
        case kTextFormatChannels:
            return "%s channels";
        case kTextFormatChunkLater:
            return "a WAV file with its format chunk later";
        case kTextFolderRefused:
            return "Refused in %s:";
        case kTextPrepareHint:
            return "Use Prepare.";
    }
    // A number without a template shows up as "?" in the message, so an unexpected text makes the
    // comparison fail visibly.
    return "?";
}

// A refused file is named with what it is, so the user knows what to change.
TEST(PromptFiles, ARefusedFileSaysWhatItIs) {
    test::TempDir dir;
    // One and two channels have words of their own, other counts are given as a number. The plain
    // text is longer than 36 bytes, so its length alone does not rule it out. In the last case
    // "fmt " itself stands at offset 24, where the rate is otherwise read. That literal needs the
    // s suffix because it contains zero bytes, at which a plain C string would end.
    const std::pair<std::string, std::string> cases[] = {
        {Header(16000, 16), ": is 16000 Hz, 16-bit, mono; use Prepare."},
        {Header(44100, 24, 44, 2), ": is 44100 Hz, 24-bit, stereo; use Prepare."},
        {Header(8000, 8, 44, 6), ": is 8000 Hz, 8-bit, 6 channels; use Prepare."},
        {Header(8000, 16, 35), ": is not a WAV file; use Prepare."},
        // Text where the fields would be is no format.
        {"This is a text file, not audio: line after line of it.\n",
         ": is not a WAV file; use Prepare."},
        // A valid WAV file whose "fmt " chunk follows another chunk: the
        // fixed offsets hold no format, so no numbers are made up from them.
        {"RIFF\x40\0\0\0WAVELIST\x04\0\0\0INFOfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0"
         "\x80\x3e\0\0\x02\0\x10\0data\0\0\0\0"s,
         ": is a WAV file with its format chunk later; use Prepare."},
    };
    for (const auto& [bytes, text] : cases) {
        SCOPED_TRACE(text);
        test::WriteFile(dir / "x.wav", bytes);
        const Outcome<PromptFileTexts> r = CheckPromptFile(dir / "x.wav", "F", "M");
        ASSERT_FALSE(r);
        // The path comes from the problem's subject and is put directly before the text, which is
        // why the template starts with a colon.
        EXPECT_EQ(DescribeProblem(r.problem(), Look), (dir / "x.wav").string() + text);
    }
}

// Add Files tells every refused file of a folder in one message.
TEST(PromptFiles, RefusedFilesOfAFolderInOneMessage) {
    test::TempDir dir;
    // Prompt 1 is acceptable and thirteen others are absent; neither kind may appear in the
    // message, which lists just the refused files in prompt order.
    test::WriteFile(dir / "1.wav", Header(8000, 16));
    test::WriteFile(dir / "4.wav", Header(22050, 16));
    test::WriteFile(dir / "9.wav", Header(8000, 8, 44, 2));
    const std::string folder = dir.path().string() + "/";
    const auto scan = CheckPromptFolder(folder, "Found");
    EXPECT_EQ(RefusedPromptsMessage(folder, scan, Look),
              "Refused in " + folder +
                  ":\n4.wav: 22050 Hz, 16-bit, mono\n9.wav: 8000 Hz, 8-bit, stereo\nUse Prepare.");
    // With both files replaced by good ones the message is empty, although thirteen prompts are
    // still missing.
    test::WriteFile(dir / "4.wav", Header(8000, 16));
    test::WriteFile(dir / "9.wav", Header(8000, 16));
    EXPECT_EQ(RefusedPromptsMessage(folder, CheckPromptFolder(folder, "Found"), Look), "");
}

TEST(PromptFiles, FolderOfAFileIsItsRealParent) {
    // The folder's name equals the file's name here, so the path has to be cut at its last
    // separator. Searching for the text "a.wav" would find the folder first and return "/".
    EXPECT_EQ(FolderOfFile("/a.wav/a.wav"), "/a.wav/");
    EXPECT_EQ(FolderOfFile("/x/a.wav/b/a.wav"), "/x/a.wav/b/");
    EXPECT_EQ(WithTrailingSeparator("/x"), "/x/");
    // The root already ends in a separator and must not get a second one.
    EXPECT_EQ(WithTrailingSeparator("/"), "/");
}

TEST(PromptFiles, MissingFilesMessage) {
    // The number of names picks the form: none gives an empty message, one puts the full path into
    // the first template, and several put the folder into the second, followed by the names with
    // commas and a closing exclamation mark.
    EXPECT_EQ(MissingPromptsMessage("/f/", {}, "one %s", "many %s:"), "");
    EXPECT_EQ(MissingPromptsMessage("/f/", {"16.wav"}, "one %s.", "many %s:"), "one /f/16.wav.");
    EXPECT_EQ(MissingPromptsMessage("/f/", {"3.wav", "5.wav"}, "one %s", "many %s:"),
              "many /f/: 3.wav, 5.wav!");
}

TEST(PromptFiles, FolderCheckGoesThroughSixteenNamesInOrder) {
    test::TempDir dir;
    test::WriteFile(dir / "2.wav", Header(8000, 16));
    test::WriteFile(dir / "7.wav", Header(8000, 8));
    // A leading zero makes this a different name, so the file neither fills prompt 2 nor adds a
    // seventeenth entry.
    test::WriteFile(dir / "02.wav", Header(8000, 16));
    const auto scan = CheckPromptFolder(dir.path().string() + "/", "Found");
    ASSERT_EQ(scan.size(), 16u);
    // An entry's index is its prompt number less one, whether or not the file exists: 7.wav is at
    // index 6, and the missing 1.wav still has index 0.
    EXPECT_EQ(scan[1].fileName, "2.wav");
    EXPECT_TRUE(scan[1].file);
    EXPECT_TRUE(IsRefusedPromptFile(scan[6].file.problem()));
    EXPECT_EQ(scan[0].file.problem().textNumber, kTextPromptMissing);
    EXPECT_EQ(scan[15].fileName, "16.wav");
    EXPECT_EQ(PromptFolderFiles("/f").back(), "/f/16.wav");
}

// A folder as a language of the command line: the name resolves to the
// language (any of its names), and only a folder whose 16 prompts all pass
// is taken; anything else leaves the project as it was.
TEST(PromptFiles, AFolderBecomesALanguageOnlyWhole) {
    test::TempDir dir;
    const LanguageMaps maps(ParseLanguageNames("1.English;2.Chinese;3.German"));
    const auto whole = dir / "whole";
    std::filesystem::create_directory(whole);
    for (int p = 1; p <= kPromptCount; ++p)
        test::WriteFile(whole / PromptFileName(p), Header(8000, 16));
    const auto gap = dir / "gap";
    // Copying a directory without options creates the target and copies the files directly inside
    // it, so each variant starts with all 16 good prompts and is then spoiled in one place.
    std::filesystem::copy(whole, gap);
    std::filesystem::remove(gap / "9.wav");
    const auto refused = dir / "refused";
    std::filesystem::copy(whole, refused);
    test::WriteFile(refused / "3.wav", Header(16000, 16));

    VoiceProject project;
    const Outcome<int> added = AddLanguageFolder(project, maps, "English", whole.string(), "Found");
    ASSERT_TRUE(added) << DescribeProblem(added.problem(), {});
    // The value returned is the slot the language took, 0 in an empty project.
    EXPECT_EQ(*added, 0);
    EXPECT_EQ(project.m_arrProjectLangs, std::vector<std::string>{"English"});
    EXPECT_EQ(project.m_langSlots[0].arrWavPath[15], (whole / "16.wav").string());
    EXPECT_EQ(project.m_langSlots[0].arrStateText[0], "Found");

    // The snapshot already holds English, so the comparisons below would also notice a refusal
    // that disturbed the existing language or left a partly filled slot behind.
    const VoiceProject before = project;
    // The second row names English in Chinese: the duplicate is found by language, not by
    // spelling, and the problem repeats the name as it was typed.
    const struct {
        const char* name;
        std::filesystem::path folder;
        Problem problem;
    } refusals[] = {
        {"Klingon", whole, Problem::Text(kTextUnknownLanguage, "Klingon")},
        {"英语", whole, Problem::Text(kTextLanguageTwice, "英语")},
        {"German", gap, Problem::Text(kTextPromptMissing, (gap / "9.wav").string())},
        {"German", refused,
         PromptFormatProblem((refused / "3.wav").string(),
                             ReadPromptHeaderFields(refused / "3.wav"))},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.folder.string() + " as " + r.name);
        EXPECT_EQ(AddLanguageFolder(project, maps, r.name, r.folder.string(), "Found").problem(),
                  r.problem);
        EXPECT_EQ(project, before);
    }
    // Ten languages already: no eleventh.
    VoiceProject full;
    for (int i = 0; i < kMaxLanguages; ++i)
        ASSERT_GE(full.AppendLanguage("L" + std::to_string(i)), 0);
    // The name is known and the folder is complete, so the full project is the only ground for
    // refusing.
    EXPECT_EQ(AddLanguageFolder(full, maps, "German", whole.string(), "Found").problem(),
              Problem::Text(kTextTooManyLanguages));
}

}  // namespace
}  // namespace parlo
