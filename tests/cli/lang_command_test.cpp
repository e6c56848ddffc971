// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "cli/caption_check.h"
#include "support/test_support.h"

namespace parlo {
namespace {

namespace fs = std::filesystem;

// parlo-cli, with the window program it runs to measure captions on Qt's
// offscreen platform, whatever display the tests have.
test::CommandResult RunCliOffscreen(const std::string& args) {
    // The variable stands before the command, so parlo-cli gets it and passes it on to the window
    // program it starts. Stderr joins stdout, which lets the tests look for warnings and report
    // lines in one string.
    return test::RunCommand("QT_QPA_PLATFORM=offscreen " + (test::BinDir() / "parlo-cli").string() +
                            " " + args + " 2>&1");
}

TEST(LangCommand, ShippedFilesAreCompleteAndClean) {
    for (const char* file : {"VRL_S.lng", "Chinese.lng"}) {
        SCOPED_TRACE(file);
        auto run = RunCliOffscreen("lang --file " + (test::SourceDir() / "lang" / file).string());
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("texts present\n"), std::string::npos) << run.output;
        // No warning either: every caption fits the window.
        EXPECT_EQ(run.output.find("warning"), std::string::npos) << run.output;
        // A note appears where the captions could not be measured. Without this check, the absence
        // of warnings would say nothing about whether they fit.
        EXPECT_EQ(run.output.find("note:"), std::string::npos) << run.output;
    }
    // With no --file the command picks a language file itself and names the language it settled
    // on.
    auto chosen = RunCliOffscreen("lang");
    EXPECT_EQ(chosen.status, 0) << chosen.output;
    EXPECT_NE(chosen.output.find("Language: English"), std::string::npos);
}

TEST(LangCommand, ReportsMissingTextsAndFails) {
    test::TempDir dir;
    // In S0108411 the last four digits are the number of the text, 8411. The file has no other
    // text, and 8400 stands for the missing ones below.
    test::WriteFile(dir / "x.lng", "[Setting]\nLanguage=Test\nS0108411=only one\n");
    auto run = RunCliOffscreen("lang --file " + (dir / "x.lng").string());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("missing language text 8400 (key S0108400)"), std::string::npos);
    // A missing text is reported as its number followed by "(key", so this fragment must not turn
    // up for the one text the file does hold.
    EXPECT_EQ(run.output.find("8411 (key"), std::string::npos);

    // Asking for a single text leaves out the completeness check: the same incomplete file now
    // gives status 0 and nothing but the text and a newline.
    auto one = RunCliOffscreen("lang --file " + (dir / "x.lng").string() + " --text 8411");
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(one.output, "only one\n");
}

// Changes the first match and leaves later ones alone. If `from` is not in the text, the test
// fails but the text comes back unchanged, because replace() at npos would throw. EXPECT is used
// since ASSERT cannot leave a function that returns a value.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The English file with one thing changed, as a translator might.
struct FileCase {
    const char* what;
    // Gets its own copy of the whole file, so no case can alter the text the next one starts from.
    std::function<std::string(std::string)> change;
    std::string reported;  // a line of the report
    // 1 where the change counts as an error, 0 where it brings a warning or no complaint at all.
    int status;
};

TEST(LangCommand, ChecksPlaceholdersKeysAndLinesAgainstTheReference) {
    const std::string english = test::ReadFile(test::SourceDir() / "lang" / "VRL_S.lng");
    // A line appended to the file is line `next`.
    const std::string next =
        "line " + std::to_string(std::count(english.begin(), english.end(), '\n') + 1) + ": ";
    const FileCase cases[] = {
        {"a %s left out",
         [](std::string t) { return Replace(t, "The file %s was not found.", "Not found."); },
         "S0108457 has %s 0 time(s), the reference text (VRL_S.lng) 1", 1},
        {"a %s doubled",
         [](std::string t) {
             // Two against the reference's one: placeholders are counted, so merely having one is
             // not enough.
             return Replace(t, "The file %s was not found.", "The file %s (%s) was not found.");
         },
         "S0108457 has %s 2 time(s), the reference text (VRL_S.lng) 1", 1},
        {"its name missing from its list",
         [](std::string t) { return Replace(t, "LanguageList=English,", "LanguageList=Dutch,"); },
         "its Language is not in its LanguageList, so it cannot be chosen", 1},
        {"a key no text has", [](std::string t) { return t + "S0109999=Spare\n"; },
         "warning: " + next + "no text has the key S0109999; it is not used", 0},
        {"a line that is no key=value", [](std::string t) { return t + "Read the radio\n"; },
         "warning: " + next + "not a key=value line, a [section] or a ; comment: Read the radio",
         0},
        {"a key given twice", [](std::string t) { return t + "S0208416=Again\n"; },
         "warning: " + next + "S0208416 is given again; the one on line ", 0},
        {"a section that is not read", [](std::string t) { return t + "[Settings]\nS0108411=x\n"; },
         "S0108411 is in section [Settings], which is not read", 0},
        {"a section header without ]", [](std::string t) { return t + "[Extra\n"; },
         "warning: " + next + "the section header has no ']': [Extra", 0},
        {"a % that is no placeholder",
         [](std::string t) {
             // The key is part of the search, which ties the change to this text even if another
             // text had the same words.
             return Replace(t, "S0108407=The voice package was saved.", "S0108407=100% saved.");
         },
         "S0108407 has a % that is shown as it is", 0},
        {"a disable flag of a control", [](std::string t) { return "S0008418=1\n" + t; },
         "texts present\n", 0},
        {"a disable flag of no control", [](std::string t) { return "S0009999=1\n" + t; },
         "warning: line 1: no text has the key S0009999", 0},
    };
    test::TempDir dir;
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteFile(dir / "Test.lng", c.change(english));
        const auto run = RunCliOffscreen("lang --file " + (dir / "Test.lng").string());
        EXPECT_EQ(run.status, c.status) << run.output;
        // The report can hold further lines, so it is searched for this one and not compared as a
        // whole.
        EXPECT_NE(run.output.find(c.reported), std::string::npos) << run.output;
    }
}

// The window widens a control for a long caption, so the measurement finds
// nothing cut off.
TEST(LangCommand, ReportsCaptionsTheWindowWouldCutOff) {
    test::TempDir dir;
    const std::string english = test::ReadFile(test::SourceDir() / "lang" / "VRL_S.lng");
    // The newline in the search marks the end of the value, so a longer caption that merely begins
    // with "&Read" is not matched.
    test::WriteFile(dir / "Long.lng",
                    Replace(english, "S0208416=&Read\n", "S0208416=&Read the whole radio now\n"));
    const auto run = RunCliOffscreen("lang --file " + (dir / "Long.lng").string());
    // Without the window program there is nothing to measure with. The command must then say so,
    // and a missing note still fails the test although it goes on to skip.
    if (!fs::exists(test::BinDir() / "parlo")) {
        EXPECT_NE(run.output.find("note: the captions were not measured"), std::string::npos);
        GTEST_SKIP() << "the window program is not built";
    }
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("is cut off in the window"), std::string::npos) << run.output;
}

TEST(LangCommand, SaysWhyCaptionsWereNotMeasured) {
    test::TempDir dir;
    // Its message goes to stderr, and the note is expected to carry it after the program's name.
    test::WriteFile(dir / "refuses", "#!/bin/sh\necho 'no fonts here' >&2\nexit 1\n");
    // With exec, sleep takes over the shell's own process, so ending that one process leaves no
    // sleep running on.
    test::WriteFile(dir / "hangs", "#!/bin/sh\nexec sleep 30\n");
    // Without the execute permission neither script could start, and the cases would not reach the
    // refusal or the time limit.
    fs::permissions(dir / "refuses", fs::perms::owner_all);
    fs::permissions(dir / "hangs", fs::perms::owner_all);
    struct Case {
        fs::path program;
        const char* note;
    };
    for (const Case& c :
         {Case{dir / "absent", "is not installed"}, Case{dir / "refuses", "refuses: no fonts here"},
          Case{dir / "hangs", "it did not finish within 1 s"}}) {
        SCOPED_TRACE(c.program.filename().string());
        // The limit of 300 ms ends the wait long before the 30 s sleep does, and the note gives it
        // as 1 s, not 0 s. x.lng is never created, as none of these programs reads it.
        const cli::CaptionCheck check = cli::MeasureCaptions(dir / "x.lng", c.program, 300);
        // An empty list alone does not mean that the captions fit; the note is what tells a failed
        // measurement from a good one.
        EXPECT_TRUE(check.clipped.empty());
        EXPECT_NE(check.note.find(c.note), std::string::npos) << check.note;
    }
}

// A translator's file in the user's data folder is found without writing
// to the program's folder, and takes the place of an installed file of the
// same name.
TEST(LangCommand, FindsLanguageFilesInTheUsersDataFolder) {
    test::TempDir data;
    fs::create_directories(data / "parlo");
    const std::string english = test::ReadFile(test::SourceDir() / "lang" / "VRL_S.lng");
    // The changed text serves as a mark: seeing it in the output proves which file was read.
    test::WriteFile(data / "parlo" / "Mine.lng",
                    Replace(english, "S0108411=No connection", "S0108411=Mine: no connection"));
    // XDG_DATA_HOME points to the temporary folder, which keeps the tester's own language files
    // out of the result.
    const std::string env =
        "QT_QPA_PLATFORM=offscreen XDG_DATA_HOME='" + data.path().string() + "' ";
    const auto text =
        test::RunCommand(env + (test::BinDir() / "parlo-cli").string() + " lang --text 8411 2>&1");
    // rfind from position 0 tests how the output starts and lets anything follow the text.
    EXPECT_EQ(text.output.rfind("Mine: no connection", 0), 0u) << text.output;
    const auto chosen =
        test::RunCommand(env + (test::BinDir() / "parlo-cli").string() + " lang 2>&1");
    EXPECT_NE(chosen.output.find("Language file: " + (data / "parlo" / "Mine.lng").string()),
              std::string::npos)
        << chosen.output;
}

// Status 2 is for a command line that makes no sense, with no command or an unknown one; a
// well-formed command whose file cannot be read gives 1.
TEST(Cli, VersionUsageAndErrors) {
    EXPECT_EQ(RunCliOffscreen("--version").output, "parlo-cli 1.0.3.3 (V1.00.03.003)\n");
    EXPECT_EQ(RunCliOffscreen("").status, 2);
    EXPECT_EQ(RunCliOffscreen("no-such-command").status, 2);
    EXPECT_EQ(RunCliOffscreen("lang --file /nonexistent.lng").status, 1);
}

}  // namespace
}  // namespace parlo
