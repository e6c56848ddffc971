// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the help and the manual pages lay out the texts of a command line
// (descriptions, footers): blocks separated by blank lines, each a run of
// paragraphs and table rows that are filled to the width at hand.
//
// In a block, a line that starts in the first column begins a paragraph. An
// indented line of the form "  TERM  text", with two blanks or more after the
// term, begins a row of a table: the term and what it means (the fault list
// of parlo-vradio). Any other indented line continues the paragraph or row
// before it, as do lines after a paragraph's first in a block without rows.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace parlo::cmdline {

struct TextItem {
    std::string term;  // a row of a table; empty for a paragraph
    std::string text;  // the paragraph, or what the term means; on one line
    bool operator==(const TextItem&) const = default;
};
using TextBlock = std::vector<TextItem>;

std::vector<TextBlock> SplitTextBlocks(std::string_view text);

// The columns a text takes on a terminal: one per character (the texts of
// the command lines are written in English).
std::size_t DisplayColumns(std::string_view text);

// The words of `text` filled into lines of at most `width` columns; a word
// longer than that stands on a line of its own.
std::vector<std::string> WrapWords(std::string_view text, std::size_t width);

}  // namespace parlo::cmdline
