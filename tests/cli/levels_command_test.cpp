// SPDX-License-Identifier: GPL-3.0-or-later
// The prompts' levels in `inspect`, the warnings of `convert`, and `say`.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "support/test_support.h"
#include "support/wav_fixture.h"

namespace parlo {
namespace {

namespace fs = std::filesystem;
using namespace parlo::test;

using test::Contains;

// A prompt of 0.25 s: a tone at half scale, or, clipped, a square wave at
// full scale.
std::string Prompt(bool clipped) {
    // 2000 samples at 8000 per second make the 0.25 s that inspect must report. A 1000 Hz tone has
    // 8 samples to a period, so the prompt holds 250 whole periods and its peaks fall on samples.
    std::string audio;
    for (int i = 0; i < 2000; ++i) {
        const double tone = std::sin(2 * 3.14159265358979 * 1000 * i / 8000.0);
        // The square wave has nothing but full-scale samples, so its RMS equals its peak and both
        // show as 0.0 dBFS.
        const double v = clipped ? (tone >= 0 ? 32767 : -32768) : 16384 * tone;
        // The value goes through int16_t first, because converting a negative double straight to
        // an unsigned type is undefined.
        audio += U16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    return CanonicalWav(audio);
}

// A folder of 16 prompts of which prompt 5 is clipped.
fs::path PromptFolder(const TempDir& dir) {
    // The files are named 1.wav to 16.wav after their prompt numbers. The returned path is good
    // for as long as the caller's TempDir exists.
    fs::create_directories(dir / "English");
    for (int p = 1; p <= 16; ++p)
        WriteFile(dir / "English" / (std::to_string(p) + ".wav"), Prompt(p == 5));
    return dir / "English";
}

TEST(LevelsCommands, InspectShowsEveryPromptsLevelsInEveryKindOfInput) {
    TempDir dir;
    const fs::path folder = PromptFolder(dir);
    auto convert =
        RunCli("convert --language English=" + folder.string() + " -o " + (dir / "p.bin").string());
    ASSERT_EQ(convert.status, 0) << convert.output;
    // The warning names the file and does not stop the package.
    EXPECT_TRUE(Contains(convert.output, (folder / "5.wav").string() + ": clipped"))
        << convert.output;
    // A prompt at half scale must bring no warning; the fragment would match 14.wav as well as
    // 4.wav.
    EXPECT_FALSE(Contains(convert.output, "4.wav: clipped"));

    // The package comes from the convert above, so equal figures for all three inputs also show
    // that packing kept the prompt's length and levels.
    for (const fs::path& input : {folder, dir / "p.bin", folder / "5.wav"}) {
        SCOPED_TRACE(input);
        auto text = RunCli("inspect " + input.string());
        ASSERT_EQ(text.status, 0) << text.output;
        EXPECT_TRUE(Contains(text.output, "0.25 s, peak 0.0 dBFS, RMS 0.0 dBFS")) << text.output;
        EXPECT_TRUE(Contains(text.output, "[clipped]"));
        auto json = RunCli("inspect --json " + input.string());
        ASSERT_EQ(json.status, 0) << json.output;
        EXPECT_TRUE(Contains(json.output, "\"duration\":0.250,\"peakDbfs\":")) << json.output;
        EXPECT_TRUE(Contains(json.output, "\"warnings\":[\"clipped\"]"));
    }
    // Skipped after an earlier failure, which would make this result hard to interpret.
    if (!HasFailure()) {
        // Half scale is 20·log10(16384/32768) = -6.0 dBFS, and the RMS of a sine lies 3.0 dB below
        // its peak, which gives -9.0.
        auto tone = RunCli("inspect " + (folder / "1.wav").string());
        EXPECT_TRUE(Contains(tone.output, "peak -6.0 dBFS, RMS -9.0 dBFS")) << tone.output;
    }
}

TEST(LevelsCommands, SayMakesSixteenPromptsAndRefusesABadTextFile) {
    TempDir dir;
    std::string lines;
    for (int i = 1; i <= 16; ++i) lines += "Prompt number " + std::to_string(i) + "\n";
    WriteFile(dir / "texts.txt", lines);
    auto say = RunCli("say --language English --texts " + (dir / "texts.txt").string() + " -o " +
                      (dir / "out").string());
    ASSERT_EQ(say.status, 0) << say.output;
    // Status 0 does not show that the files hold sound, so the spoken prompts are inspected too.
    auto inspect = RunCli("inspect " + (dir / "out").string());
    EXPECT_FALSE(Contains(inspect.output, "(none)")) << inspect.output;
    EXPECT_FALSE(Contains(inspect.output, "near-silent"));
    EXPECT_FALSE(Contains(inspect.output, "silent,"));

    // A line far longer than a prompt is refused by its length, before it is
    // spoken; no temporary file is ever made (TMPDIR naming a file would
    // stop any attempt).
    std::string huge;
    for (int i = 0; i < 12000; ++i) huge += "word ";
    WriteFile(dir / "long.txt",
              "one\ntwo\n" + huge + "\n" + lines.substr(lines.find("Prompt number 4")));
    WriteFile(dir / "tmpfile", "");
    auto longLine = RunCli("say --language English --texts " + (dir / "long.txt").string() +
                           " -o " + (dir / "out4").string());
    EXPECT_EQ(longLine.status, 1);
    EXPECT_TRUE(Contains(longLine.output,
                         (dir / "long.txt").string() + ":3: this line is too long for a prompt"))
        << longLine.output;
    // The refusal comes before any output is made, so not even the folder exists.
    EXPECT_FALSE(fs::exists(dir / "out4"));
    // The texts are the good ones here, run through RunCommand so that TMPDIR can be set in front
    // of the program.
    auto noTemporary =
        RunCommand("TMPDIR='" + (dir / "tmpfile").string() + "' " +
                   (BinDir() / "parlo-cli").string() + " say --language English --texts " +
                   (dir / "texts.txt").string() + " -o " + (dir / "out5").string());
    EXPECT_EQ(noTemporary.status, 0) << noTemporary.output;
    EXPECT_TRUE(fs::exists(dir / "out5" / "16.wav"));

    // Two lines where 16 are needed: the fault concerns the whole file, so the message gives its
    // path without a line number.
    WriteFile(dir / "short.txt", "one\ntwo\n");
    auto bad = RunCli("say --language English --texts " + (dir / "short.txt").string() + " -o " +
                      (dir / "out2").string());
    EXPECT_EQ(bad.status, 1);
    EXPECT_TRUE(Contains(bad.output, (dir / "short.txt").string() + ": the text file must hold 16"))
        << bad.output;
    EXPECT_FALSE(fs::exists(dir / "out2"));
    // The text file is a good one, which leaves the language as the sole reason to fail, and the
    // message must name it.
    auto unknown = RunCli("say --language Klingon --texts " + (dir / "texts.txt").string() +
                          " -o " + (dir / "out3").string());
    EXPECT_EQ(unknown.status, 1);
    EXPECT_TRUE(Contains(unknown.output, "Klingon")) << unknown.output;
}

}  // namespace
}  // namespace parlo
