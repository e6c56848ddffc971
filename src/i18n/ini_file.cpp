// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/ini_file.h"

#include <algorithm>
#include <array>

#include "base/file_io.h"
#include "base/text_encoding.h"
#include "base/text_format.h"

namespace parlo {
namespace {

// Turns INI bytes into values that can be looked up by section and key. ReadIniLines decodes the
// text and classifies it line by line, carrying the current section along; FromBytes keeps just
// the value lines in a map under a lower-cased "section\nkey" index. Find folds its arguments the
// same way, so both sides must go on sharing WriteIndexKey. GetProfileString and GetProfileInt
// load the file anew on each call and answer as if the document were empty when loading fails.
std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// ASCII letters in lower case, every other byte as it is: a table, since
// every lookup of a text runs its key through it.
constexpr std::array<char, 256> kLowerAscii = [] {
    std::array<char, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[static_cast<std::size_t>(c)] =
            static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return table;
}();

char LowerAscii(char c) {
    // The cast keeps bytes from 0x80 up, negative where char is signed, from indexing before the
    // table.
    return kLowerAscii[static_cast<unsigned char>(c)];
}

// Writes the index key of a section and key to `out` (room for both names
// and the line break between them).
void WriteIndexKey(std::string_view section, std::string_view key, char* out) {
    for (const char c : section) *out++ = LowerAscii(c);
    *out++ = '\n';
    for (const char c : key) *out++ = LowerAscii(c);
}

std::string IndexKey(std::string_view section, std::string_view key) {
    // The extra byte holds the line break: "Setting" and "Language" take 7 + 1 + 8 = 16 bytes.
    std::string joined(section.size() + key.size() + 1, '\0');
    WriteIndexKey(section, key, joined.data());
    return joined;
}

}  // namespace

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // Folding never changes a length, so texts of different sizes cannot match.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

std::vector<IniLine> ReadIniLines(std::string_view bytes) {
    std::vector<IniLine> lines;
    const std::string text = DecodeTextFile(bytes);
    std::string section;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        IniLine line;
        // Blank and unread lines are stored too, which keeps this equal to the line's place in the
        // text.
        line.number = lines.size() + 1;
        const std::string_view content = Trim(std::string_view(text).substr(pos, end - pos));
        line.text = std::string(content);
        // With "a\r\nb" end is 1 and pos becomes 3. At the end of the text the comparison sees
        // nothing, and pos moves past the size and ends the loop.
        pos = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        if (content.empty()) {
            line.kind = IniLine::Kind::kBlank;
        } else if (content.front() == ';') {
            line.kind = IniLine::Kind::kComment;
        } else if (content.front() == '[') {
            // For "[ A ] x" close is 4, so three characters are taken and trimmed to "A"; what
            // follows the bracket is dropped. Without a bracket the name runs to the end of the
            // line.
            const size_t close = content.find(']');
            line.kind = IniLine::Kind::kSection;
            line.closed = close != std::string_view::npos;
            section = std::string(
                Trim(content.substr(1, line.closed ? close - 1 : std::string_view::npos)));
        } else if (const size_t eq = content.find('='); eq != std::string_view::npos) {
            // The first "=" splits the line, so "A=b=c" has the value "b=c".
            line.kind = IniLine::Kind::kValue;
            line.key = std::string(Trim(content.substr(0, eq)));
            line.value = std::string(Trim(content.substr(eq + 1)));
        } else {
            line.kind = IniLine::Kind::kOther;
        }
        line.section = section;
        lines.push_back(std::move(line));
    }
    return lines;
}

IniDocument IniDocument::FromBytes(std::string_view bytes) {
    IniDocument doc;
    for (IniLine& line : ReadIniLines(bytes)) {
        // try_emplace leaves an existing entry alone, which makes the first of several equal keys
        // win.
        if (line.kind == IniLine::Kind::kValue)
            doc.m_values.try_emplace(IndexKey(line.section, line.key), std::move(line.value));
    }
    return doc;
}

Outcome<IniDocument> IniDocument::Load(const std::filesystem::path& file) {
    const auto bytes = ReadWholeFile(file, kMaxIniFileSize);
    if (!bytes) return bytes.problem();
    return FromBytes(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

std::optional<std::string> IniDocument::Find(std::string_view section, std::string_view key) const {
    // The texts are looked up by the hundred: a short key is put together on
    // the stack.
    std::array<char, 64> buffer;
    const std::size_t length = section.size() + key.size() + 1;
    // Declared outside the branch because index may view it until the lookup is done.
    std::string joined;
    std::string_view index;
    if (length <= buffer.size()) {
        WriteIndexKey(section, key, buffer.data());
        index = std::string_view(buffer.data(), length);
    } else {
        joined = IndexKey(section, key);
        index = joined;
    }
    const auto found = m_values.find(index);
    if (found == m_values.end()) return std::nullopt;
    return found->second;
}

std::string GetProfileString(const std::filesystem::path& file, std::string_view section,
                             std::string_view key, std::string_view defaultValue,
                             size_t bufferSize) {
    // Returns before bufferSize - 1 could wrap around to a huge length.
    if (bufferSize == 0) return {};
    std::optional<std::string> value =
        IniDocument::Load(file).value_or(IniDocument()).Find(section, key);
    // The default is cut to the same length as a value from the file.
    return CutToUtf16Units(value ? *value : defaultValue, bufferSize - 1);
}

std::optional<int> ParseLeadingInt(std::string_view text) {
    const std::optional<LeadingInt> read = ReadLeadingInt(text);
    if (!read) return std::nullopt;
    return ClampToInt(read->value);
}

int GetProfileInt(const std::filesystem::path& file, std::string_view section, std::string_view key,
                  int defaultValue) {
    std::optional<std::string> value =
        IniDocument::Load(file).value_or(IniDocument()).Find(section, key);
    // Only a missing key gives the default; a value such as "abc" gives 0.
    if (!value) return defaultValue;
    return ParseLeadingInt(*value).value_or(0);
}

}  // namespace parlo
