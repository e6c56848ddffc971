// SPDX-License-Identifier: GPL-3.0-or-later
// The manual pages and shell completions made at build time: every option
// and command each program's help lists is in its manual page and in its
// bash, zsh and fish completions, the pages pass man's own checks, and the
// completions complete.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace parlo {
namespace {

namespace fs = std::filesystem;

// The tests compare what each program's --help prints with the manual page and the shell
// completions found in a share folder beside the programs' own folder. The help is the reference:
// its option and command rows are parsed into words, and each word is then looked for in the part
// of each document that belongs to the same command. Further tests run the documents through their
// real readers: man formats the pages, bash and fish complete sample lines, and zsh and fish parse
// their scripts. Programs that were not built and shells that are not installed are passed over in
// places, so a green run may have covered less than the full set.
fs::path DocsDir() {
    return test::BinDir().parent_path() / "share";
}

// The display variables are removed and standard input is empty, so the help has to come out
// without a desktop session or a terminal. A failing status is recorded, but the output is still
// returned and the caller goes on.
std::string Help(const std::string& program, const std::string& command) {
    const auto run = test::RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                                      (test::BinDir() / program).string() + " " + command +
                                      " --help </dev/null");
    EXPECT_EQ(run.status, 0) << run.output;
    return run.output;
}

// The rows of one list of a help ("Options:", "Commands:"): the first word
// or the spellings of each row.
std::vector<std::string> HelpRows(const std::string& help, const std::string& heading) {
    std::vector<std::string> rows;
    // The newlines on both sides make the heading match only as a whole line, not as a word inside
    // a description.
    const std::size_t start = help.find("\n" + heading + "\n");
    if (start == std::string::npos) return rows;
    // The 2 stands for the newlines before and after the heading, so pos is at the start of the
    // first row.
    std::size_t pos = start + heading.size() + 2;
    // The list ends at the first line that is not indented by two blanks, such as the empty line
    // before the next heading.
    while (pos < help.size() && help.compare(pos, 2, "  ") == 0) {
        const std::size_t end = help.find('\n', pos);
        const std::string line = help.substr(pos, end - pos);
        pos = end + 1;
        if (line.size() < 3 || line[2] == ' ') continue;  // a description running on
        // "-o, --output FILE  text": the spellings, up to the argument.
        static const std::regex spellings(R"(^  ((?:--?[A-Za-z0-9][-A-Za-z0-9]*(?:, )?)+))");
        static const std::regex word(R"(^  ([a-z][-a-z0-9]*))");
        std::smatch match;
        // Spellings are tried first; a row that does not begin with a hyphen is then read as a
        // command name. A row that fits neither pattern is dropped.
        if (std::regex_search(line, match, spellings)) {
            std::string names = match[1];
            // "-o, --output" is cut at each comma: "-o" is stored first, and the remaining
            // "--output" is stored after the loop.
            for (std::size_t at; (at = names.find(", ")) != std::string::npos;) {
                rows.push_back(names.substr(0, at));
                names.erase(0, at + 2);
            }
            rows.push_back(names);
        } else if (std::regex_search(line, match, word)) {
            rows.push_back(match[1]);
        }
    }
    return rows;
}

// The result begins with `from` itself and stops before `to`. It is empty when `from` is missing,
// which makes later searches in it fail, and it runs to the end of the text when `to` is missing.
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
    const std::size_t start = text.find(from);
    if (start == std::string::npos) return {};
    const std::size_t end = text.find(to, start + from.size());
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string Roff(std::string text) {
    // The step of 2 passes over the backslash and the hyphen just written; a smaller step would
    // find the same hyphen again and never end. "--no-backup" becomes "\-\-no\-backup".
    for (std::size_t at = 0; (at = text.find('-', at)) != std::string::npos; at += 2)
        text.replace(at, 1, "\\-");
    return text;
}

// Where each format lists what a command takes.
struct Documents {
    std::string man, bash, zsh, fish;

    // Each shell has its own naming: for parlo-cli the files are parlo-cli.1, parlo-cli,
    // _parlo-cli and parlo-cli.fish.
    explicit Documents(const std::string& program)
        : man(test::ReadFile(DocsDir() / "man/man1" / (program + ".1"))),
          bash(test::ReadFile(DocsDir() / "bash-completion/completions" / program)),
          zsh(test::ReadFile(DocsDir() / "zsh" / ("_" + program))),
          fish(test::ReadFile(DocsDir() / "fish" / (program + ".fish"))) {}

    std::string ManSection(const std::string& command) const {
        // The end mark "\n.SH " lets the section hold subsections, while "\n.S" for a command
        // stops at the next heading of either kind.
        if (command.empty()) return Between(man, ".SH OPTIONS\n", "\n.SH ");
        // A command's own options; those of the program stand under OPTIONS.
        return Between(man, ".SS " + Roff(command) + "\n", "\n.S") +
               Between(man, ".SH OPTIONS\n", "\n.SH ");
    }
    std::string BashWords(const std::string& command) const {
        // The bash script is expected to keep the words of a command on one line, "convert)
        // mapfile ...". The twelve blanks are part of the match, so a change of the script's
        // indentation makes this return nothing.
        return Between(bash, "            " + (command.empty() ? "\"\"" : command) + ") mapfile",
                       "\n");
    }
    std::string ZshSection(const std::string& command) const {
        // The program's own options lie between the first _arguments call and its "&& ret=0"; a
        // command's options lie in its case branch, up to the closing ";;".
        if (command.empty()) return Between(zsh, "_arguments", "&& ret=0");
        return Between(zsh, "                " + command + ")\n", ";;");
    }
    std::string FishLines(const std::string& command) const {
        std::string lines;
        std::size_t pos = 0;
        while (pos < fish.size()) {
            const std::size_t end = fish.find('\n', pos);
            const std::string line = fish.substr(pos, end - pos);
            pos = end + 1;
            // The quotes around the condition make the whole name count, so a command whose name
            // merely begins with this one does not match. They also keep out the "not
            // __fish_seen_subcommand_from" lines, where the opening quote does not stand right
            // before the function name.
            const bool forCommand =
                line.find("'__fish_seen_subcommand_from " + command + "'") != std::string::npos;
            // Lines without a condition hold everywhere. Lines limited to the time before a
            // command is typed belong to the program itself only.
            const bool forAll = line.find("__fish_seen_subcommand_from") == std::string::npos;
            const bool beforeCommands =
                line.find("not __fish_seen_subcommand_from") != std::string::npos;
            if (forCommand || forAll || (command.empty() && beforeCommands)) lines += line + "\n";
        }
        return lines;
    }
};

// Whether `word` stands in `text` between blanks, quotes, brackets or bars.
bool HasWord(const std::string& text, const std::string& word) {
    static const std::string kDelimiters = " \t\n\"'()|";
    // The search moves on by one character after a hit that is only part of a longer word. Looking
    // for "--port" in "--port-number --port" rejects the first hit, because a hyphen follows it,
    // and accepts the second.
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool before = at == 0 || kDelimiters.find(text[at - 1]) != std::string::npos;
        const std::size_t end = at + word.size();
        const bool after = end == text.size() || kDelimiters.find(text[end]) != std::string::npos;
        if (before && after) return true;
    }
    return false;
}

// fish declares options without their hyphens: "--output" is looked for as "-l output" and "-o" as
// "-s o".
std::string FishSpelling(const std::string& spelling) {
    return spelling.starts_with("--") ? "-l " + spelling.substr(2) : "-s " + spelling.substr(1);
}

// Every option the programs accept, as their help lists it, is in the
// manual page and in each completion, with the command it belongs to.
TEST(Manuals, EveryOptionOfEveryCommandIsInTheManualAndTheCompletions) {
    for (const std::string program : {"parlo", "parlo-cli", "parlo-vradio"}) {
        SCOPED_TRACE(program);
        if (!fs::exists(test::BinDir() / program)) continue;
        const Documents docs(program);
        // The first entry stands for the program itself, so its own options go through the same
        // checks as those of the commands.
        std::vector<std::string> commands{""};
        for (const std::string& sub : HelpRows(Help(program, ""), "Commands:"))
            commands.push_back(sub);
        for (const std::string& command : commands) {
            SCOPED_TRACE("command '" + command + "'");
            if (!command.empty()) {
                EXPECT_NE(docs.man.find(".SS " + Roff(command) + "\n"), std::string::npos);
                EXPECT_TRUE(
                    HasWord(Between(docs.bash, "case ${COMP_WORDS[i]} in", "esac"), command));
                EXPECT_NE(docs.zsh.find("'" + command + ":"), std::string::npos);
                EXPECT_NE(docs.fish.find(" -a " + command + " "), std::string::npos);
            }
            const std::vector<std::string> options = HelpRows(Help(program, command), "Options:");
            // HelpRows returns nothing when the heading is missing, and the loop below would then
            // pass without checking anything.
            EXPECT_FALSE(options.empty());
            for (const std::string& option : options) {
                SCOPED_TRACE(option);
                EXPECT_NE(docs.ManSection(command).find("\\fB" + Roff(option) + "\\fR"),
                          std::string::npos);
                EXPECT_TRUE(HasWord(docs.BashWords(command), option));
                // zsh and fish are searched for a plain substring, because in zsh a bracket can
                // follow the option directly and HasWord does not count "[" as a delimiter.
                EXPECT_NE(docs.ZshSection(command).find(option), std::string::npos);
                EXPECT_NE(docs.FishLines(command).find(FishSpelling(option)), std::string::npos);
            }
        }
    }
}

// As lintian checks them: man finds nothing to warn about, and the NAME
// line is the program's whatis entry.
TEST(Manuals, PagesPassTheChecksOfMan) {
    for (const std::string program : {"parlo", "parlo-cli", "parlo-vradio"}) {
        SCOPED_TRACE(program);
        const fs::path page = DocsDir() / "man/man1" / (program + ".1");
        // The order of the redirections matters: errors go to the captured output first, and only
        // then is the formatted page thrown away. run.output therefore holds nothing but man's
        // complaints.
        const auto run = test::RunCommand(
            "LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z '" +
            page.string() + "' 2>&1 >/dev/null");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.output, "");
        EXPECT_NE(test::ReadFile(page).find(".SH NAME\n" + Roff(program) + " \\- "),
                  std::string::npos);
        EXPECT_TRUE(fs::is_regular_file(page.string() + ".gz"));
    }
}

// The expected words are compared as one string, so their order counts as well.
struct CompletionCase {
    const char* line;      // what is typed, the last word being completed
    const char* expected;  // the completions, space-separated
};

// Runs the bash completion of `program` on `line` and returns what it offers.
std::string CompleteInBash(const std::string& program, const std::string& line,
                           const fs::path& cwd) {
    // Hyphens become underscores, so the function for parlo-cli must be called _parlo_cli.
    const std::string function = "_" + std::regex_replace(program, std::regex("-"), "_");
    // The inner script sets up what bash would provide on a Tab: the words typed and the index of
    // the one being completed. `read` drops a trailing blank, so an empty word is added for it.
    // "parlo-vradio --link-speed " thus gives three words and the index 2, and the value is
    // completed instead of the option.
    const auto run = test::RunCommand(
        "cd '" + cwd.string() + "' && bash -c 'source \"$0\"; read -ra COMP_WORDS <<< \"$1\"; " +
        "[[ $1 == *\" \" ]] && COMP_WORDS+=(\"\"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); " +
        function + "; echo \"${COMPREPLY[*]}\"' '" +
        (DocsDir() / "bash-completion/completions" / program).string() + "' '" + line + "'");
    EXPECT_EQ(run.status, 0) << run.output;
    return run.output.substr(0, run.output.find('\n'));
}

TEST(Manuals, BashCompletesCommandsOptionsAndValues) {
    test::TempDir dir;
    // File completion works on the current folder, so one file and one folder with known names
    // make its answers predictable.
    test::WriteFile(dir / "demo.ipc", "");
    std::filesystem::create_directory(dir / "prompts");
    // The cases mix commands, options, fixed values and file names. The one with "--trace t.txt"
    // before the command shows that an option's argument is not mistaken for the command.
    const CompletionCase cases[] = {
        {"parlo-cli con", "convert"},
        {"parlo-cli help ba", "backups"},
        {"parlo-cli write --no-", "--no-verify --no-backup"},
        {"parlo-cli --trace t.txt rea", "read"},
        {"parlo-cli read --ext", "--extract"},
        {"parlo-cli convert --tra", "--trace"},
        {"parlo-cli convert -o de", "demo.ipc"},
        {"parlo-cli extract -o pro", "prompts"},
        {"parlo-cli write de", "demo.ipc"},
        {"parlo-cli write --port ", ""},
        {"parlo-vradio --link-speed ", "usb-fs"},
        {"parlo-vradio --flash-timing t", "typical"},
        {"parlo-vradio --us", "--usb1 --usb-path"},
        {"parlo de", "demo.ipc"},
        {"parlo --check-c", "--check-captions"},
    };
    for (const CompletionCase& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string line = c.line;
        EXPECT_EQ(CompleteInBash(line.substr(0, line.find(' ')), line, dir.path()), c.expected);
    }
}

bool Installed(const std::string& shell) {
    return test::RunCommand("command -v " + shell + " >/dev/null").status == 0;
}

TEST(Manuals, ZshAndFishReadTheirCompletions) {
    for (const std::string shell : {"zsh", "fish"}) {
        SCOPED_TRACE(shell);
        if (!Installed(shell)) continue;
        for (const std::string program : {"parlo", "parlo-cli", "parlo-vradio"}) {
            SCOPED_TRACE(program);
            const fs::path file = shell == "zsh" ? DocsDir() / "zsh" / ("_" + program)
                                                 : DocsDir() / "fish" / (program + ".fish");
            // With -n the shell only parses the script, so a syntax error shows without running
            // anything.
            const auto run = test::RunCommand(shell + " -n '" + file.string() + "' 2>&1");
            EXPECT_EQ(run.status, 0) << run.output;
        }
    }
    // The skip comes after the syntax checks, so zsh is still tested on a machine without fish.
    if (!Installed("fish")) GTEST_SKIP() << "fish is not installed: only bash completed";
    // fish sorts what it offers.
    const CompletionCase cases[] = {
        {"parlo-cli con", "convert"},
        {"parlo-cli write --no-", "--no-backup --no-verify"},
        {"parlo-vradio --link-speed ", "usb-fs"},
    };
    for (const CompletionCase& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string line = c.line;
        const std::string program = line.substr(0, line.find(' '));
        // fish prints one candidate a line with its description after a tab. cut removes the
        // description, and tr turns each newline into a blank, which is why the expected text
        // below gets a blank at its end.
        const auto run = test::RunCommand("fish -c 'source $argv[1]; complete -C$argv[2]' '" +
                                          (DocsDir() / "fish" / (program + ".fish")).string() +
                                          "' '" + line + "' | cut -f1 | sort | tr '\\n' ' '");
        EXPECT_EQ(run.output, std::string(c.expected) + " ");
    }
}

}  // namespace
}  // namespace parlo
