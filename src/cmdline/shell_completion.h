// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shell completions for bash, zsh and fish, made from a program's command
// line: its subcommands, the options of each (with those of the program
// that may follow a subcommand), and what their values are: files,
// folders, one of a few words, a subcommand, or nothing to complete.

#include <string>

#include "cmdline/command_model.h"

namespace parlo::cmdline {

// For bash-completion's folder of completions: defines _<program>() and
// registers it with `complete -F`.
std::string WriteBashCompletion(const CommandModel& program);

// For zsh's fpath, as the file _<program>: a #compdef function.
std::string WriteZshCompletion(const CommandModel& program);

// For fish's vendor_completions.d, as <program>.fish: `complete` lines.
std::string WriteFishCompletion(const CommandModel& program);

}  // namespace parlo::cmdline
