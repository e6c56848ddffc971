// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers the file commands share: the texts and maps of the language file
// chosen at start-up, and printing a problem as one line.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/problem.h"
#include "project/language_table.h"

namespace parlo::cli {

// Language text N of the file in use.
std::string Text(int number);

// The display-name maps of the language file in use, resolving names of the
// other installed language files as well.
LanguageMaps ChosenLanguageMaps();

// The one printer of the commands: every line they print goes through it
// and is escaped for the terminal (paths, names and texts come from files,
// the radio and the device folder, and may hold control characters; a line
// break inside `text` is one of them).
void PrintLine(const std::string& text);       // stdout
void PrintErrorLine(const std::string& text);  // stderr

// The lines of a problem as they are printed: its text (with the subject
// and the detail), then each note.
std::vector<std::string> ProblemLines(const Problem& problem);

// Prints the problem on stderr and returns kExitFailure.
[[nodiscard]] int Fail(const Problem& problem);

// Runs a command and returns its exit code. An exception nothing in it
// expected ends it as a failure that names the exception (text 8720), not
// with an abort.
[[nodiscard]] int RunCommand(const std::function<int()>& command);

// Prints the problem on stderr (a warning; the command goes on).
void Warn(const Problem& problem);

// Why a command that writes several files wrote none of them: its problem
// (when given), the files in the way one a line, whatever a failure left
// behind, "Nothing was written." when it left nothing, and the hint for
// --force when files were in the way. Returns kExitFailure.
[[nodiscard]] int ReportUnwritten(const std::optional<Problem>& problem,
                                  const std::vector<std::filesystem::path>& inTheWay,
                                  const std::vector<std::filesystem::path>& leftBehind,
                                  bool saysNothingWritten = true);

// Why `output` cannot be written by a command reading `inputs`: it is a
// folder (language text 8575), or the same file as one of the inputs (8570).
[[nodiscard]] std::optional<Problem> CheckOutputFile(
    const std::filesystem::path& output, std::span<const std::filesystem::path> inputs = {});

// Text from a file or the command line, safe to print on a terminal
// (EscapeForTerminal).
std::string Safe(const std::string& text);

// The text left-aligned in a column of `width` characters, with at least
// one space after it, so that a long text never runs into the next column.
std::string Column(const std::string& text, std::size_t width);

// The length of `samples` prompt samples (8000 a second): "1.25 s".
std::string PromptSeconds(std::size_t samples);

// The text as a JSON string literal: valid UTF-8 (invalid bytes become
// U+FFFD), with every control character (C0, DEL, C1) escaped.
std::string JsonString(const std::string& text);

}  // namespace parlo::cli
