// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What parlo, parlo-cli and parlo-vradio share on their command lines: the
// version line, the help layout, the exit code of a wrong command line and
// what is said about one.

#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

namespace parlo::cmdline {

// The exit codes every program uses the same way; parlo-cli adds the radio's.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// "1.0.3.3 (V1.00.03.003)": the package's version and the program version the
// window's status bar shows.
std::string VersionNumbers();
// "parlo-cli 1.0.3.3 (V1.00.03.003)", what --version prints.
std::string VersionLine(std::string_view program);

// Names the program, gives it -h/--help with the help layout of all Parlo
// programs and -V/--version.
void SetUpCommandLine(CLI::App& app, std::string_view program);

// Parses the arguments. Nothing when the program is to go on; else the exit
// code: 0 after --help or --version (printed to `out`), kExitUsage after a
// wrong command line, which is explained on `err` with the way to the help.
std::optional<int> ParseCommandLine(CLI::App& app, int argc, const char* const* argv,
                                    std::ostream& out, std::ostream& err);

// What is said of a wrong command line (`error`, from the parser) on `err`:
// the command it concerns, the reason, a command of a similar name when a
// word is no command, and how to see the help.
void ExplainUsageError(const CLI::App& app, const CLI::Error& error, int argc,
                       const char* const* argv, std::ostream& err);

// "'covnert' is not a command. Did you mean 'convert'?": `word` is none of
// the subcommands of `app`.
std::string UnknownCommandReason(const CLI::App& app, std::string_view word);

// "<command>: <reason>" and how to see the help of `command` ("parlo-cli
// convert"), on `err`.
void PrintUsageError(std::string_view command, std::string_view reason, std::ostream& err);

// Of `names`, the one `word` is most likely a misspelling of (a letter
// missing, added, changed or two swapped, or the start of only one name);
// nothing when none is close.
std::optional<std::string> NearestName(std::string_view word, std::span<const std::string> names);

}  // namespace parlo::cmdline
