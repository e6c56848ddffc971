// SPDX-License-Identifier: GPL-3.0-or-later
// The help of the three programs: filled to the terminal's width (80 columns
// when it goes elsewhere), every command's help ending with its exit codes,
// arguments named in one style, and the guess at a misspelt command.

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "app/window_command_line.h"
#include "cli/cli.h"
#include "cmdline/command_line.h"
#include "cmdline/command_model.h"
#include "cmdline/help_formatter.h"
#include "cmdline/text_layout.h"
#include "support/test_support.h"
#include "vradio/command_line.h"

namespace parlo {
namespace {

using cmdline::CommandModel;
using cmdline::OptionModel;

// The three command lines as the programs define them.
struct Programs {
    // The definitions run in the constructor body, when every member exists whatever its place in
    // the struct. The apps and the variables handed over with them live in one object, so neither
    // outlasts the other.
    Programs() {
        // A name before "::" is looked up among namespaces and types only, so cli:: still means
        // the namespace although a member is called cli.
        cli::DefineCommandLine(cli, action, trace);
        vradio::DefineCommandLine(radio, radioOptions);
        DefineWindowCommandLine(window, windowOptions);
    }
    // The pointers lead into this object and own nothing; they are good for as long as it lives.
    std::vector<CLI::App*> All() { return {&cli, &radio, &window}; }

    CLI::App cli, radio, window;
    // No test here parses a command line with these apps, so the variables keep their initial
    // values; just the definitions are examined.
    cli::Action action;
    std::string trace;
    vradio::RadioOptions radioOptions;
    WindowOptions windowOptions;
};

// Visits a command before its subcommands and goes down to any depth.
void ForEachCommand(const CommandModel& command,
                    const std::function<void(const CommandModel&)>& visit) {
    visit(command);
    for (const CommandModel& sub : command.subcommands) ForEachCommand(sub, visit);
}

// Splits at line feeds and drops them. "a\n\nb\n" gives "a", "" and "b": an empty line counts, the
// end after the last line feed does not. Empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find('\n', pos);
        // Without a final line feed end is npos; end - pos is then still far larger than the text,
        // and substr stops at its end.
        lines.push_back(text.substr(pos, end - pos));
        pos = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

TEST(HelpLayout, WidthIsTheTerminalsOrEightyElsewhere) {
    struct Case {
        unsigned short columns;
        std::size_t width;
    };
    // The last case sets a lower bound: a terminal of 20 columns is laid out as if it had 40.
    for (const Case c : {Case{132, 132}, Case{100, 100}, Case{20, 40}}) {
        SCOPED_TRACE(c.columns);
        int master = -1, slave = -1;
        winsize size{};
        size.ws_col = c.columns;
        size.ws_row = 24;
        // A pseudo-terminal made with the wanted size stands in for a real window, so the result
        // does not depend on where the tests run.
        ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, &size), 0);
        EXPECT_EQ(cmdline::TerminalWidth(slave), c.width);
        ::close(master);
        ::close(slave);
    }
    // A pipe is no terminal and has no width to ask for, which leads to the default of 80.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    EXPECT_EQ(cmdline::TerminalWidth(pipeEnds[1]), 80u);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}

// Every line of every help fits the width, whatever the width.
TEST(HelpLayout, EveryHelpFitsItsWidth) {
    Programs programs;
    for (std::size_t width : {80u, 60u, 120u}) {
        for (CLI::App* app : programs.All()) {
            const cmdline::HelpFormatter formatter(width);
            std::vector<const CLI::App*> commands{app};
            // The empty filter is needed: it returns every direct subcommand, whereas
            // get_subcommands() without an argument returns those that were parsed, and nothing is
            // parsed here.
            for (const CLI::App* sub : app->get_subcommands({})) commands.push_back(sub);
            for (const CLI::App* command : commands) {
                SCOPED_TRACE(command->get_name() + " at " + std::to_string(width));
                // The formatter is called directly, so widths other than that of the running
                // terminal can be tried. Widths are compared in display columns, not in bytes.
                for (const std::string& line :
                     Lines(formatter.make_help(command, "", CLI::AppFormatMode::Normal)))
                    EXPECT_LE(cmdline::DisplayColumns(line), width) << line;
            }
        }
    }
    // The programs themselves write to no terminal here: 80 columns.
    for (const std::string args : {"--help", "write --help", "extract --help"}) {
        // size() counts bytes, so a character outside ASCII counts more than once and the limit
        // is, if anything, stricter than 80 columns.
        for (const std::string& line : Lines(test::RunCli(args).output))
            EXPECT_LE(line.size(), 80u) << line;
    }
}

// A command's help ends with what each of its exit codes means.
TEST(HelpLayout, EveryCommandsHelpEndsWithItsExitCodes) {
    Programs programs;
    for (CLI::App* app : programs.All()) {
        // A failed ASSERT leaves the lambda only, so the remaining commands are still visited.
        ForEachCommand(cmdline::DescribeCommand(*app), [](const CommandModel& command) {
            SCOPED_TRACE(command.path);
            const std::vector<cmdline::TextBlock> blocks = cmdline::SplitTextBlocks(command.footer);
            ASSERT_FALSE(blocks.empty());
            // The exit codes must be a block with one row: a paragraph set apart by a blank line,
            // not the last row of a table.
            ASSERT_EQ(blocks.back().size(), 1u);
            const std::string& last = blocks.back().front().text;
            EXPECT_EQ(last.rfind("Exit codes: 0 ", 0), 0u) << last;
            EXPECT_NE(last.find(" 2 wrong command line"), std::string::npos) << last;
        });
    }
    // write talks to a radio and can fail in more ways than the two codes checked for every
    // command, so its own codes are looked for separately.
    const std::string write = programs.cli.get_subcommand("write")->get_footer();
    for (const char* code : {"3 radio model refused", "4 no connection", "5 a transfer failed",
                             "6 the radio did not answer"})
        EXPECT_NE(write.find(code), std::string::npos) << code;
}

// Arguments are named in upper case by what they are, from one list, so
// that FILE or FOLDER means the same everywhere and completes the same.
TEST(HelpLayout, ArgumentsAreNamedInOneStyle) {
    Programs programs;
    const std::vector<std::string> names = cmdline::ArgumentNames();
    for (CLI::App* app : programs.All()) {
        ForEachCommand(cmdline::DescribeCommand(*app), [&](const CommandModel& command) {
            // The loop goes over the addresses of the two lists, which spares copying them, and
            // holds options and positionals to the same rule.
            for (const auto* list : {&command.options, &command.positionals}) {
                for (const OptionModel& option : *list) {
                    // A plain flag takes no argument and has no name to check.
                    if (option.argument.empty()) continue;
                    SCOPED_TRACE(command.path + " " + option.Names());
                    EXPECT_NE(std::find(names.begin(), names.end(), option.argument), names.end())
                        << option.argument << " is not one of the argument names";
                }
            }
        });
    }
}

TEST(HelpLayout, OptionsSayWhatTheyNeedAndExclude) {
    Programs programs;
    // The cases below hold pointers to these models, so both must stay alive until the loop is
    // done.
    const CommandModel cli = cmdline::DescribeCommand(programs.cli);
    const CommandModel radio = cmdline::DescribeCommand(programs.radio);
    struct Case {
        const CommandModel* command;
        const char* option;
        const char* full;
    };
    // One row for each kind of note that follows a description: required, needs another option,
    // excludes another option, and a fixed set of values.
    const Case cases[] = {
        {cli.FindSubcommand("convert"), "--output", "Package file to write (.bin) (required)"},
        {cli.FindSubcommand("read"), "--force",
         "With --extract: replace prompt files that differ from the image's (needs --extract)"},
        {cli.FindSubcommand("lang"), "--caption", "Print caption text N (not with --text)"},
        {&radio, "--link-speed",
         "Answer as slowly as a radio on this link (usb-fs: USB full speed) (one of: usb-fs)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        ASSERT_NE(c.command, nullptr);
        const OptionModel* found = nullptr;
        for (const OptionModel& option : c.command->options) {
            // An option can have several spellings, such as -o and --output, and any of them
            // identifies it. The loop variable is a reference, so the pointer kept from it stays
            // valid after the loop.
            for (const std::string& spelling : option.Spellings())
                if (spelling == c.option) found = &option;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->FullDescription(), c.full);
    }
    // A required option stands outside [OPTIONS] in the usage line, and "..." marks a positional
    // that can be repeated.
    EXPECT_EQ(radio.Usage(), "parlo-vradio [OPTIONS] --flash FILE");
    EXPECT_EQ(cli.FindSubcommand("prepare")->Usage(),
              "parlo-cli prepare [OPTIONS] -o FOLDER AUDIO...");
}

TEST(HelpLayout, NearestNameForgivesOneSlipInAShortWordAndTwoInALongOne) {
    const std::vector<std::string> names{"convert", "inspect", "extract", "ports",   "info",
                                         "write",   "burn",    "read",    "backups", "restore"};
    struct Case {
        const char* word;
        const char* nearest;  // empty: none
    };
    // "wirte" and "raed" show that two swapped neighbours count as one slip, although they are two
    // changed letters. "cnvrt" lacks two letters of the long word "convert". "ext" lacks four of
    // "extract" and is accepted as its beginning, while "re", which begins both "read" and
    // "restore", is too little to guess from.
    const Case cases[] = {
        {"covnert", "convert"},
        {"conver", "convert"},
        {"cnvrt", "convert"},
        {"wirte", "write"},
        {"raed", "read"},
        {"backup", "backups"},
        {"port", "ports"},
        {"ext", "extract"},
        {"re", ""},
        {"xyz", ""},
        {"frobnicate", ""},
        {"burns", "burn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        // No guess comes back as an empty optional, which value_or turns into the empty string of
        // the table.
        EXPECT_EQ(cmdline::NearestName(c.word, names).value_or(""), c.nearest);
    }
}

// A footer's paragraphs and tables: the fault list of parlo-vradio is a table
// whose rows run on in lines indented deeper, between paragraphs.
TEST(HelpLayout, FootersAreParagraphsAndTables) {
    const std::vector<cmdline::TextBlock> blocks = cmdline::SplitTextBlocks(
        "One paragraph\nwritten on two lines.\n\n"
        "Faults, one of:\n"
        "  vanish:N    answer N requests, then\n"
        "              disappear\n"
        "  bad-crc     a damaged checksum\n"
        "WHAT:\n"
        "  status      fail the command\n"
        "COMMAND: info,\n"
        "         write\n"
        "Examples: --fail vanish:20\n");
    // The blank line is what separates blocks, so the headings and rows after it all belong to the
    // second one.
    ASSERT_EQ(blocks.size(), 2u);
    // A row is a pair of term and text, and a paragraph has an empty term. Its two source lines
    // are joined by one space.
    EXPECT_EQ(blocks[0], (cmdline::TextBlock{{"", "One paragraph written on two lines."}}));
    // A line indented deeper than the row above continues it: "disappear" joins the text of
    // vanish:N, and "write" joins the COMMAND line in the same way. A line that returns to the
    // margin, such as "WHAT:", starts a new row with an empty term without ending the block.
    EXPECT_EQ(blocks[1], (cmdline::TextBlock{{"", "Faults, one of:"},
                                             {"vanish:N", "answer N requests, then disappear"},
                                             {"bad-crc", "a damaged checksum"},
                                             {"", "WHAT:"},
                                             {"status", "fail the command"},
                                             {"", "COMMAND: info, write"},
                                             {"", "Examples: --fail vanish:20"}}));
}

}  // namespace
}  // namespace parlo
