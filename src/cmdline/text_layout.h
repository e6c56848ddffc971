// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the help and the manual pages lay out the texts of a command line:
// blocks separated by blank lines, each either a paragraph to be filled to
// the width at hand or a table kept exactly as written.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace parlo::cmdline {

struct TextBlock {
    // A block with an indented line is a table (the fault list of
    // parlo-vradio): its lines stay as they are. Any other block is one
    // paragraph, its lines joined with blanks.
    bool preformatted = false;
    std::vector<std::string> lines;  // a paragraph has exactly one
};

std::vector<TextBlock> SplitTextBlocks(std::string_view text);

// The columns a text takes on a terminal: one per character (the texts of
// the command lines are written in English).
std::size_t DisplayColumns(std::string_view text);

// The words of `text` filled into lines of at most `width` columns; a word
// longer than that stands on a line of its own.
std::vector<std::string> WrapWords(std::string_view text, std::size_t width);

}  // namespace parlo::cmdline
