// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The manual page of a program (man(7) macros), made from its command line:
// the synopsis, every option and every subcommand with its options as the
// program defines them, and the prose a command line does not hold.

#include <string>
#include <utility>
#include <vector>

#include "cmdline/command_model.h"

namespace parlo::cmdline {

struct ManualPage {
    std::string version;                   // "Parlo 1.0.3.3", the page's footer
    std::vector<std::string> description;  // paragraphs after the program's own summary
    // Name and text pairs for ENVIRONMENT and FILES.
    std::vector<std::pair<std::string, std::string>> environment;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> examples;  // command lines, each with a comment line before it
    std::vector<std::string> seeAlso;   // "parlo-cli(1)"
};

// The page in section 1. The footer of the program's own command line goes
// under EXIT STATUS when it lists exit codes and under NOTES otherwise; a
// subcommand's footer stays with the subcommand.
std::string WriteManualPage(const CommandModel& program, const ManualPage& page);

// `text` safe to stand in a line of a manual page: backslashes and minus
// signs escaped, a leading dot or quote kept from being read as a request.
std::string RoffText(std::string_view text);

}  // namespace parlo::cmdline
