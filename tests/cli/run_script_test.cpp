// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace parlo {
namespace {

namespace fs = std::filesystem;

// What a newcomer on a machine without a desktop sees: scripts/run.sh runs
// the demo in the terminal against a virtual radio and leaves no radio behind.
TEST(RunScript, WithoutDisplayRunsTheDemoInTheTerminal) {
    if (!fs::exists(test::BinDir() / "parlo-vradio"))
        GTEST_SKIP() << "no parlo-vradio in this build";
    test::TempDir tmp;
    auto run = test::RunCommand(
        "env -u DISPLAY -u WAYLAND_DISPLAY PARLO_NO_BUILD=1 TMPDIR=" + tmp.path().string() +
        " PARLO_BIN_DIR=" + test::BinDir().string() + " " +
        (test::SourceDir() / "scripts" / "run.sh").string() + " </dev/null");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.rfind("run: no display found", 0), 0u) << run.output;
    EXPECT_NE(run.output.find("matches the one written, and so do all 32 prompts"),
              std::string::npos)
        << run.output;

    const std::string marker = "Demo files go to ";
    const size_t at = run.output.find(marker);
    ASSERT_NE(at, std::string::npos) << run.output;
    const size_t from = at + marker.size();
    const fs::path demo = run.output.substr(from, run.output.find('\n', from) - from);
    EXPECT_EQ(demo.parent_path(), tmp.path());
    for (const char* file : {"package.bin", "image.bin", "radio-flash.bin"}) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(fs::is_regular_file(demo / file));
    }
    EXPECT_EQ(fs::file_size(demo / "image.bin"), 921600u);
    // The virtual radio was stopped and its device folder removed.
    EXPECT_FALSE(fs::exists(demo / "dev"));
}

// On a desktop, `scripts/run.sh --demo` opens the window with the demo project
// loaded and a virtual radio on USB1. A stand-in for the window records what
// it was started with.
TEST(RunScript, DemoOpensTheWindowWithTheDemoProject) {
    if (!fs::exists(test::BinDir() / "parlo-vradio"))
        GTEST_SKIP() << "no parlo-vradio in this build";
    test::TempDir tmp;
    const fs::path bin = tmp / "bin";
    fs::create_directories(bin);
    fs::create_symlink(test::BinDir() / "parlo-vradio", bin / "parlo-vradio");
    test::WriteFile(bin / "parlo",
                    "#!/bin/sh\nprintf '%s\\n' \"$@\" >\"" + (tmp / "args").string() +
                        "\"\nls \"$PARLO_DEVICE_DIR\" >\"" + (tmp / "devices").string() + "\"\n");
    fs::permissions(bin / "parlo", fs::perms::owner_all);
    auto run = test::RunCommand("DISPLAY=:99 PARLO_NO_BUILD=1 TMPDIR=" + tmp.path().string() +
                                " PARLO_BIN_DIR=" + bin.string() + " " +
                                (test::SourceDir() / "scripts" / "run.sh").string() +
                                " --demo </dev/null");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(test::ReadFile(tmp / "args"),
              (test::SourceDir() / "examples" / "demo" / "demo.ipc").string() + "\n");
    EXPECT_EQ(test::ReadFile(tmp / "devices"), "ttyACM1\n");
}

}  // namespace
}  // namespace parlo
