// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/prompt_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "base/file_io.h"
#include "support/test_support.h"

namespace parlo {
namespace {

using namespace std::string_literals;

// A canonical header with the given fields (cut to `size` bytes).
std::string Header(std::uint32_t rate, std::uint16_t bits, size_t size = 44,
                   std::uint16_t channels = 1) {
    std::string h(std::max<size_t>(size, 16), '\0');
    h.replace(0, 4, "RIFF");
    h.replace(8, 8, "WAVEfmt ");
    h.resize(size);
    if (size > 23) h[22] = static_cast<char>(channels);
    for (int i = 0; i < 4; ++i) h[24 + i] = static_cast<char>((rate >> (8 * i)) & 0xFF);
    if (size > 35) {
        h[34] = static_cast<char>(bits & 0xFF);
        h[35] = static_cast<char>(bits >> 8);
    }
    return h;
}

// A FIFO or a folder named like a prompt is never opened for reading (a
// FIFO would block); it cannot be assigned, and the reason says why.
TEST(PromptFiles, WhatIsNoFileIsUnopenableWithItsReason) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "1.wav").c_str(), 0644), 0);
    std::filesystem::create_directory(dir / "2.wav");
    for (const char* name : {"1.wav", "2.wav"}) {
        SCOPED_TRACE(name);
        const PromptFileResult r = InspectPromptFile(dir / name, "Found", "Missing");
        EXPECT_EQ(r.check, PromptFileCheck::Unopenable);
        EXPECT_EQ(r.reason, kNotRegularFile);
    }
    EXPECT_EQ(InspectPromptFile(dir / "3.wav", "Found", "Missing").reason, "");
    const auto scan = ScanPromptFolder(dir.path().string() + "/", "Found");
    EXPECT_EQ(scan[0].result.check, PromptFileCheck::Unopenable);
    EXPECT_EQ(scan[1].result.check, PromptFileCheck::Unopenable);
}

TEST(PromptFiles, HeaderCheckOnAssignment) {
    test::TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        PromptFileCheck check;
    };
    const Case cases[] = {
        {"ok.wav", Header(8000, 16, 500), PromptFileCheck::Accepted},
        {"rate.wav", Header(16000, 16), PromptFileCheck::Refused},
        {"bits.wav", Header(8000, 8), PromptFileCheck::Refused},
        {"short.wav", Header(8000, 16, 35), PromptFileCheck::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteFile(dir / c.name, c.bytes);
        const PromptFileResult r = InspectPromptFile(dir / c.name, "Found", "Missing");
        EXPECT_EQ(r.check, c.check);
        if (c.check == PromptFileCheck::Accepted) {
            EXPECT_EQ(r.texts, (PromptFileTexts{(dir / c.name).string(), "500bytes", "Found"}));
        }
    }
    EXPECT_EQ(InspectPromptFile(dir / "none.wav", "F", "M").check, PromptFileCheck::Unopenable);
    EXPECT_EQ(InspectPromptFile(dir / "ok.wav", "F", "M").problem, Problem{});
    EXPECT_EQ(InspectPromptFile(dir.path(), "F", "M").check, PromptFileCheck::Unopenable);
}

std::string Look(int number) {
    switch (number) {
        case 8540:
            return ": is %s; use Prepare.";
        case 8541:
            return "not a WAV file";
        case 8542:
            return "%s Hz";
        case 8543:
            return "%s-bit";
        case 8544:
            return "mono";
        case 8545:
            return "stereo";
        case 8546:
            return "%s channels";
        case 8652:
            return "a WAV file with its format chunk later";
        case 8549:
            return "Refused in %s:";
        case 8550:
            return "Use Prepare.";
    }
    return "?";
}

// A refused file is named with what it is, so the user knows what to change.
TEST(PromptFiles, ARefusedFileSaysWhatItIs) {
    test::TempDir dir;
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
        const PromptFileResult r = InspectPromptFile(dir / "x.wav", "F", "M");
        ASSERT_EQ(r.check, PromptFileCheck::Refused);
        EXPECT_EQ(DescribeProblem(r.problem, Look), (dir / "x.wav").string() + text);
    }
}

// Add Files tells every refused file of a folder in one message.
TEST(PromptFiles, RefusedFilesOfAFolderInOneMessage) {
    test::TempDir dir;
    test::WriteFile(dir / "1.wav", Header(8000, 16));
    test::WriteFile(dir / "4.wav", Header(22050, 16));
    test::WriteFile(dir / "9.wav", Header(8000, 8, 44, 2));
    const std::string folder = dir.path().string() + "/";
    const auto scan = ScanPromptFolder(folder, "Found");
    EXPECT_EQ(RefusedPromptsMessage(folder, scan, Look),
              "Refused in " + folder +
                  ":\n4.wav: 22050 Hz, 16-bit, mono\n9.wav: 8000 Hz, 8-bit, stereo\nUse Prepare.");
    test::WriteFile(dir / "4.wav", Header(8000, 16));
    test::WriteFile(dir / "9.wav", Header(8000, 16));
    EXPECT_EQ(RefusedPromptsMessage(folder, ScanPromptFolder(folder, "Found"), Look), "");
}

TEST(PromptFiles, FolderOfAFileIsItsRealParent) {
    EXPECT_EQ(FolderOfFile("/a.wav/a.wav"), "/a.wav/");
    EXPECT_EQ(FolderOfFile("/x/a.wav/b/a.wav"), "/x/a.wav/b/");
    EXPECT_EQ(WithTrailingSeparator("/x"), "/x/");
    EXPECT_EQ(WithTrailingSeparator("/"), "/");
}

TEST(PromptFiles, MissingFilesMessage) {
    EXPECT_EQ(MissingPromptsMessage("/f/", {}, "one %s", "many %s:"), "");
    EXPECT_EQ(MissingPromptsMessage("/f/", {"16.wav"}, "one %s.", "many %s:"), "one /f/16.wav.");
    EXPECT_EQ(MissingPromptsMessage("/f/", {"3.wav", "5.wav"}, "one %s", "many %s:"),
              "many /f/: 3.wav, 5.wav!");
}

TEST(PromptFiles, ScanGoesThroughSixteenNamesInOrder) {
    test::TempDir dir;
    test::WriteFile(dir / "2.wav", Header(8000, 16));
    test::WriteFile(dir / "7.wav", Header(8000, 8));
    test::WriteFile(dir / "02.wav", Header(8000, 16));
    const auto scan = ScanPromptFolder(dir.path().string() + "/", "Found");
    ASSERT_EQ(scan.size(), 16u);
    EXPECT_EQ(scan[1].fileName, "2.wav");
    EXPECT_EQ(scan[1].result.check, PromptFileCheck::Accepted);
    EXPECT_EQ(scan[6].result.check, PromptFileCheck::Refused);
    EXPECT_EQ(scan[0].result.check, PromptFileCheck::Unopenable);
    EXPECT_EQ(scan[15].fileName, "16.wav");
}

}  // namespace
}  // namespace parlo
