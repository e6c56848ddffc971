// SPDX-License-Identifier: GPL-3.0-or-later
// What the three programs have in common on the command line: the version
// line, the help, the exit code 2 and the hint after a wrong command line,
// and parlo-cli's help for its commands and its guess at a misspelt one.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace parlo {
namespace {

namespace fs = std::filesystem;

// Runs a program of build/bin with no display, so that the window program
// shows that it needs none for what it is asked. `streams` picks what is
// collected: "2>&1" both, "2>/dev/null" the standard output alone, "2>&1
// >/dev/null" the standard error alone.
test::CommandResult RunProgram(const std::string& program, const std::string& args,
                               const std::string& streams = "2>&1") {
    return test::RunCommand("{ env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                            (test::BinDir() / program).string() + " " + args + " " + streams +
                            "; } </dev/null");
}

bool HasWindowProgram() {
    return fs::exists(test::BinDir() / "parlo");
}

const char* const kPrograms[] = {"parlo", "parlo-cli", "parlo-vradio"};

TEST(CommandLine, VersionNamesTheProgramAndBothVersionsInEveryProgram) {
    for (const char* program : kPrograms) {
        SCOPED_TRACE(program);
        if (std::string(program) == "parlo" && !HasWindowProgram()) continue;
        for (const char* flag : {"--version", "-V"}) {
            const auto run = RunProgram(program, flag);
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.output, std::string(program) + " 1.0.3.3 (V1.00.03.003)\n");
        }
    }
}

TEST(CommandLine, HelpAnswersOnTheTerminalWithoutADisplay) {
    for (const char* program : kPrograms) {
        SCOPED_TRACE(program);
        if (std::string(program) == "parlo" && !HasWindowProgram()) continue;
        const auto run = RunProgram(program, "--help", "2>/dev/null");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.output.rfind("Usage: " + std::string(program) + " ", 0), 0u) << run.output;
        EXPECT_NE(run.output.find("Exit codes: 0 "), std::string::npos) << run.output;
    }
}

struct UsageCase {
    const char* program;
    const char* args;
    const char* says;  // on stderr, before the hint
};

// Every wrong command line ends with 2, says what is wrong on stderr, and
// points to the help of the command it concerns.
TEST(CommandLine, AWrongCommandLineExitsWithTwoAndPointsToTheHelp) {
    const UsageCase cases[] = {
        {"parlo", "--bogus", "parlo: unknown option '--bogus'"},
        {"parlo-vradio", "", "parlo-vradio: --flash is required"},
        {"parlo-vradio", "--flash f.bin --bogus", "not expected: --bogus"},
        {"parlo-vradio", "--flash f.bin --port-number 999", "--port-number"},
        {"parlo-vradio", "--flash f.bin --link-speed slow", "--link-speed"},
        {"parlo-vradio", "--flash f.bin --fail status:erase", "--fail: status:erase: expected"},
        {"parlo-cli", "", "parlo-cli: a command is required"},
        {"parlo-cli", "--bogus ports", "not expected: --bogus"},
        {"parlo-cli", "covnert", "parlo-cli: 'covnert' is not a command. Did you mean 'convert'?"},
        {"parlo-cli", "--trace t.txt wirte", "'wirte' is not a command. Did you mean 'write'?"},
        {"parlo-cli", "frobnicate", "parlo-cli: 'frobnicate' is not a command\n"},
        {"parlo-cli", "convert x.ipc", "parlo-cli convert: --output is required"},
        {"parlo-cli", "help covnert", "parlo-cli help: 'covnert' is not a command. Did you mean"},
    };
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.args);
        if (std::string(c.program) == "parlo" && !HasWindowProgram()) continue;
        const auto run = RunProgram(c.program, c.args, "2>&1 >/dev/null");
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        const std::string command = run.output.substr(0, run.output.find(':'));
        EXPECT_NE(run.output.find("Try '" + command + " --help' for more information.\n"),
                  std::string::npos)
            << run.output;
    }
}

// Qt takes its own options; what is left and looks like an option is
// refused, before any window opens.
TEST(CommandLine, TheWindowRefusesAnOptionQtDoesNotKnowEither) {
    if (!HasWindowProgram()) GTEST_SKIP() << "the window program is not built";
    const auto run =
        test::RunCommand("QT_QPA_PLATFORM=offscreen " + (test::BinDir() / "parlo").string() +
                         " -reverse -nosuchoption 2>&1 </dev/null");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("parlo: unknown option '-nosuchoption'"), std::string::npos)
        << run.output;
}

TEST(CommandLine, HelpCommandShowsTheHelpOfACommandOrOfTheProgram) {
    const auto convert = RunProgram("parlo-cli", "help convert", "2>/dev/null");
    EXPECT_EQ(convert.status, 0);
    EXPECT_EQ(convert.output, RunProgram("parlo-cli", "convert --help", "2>/dev/null").output);
    EXPECT_EQ(convert.output.rfind("Usage: parlo-cli convert [OPTIONS] -o FILE [PROJECT]\n", 0), 0u)
        << convert.output;

    const auto program = RunProgram("parlo-cli", "help", "2>/dev/null");
    EXPECT_EQ(program.status, 0);
    EXPECT_EQ(program.output, RunProgram("parlo-cli", "--help", "2>/dev/null").output);
}

}  // namespace
}  // namespace parlo
