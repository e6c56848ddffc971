// SPDX-License-Identifier: GPL-3.0-or-later
#include "cmdline/text_layout.h"

namespace parlo::cmdline {
namespace {

bool IsBlank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

TextBlock MakeBlock(std::vector<std::string> lines) {
    TextBlock block;
    for (const std::string& line : lines) {
        if (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            block.preformatted = true;
    }
    if (block.preformatted) {
        block.lines = std::move(lines);
        return block;
    }
    std::string joined;
    for (const std::string& line : lines) {
        if (!joined.empty()) joined += ' ';
        joined += line;
    }
    block.lines.push_back(std::move(joined));
    return block;
}

}  // namespace

std::vector<TextBlock> SplitTextBlocks(std::string_view text) {
    std::vector<TextBlock> blocks;
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.remove_suffix(1);
        if (IsBlank(line)) {
            if (!lines.empty()) blocks.push_back(MakeBlock(std::move(lines)));
            lines.clear();
        } else {
            lines.emplace_back(line);
        }
        pos = end + 1;
    }
    if (!lines.empty()) blocks.push_back(MakeBlock(std::move(lines)));
    return blocks;
}

std::size_t DisplayColumns(std::string_view text) {
    std::size_t columns = 0;
    for (char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++columns;
    }
    return columns;
}

std::vector<std::string> WrapWords(std::string_view text, std::size_t width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t lineColumns = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = text.find_first_not_of(' ', pos);
        if (start == std::string_view::npos) break;
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(start, end - start);
        const std::size_t wordColumns = DisplayColumns(word);
        if (!line.empty() && lineColumns + 1 + wordColumns > width) {
            lines.push_back(std::move(line));
            line.clear();
            lineColumns = 0;
        }
        if (!line.empty()) {
            line += ' ';
            ++lineColumns;
        }
        line += word;
        lineColumns += wordColumns;
        pos = end;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

}  // namespace parlo::cmdline
