// SPDX-License-Identifier: GPL-3.0-or-later
#include "cmdline/text_layout.h"

namespace parlo::cmdline {
namespace {

// Cuts help text into blocks of paragraphs and table rows, and separately fills a text into lines
// of a given width. SplitTextBlocks trims each line and hands it to a BlockReader, which starts an
// item or adds to the last one; a blank line takes the finished block and puts a fresh reader in
// place. IndentOf returns the full length for a blank line, which is how such a line is
// recognised. WrapWords measures its words with DisplayColumns, not in bytes.
std::size_t IndentOf(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    return first == std::string_view::npos ? line.size() : first;
}

void Append(std::string& text, std::string_view more) {
    if (!text.empty()) text += ' ';
    text += more;
}

// Reads the lines of one block into paragraphs and rows.
class BlockReader {
public:
    void Add(std::string_view line) {
        const std::size_t indent = IndentOf(line);
        const std::string_view content = line.substr(indent);
        if (indent == 0) {
            // A new paragraph, unless the block is one paragraph so far.
            if (m_items.empty() || m_hasRows || m_lastIndented) {
                m_items.push_back({{}, std::string(content)});
            } else {
                Append(m_items.back().text, content);
            }
            m_lastIndented = false;
            return;
        }
        m_lastIndented = true;
        const std::size_t gap = content.find("  ");
        // Once a row has been seen, a line indented further continues it even if it contains two
        // blanks. After a row at indent 2, a line at indent 5 is added to that row's text.
        const bool deeper = m_rowIndent != 0 && indent > m_rowIndent;
        if (gap != std::string_view::npos && !deeper) {
            // The text is always found, because SplitTextBlocks has cut the blanks at the end of
            // the line. "  3  Disk full" gives the term "3" and the text "Disk full".
            const std::size_t text = content.find_first_not_of(' ', gap);
            m_items.push_back(
                {std::string(content.substr(0, gap)), std::string(content.substr(text))});
            m_rowIndent = indent;
            m_hasRows = true;
        } else if (!m_items.empty()) {
            Append(m_items.back().text, content);
        } else {
            m_items.push_back({{}, std::string(content)});
        }
    }
    // The flags are not reset, so the reader must be replaced before it is used for another block.
    TextBlock Take() { return std::move(m_items); }

private:
    TextBlock m_items;
    std::size_t m_rowIndent = 0;
    bool m_hasRows = false;
    bool m_lastIndented = false;
};

}  // namespace

std::vector<TextBlock> SplitTextBlocks(std::string_view text) {
    std::vector<TextBlock> blocks;
    BlockReader block;
    bool empty = true;
    std::size_t pos = 0;
    // The comparison includes the end so that a last line without a newline, or an empty one, is
    // still visited; pos then passes the size and the loop ends.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.remove_suffix(1);
        if (IndentOf(line) == line.size()) {
            // Several blank lines in a row, or blank lines at the start, make no empty blocks.
            if (!empty) blocks.push_back(block.Take());
            block = BlockReader();
            empty = true;
        } else {
            block.Add(line);
            empty = false;
        }
        pos = end + 1;
    }
    if (!empty) blocks.push_back(block.Take());
    return blocks;
}

std::size_t DisplayColumns(std::string_view text) {
    std::size_t columns = 0;
    for (char c : text) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a two-byte
        // letter takes one column.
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
        // The 1 is the blank before the word. At width 10, "voice pack data" keeps "voice pack"
        // together (5 + 1 + 4) and moves "data" to the next line.
        if (!line.empty() && lineColumns + 1 + wordColumns > width) {
            lines.push_back(std::move(line));
            // A moved-from string has no specified content, so it is cleared before it is tested
            // and filled again.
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
