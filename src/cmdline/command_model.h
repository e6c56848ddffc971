// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A command line as its program defines it with CLI11, read once into plain
// data: the help layout, the manual pages and the shell completions are all
// made from this, so an option added to a program appears in all of them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace parlo::cmdline {

// What the value of an argument is, so that a shell can complete it.
enum class ArgumentKind {
    kNone,     // a name, a number, a text: nothing to complete
    kFile,     // an existing or new file
    kFolder,   // a folder
    kChoice,   // one of a few words (OptionModel::choices)
    kCommand,  // one of the program's subcommands
};

// The names arguments are given in the help, the manuals and the
// completions: upper case, naming what the value is, each with what a shell
// completes for it. A command line uses these and no others, so that the
// same thing is called the same everywhere.
std::optional<ArgumentKind> ArgumentKindOf(std::string_view argumentName);
std::vector<std::string> ArgumentNames();

struct OptionModel {
    std::vector<std::string> shortNames;  // without the dash: "o"
    std::vector<std::string> longNames;   // without the dashes: "output"
    std::string argument;                 // "FILE"; empty for a flag
    ArgumentKind kind = ArgumentKind::kNone;
    std::vector<std::string> choices;  // the values a kChoice argument takes
    std::string description;           // as the program says it
    std::vector<std::string> notes;    // "required", "not with --port", "default: none"
    bool positional = false;           // then `argument` is its name
    bool required = false;
    bool repeatable = false;  // may be given more than once (or takes several values)

    // "-o, --output" (or the argument's name for a positional).
    std::string Names() const;
    // Every spelling: "-o", "--output".
    std::vector<std::string> Spellings() const;
    // The description followed by the notes in brackets.
    std::string FullDescription() const;
};

struct CommandModel {
    std::string name;                      // the program's or the subcommand's name
    std::string path;                      // "parlo-cli convert"
    std::string summary;                   // its description: one sentence
    std::string footer;                    // what its help says last
    std::vector<OptionModel> options;      // named options, in the order defined
    std::vector<OptionModel> positionals;  // in their order
    std::vector<CommandModel> subcommands;
    bool commandRequired = false;  // a subcommand must be given
    // Options of the parent that may also be given after this subcommand.
    std::vector<OptionModel> inherited;

    // "parlo-cli convert [OPTIONS] [PROJECT]"
    std::string Usage() const;
    const CommandModel* FindSubcommand(std::string_view sub) const;
};

OptionModel DescribeOption(const CLI::Option& option);
CommandModel DescribeCommand(const CLI::App& app);

}  // namespace parlo::cmdline
