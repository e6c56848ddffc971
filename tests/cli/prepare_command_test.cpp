// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sndfile.h>

#include <string>

#include "support/audio_fixture.h"
#include "support/test_support.h"

namespace parlo {
namespace {

namespace fs = std::filesystem;
using test::RunCli;

// Small audio files are written to a temporary folder, `prepare` is run on them, and the tests
// check exit status, messages and the files left behind. Several inputs become numbered prompts in
// the order of the arguments, while a single input keeps its own name. One test passes the result
// on to `convert`, so the prepared files must suit the next command as well. The failure tests
// insist that a refused run creates nothing, and the last one holds `prepare` and `say` to the
// same rule about existing files.
TEST(PrepareCommand, WritesNumberedPromptsAndNamesThem) {
    test::TempDir dir;
    ASSERT_TRUE(test::WriteAudioFile(
        dir / "hello.flac", {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 0.5, {{{440, 0.5}}}}));
    ASSERT_TRUE(test::WriteAudioFile(
        dir / "bye.wav",
        {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 0.5, {{{440, 0.5}}, {{440, 0.5}}}}));
    // The arguments' order sets the numbers: hello.flac becomes 1.wav and bye.wav becomes 2.wav.
    auto run =
        RunCli("prepare " + (dir / "hello.flac").string() + " " + (dir / "bye.wav").string() +
               " -o " + (dir / "out").string() + " --normalize");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("hello.flac -> " + (dir / "out" / "1.wav").string() + " (0.50 s)"),
              std::string::npos)
        << run.output;
    EXPECT_TRUE(fs::exists(dir / "out" / "2.wav"));

    // One file keeps its name.
    run = RunCli("prepare " + (dir / "hello.flac").string() + " -o " + (dir / "one").string());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(fs::exists(dir / "one" / "hello.wav"));
}

// Sixteen prompts made from a 44.1 kHz stereo file are a language that
// convert takes into a package.
TEST(PrepareCommand, PreparedPromptsConvertIntoAPackage) {
    test::TempDir dir;
    ASSERT_TRUE(test::WriteAudioFile(
        dir / "cd.wav",
        {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 0.3, {{{440, 0.5}}, {{660, 0.5}}}}));
    std::string inputs;
    // One recording named sixteen times still gives sixteen separate prompts, because the numbers
    // come from the position and not from the input's name.
    for (int i = 0; i < 16; ++i) inputs += (dir / "cd.wav").string() + " ";
    auto run = RunCli("prepare " + inputs + "-o " + (dir / "English").string());
    // The folder is the input of the next command, so there is no use in going on if this failed.
    ASSERT_EQ(run.status, 0) << run.output;
    run = RunCli("convert --language English=" + (dir / "English").string() + " -o " +
                 (dir / "pkg.bin").string());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(fs::is_regular_file(dir / "pkg.bin"));
}

TEST(PrepareCommand, BadInputFailsWithTheFileNameAndWritesNothing) {
    test::TempDir dir;
    // The name claims an audio format but the content is plain text, so the failure has to come
    // from decoding.
    test::WriteFile(dir / "junk.ogg", "not audio");
    auto run = RunCli("prepare " + (dir / "junk.ogg").string() + " -o " + (dir / "out").string());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find((dir / "junk.ogg").string() + ": could not be decoded as audio."),
              std::string::npos)
        << run.output;
    // Not even the output folder may be left behind.
    EXPECT_FALSE(fs::exists(dir / "out"));

    // A wrong command line exits with 2, while input that cannot be used exits with 1 as above.
    // The missing -o is reported as the former although the file is bad too.
    EXPECT_EQ(RunCli("prepare " + (dir / "junk.ogg").string()).status, 2);  // no -o
    auto help = RunCli("prepare --help");
    EXPECT_NE(help.output.find("1.wav, 2.wav"), std::string::npos) << help.output;
}

// prepare and say write into a folder the user names: files there holding
// other audio are listed and kept unless --force is given; files that
// already hold the same audio are no obstacle.
TEST(PrepareCommand, FilesHoldingOtherAudioAreReplacedOnlyWithForce) {
    test::TempDir dir;
    ASSERT_TRUE(test::WriteAudioFile(
        dir / "hello.flac", {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 0.5, {{{440, 0.5}}}}));
    std::string lines;
    for (int i = 1; i <= 16; ++i) lines += "Prompt " + std::to_string(i) + "\n";
    test::WriteFile(dir / "texts.txt", lines);
    const std::string hello = (dir / "hello.flac").string();
    // The arguments end in "-o ", so the test can append the folder and, after it, --force.
    struct Case {
        const char* name;
        std::string args;  // the output folder follows
    };
    // `prepare` gets the same input twice so that it has a second output, 2.wav, which the checks
    // below need.
    const Case cases[] = {
        {"prepare", "prepare " + hello + " " + hello + " -o "},
        {"say", "say --language English --texts " + (dir / "texts.txt").string() + " -o "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = dir / c.name;
        fs::create_directories(out);
        // Only 1.wav is in the way; the other output names are free.
        test::WriteFile(out / "1.wav", "the user's own recording");

        auto run = RunCli(c.args + out.string());
        EXPECT_EQ(run.status, 1) << run.output;
        for (const std::string& part :
             {out.string() + ": already holds prompt files that differ",
              "  " + (out / "1.wav").string() + "\n", std::string("Nothing was written."),
              std::string("Give --force to replace them.")})
            EXPECT_NE(run.output.find(part), std::string::npos) << part << "\n" << run.output;
        EXPECT_EQ(test::ReadFile(out / "1.wav"), "the user's own recording");
        // 2.wav had no conflict and is still missing, so the check covers all outputs before the
        // first one is written.
        EXPECT_FALSE(fs::exists(out / "2.wav"));

        run = RunCli(c.args + out.string() + " --force");
        EXPECT_EQ(run.status, 0) << run.output;
        // The content must have changed; success alone would not show that --force replaced the
        // file.
        EXPECT_NE(test::ReadFile(out / "1.wav"), "the user's own recording");
        EXPECT_TRUE(fs::exists(out / "2.wav"));
        // The same audio again is in nobody's way.
        run = RunCli(c.args + out.string());
        // This run has no --force and relies on the command making the same audio from the same
        // input each time.
        EXPECT_EQ(run.status, 0) << run.output;
    }
}

}  // namespace
}  // namespace parlo
