// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers the file commands share: the texts and maps of the language file
// chosen at start-up, and printing a problem as one line.

#include <string>

#include "base/problem.h"
#include "project/language_table.h"

namespace parlo::cli {

// Language text N of the file in use.
std::string Text(int number);

// The display-name maps of the language file in use, resolving names of the
// other installed language files as well.
LanguageMaps ChosenLanguageMaps();

// Prints the problem as one line on stderr and returns kExitFailure.
int Fail(const Problem& problem);

// Prints the problem as one line on stderr (a warning; the command goes on).
void Warn(const Problem& problem);

// The text as a JSON string literal.
std::string JsonString(const std::string& text);

}  // namespace parlo::cli
