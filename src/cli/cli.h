// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// parlo-cli: the jobs of the window from a shell. Each subcommand lives in
// its own file and registers itself here.

#include <functional>
#include <initializer_list>
#include <string>

#include <CLI/CLI.hpp>

namespace parlo::cli {

// Exit codes, the same for every subcommand.
enum ExitCode : int {
    kExitOk = 0,
    kExitFailure = 1,         // bad input, a file that cannot be read or written
    kExitUsage = 2,           // wrong command line
    kExitRefused = 3,         // the radio model is refused
    kExitNoConnection = 4,    // no connection to the radio
    kExitTransferFailed = 5,  // a flash command failed, the verify found a difference, or cancelled
    kExitNoAnswer = 6,        // the radio answered nothing, not even its first request
};

// Ends the help of `command` with what each of `codes` means. A subcommand
// that says nothing of its exit codes gets kExitOk, kExitFailure and
// kExitUsage.
void SetExitCodes(CLI::App& command, std::initializer_list<ExitCode> codes);

// What a parsed subcommand runs; set by the subcommand's callback.
using Action = std::function<int()>;

// Subcommand registrations. Each adds its subcommand to `app` and, when the
// subcommand is parsed, stores what it will run in `action`.
void AddLangCommand(CLI::App& app, Action& action);
void AddConvertCommand(CLI::App& app, Action& action);
void AddInspectCommand(CLI::App& app, Action& action);
void AddExtractCommand(CLI::App& app, Action& action);
// ports, info, write, burn, read.
void AddRadioCommands(CLI::App& app, Action& action);
void AddPrepareCommand(CLI::App& app, Action& action);
void AddSayCommand(CLI::App& app, Action& action);
// backups, restore.
void AddBackupCommands(CLI::App& app, Action& action);
// journal.
void AddJournalCommand(CLI::App& app, Action& action);
// station: the production line.
void AddStationCommand(CLI::App& app, Action& action);
// help [COMMAND]: the help of the program or of one of its commands.
void AddHelpCommand(CLI::App& app, Action& action);

// The whole command line of parlo-cli: every subcommand and the options of
// the program. The manual page and the shell completions are made from it.
void DefineCommandLine(CLI::App& app, Action& action, std::string& traceFile);

// Runs the command line; returns the process exit code.
int Main(int argc, char** argv);

}  // namespace parlo::cli
