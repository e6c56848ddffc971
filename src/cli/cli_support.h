// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers the file commands share: the texts and maps of the language file
// chosen at start-up, and printing a problem as one line.

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "base/problem.h"
#include "project/language_table.h"

namespace parlo::cli {

// Language text N of the file in use.
std::string Text(int number);

// The display-name maps of the language file in use, resolving names of the
// other installed language files as well.
LanguageMaps ChosenLanguageMaps();

// Prints the problem as one line on stderr and returns kExitFailure. Like
// every line the commands print, it is escaped for the terminal: paths and
// names come from files and may hold control characters.
int Fail(const Problem& problem);

// Prints the problem as one line on stderr (a warning; the command goes on).
void Warn(const Problem& problem);

// Why `output` cannot be written by a command reading `inputs`: it is a
// folder (language text 8575), or the same file as one of the inputs (8570).
std::optional<Problem> CheckOutputFile(const std::filesystem::path& output,
                                       std::span<const std::filesystem::path> inputs = {});

// Text from a file or the command line, safe to print on a terminal
// (EscapeForTerminal).
std::string Safe(const std::string& text);

// The text as a JSON string literal: valid UTF-8 (invalid bytes become
// U+FFFD), with every control character (C0, DEL, C1) escaped.
std::string JsonString(const std::string& text);

}  // namespace parlo::cli
