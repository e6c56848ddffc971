// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/ini_file.h"

#include <algorithm>
#include <array>

#include "base/file_io.h"
#include "base/text_encoding.h"
#include "base/text_format.h"

namespace parlo {
namespace {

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
    std::string joined(section.size() + key.size() + 1, '\0');
    WriteIndexKey(section, key, joined.data());
    return joined;
}

}  // namespace

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

IniDocument IniDocument::FromBytes(std::string_view bytes) {
    IniDocument doc;
    const std::string text = DecodeTextFile(bytes);
    std::string section;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        std::string_view line = Trim(std::string_view(text).substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            size_t close = line.find(']');
            section = std::string(Trim(line.substr(
                1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        doc.m_values.try_emplace(IndexKey(section, Trim(line.substr(0, eq))),
                                 Trim(line.substr(eq + 1)));
    }
    return doc;
}

IniDocument IniDocument::Load(const std::filesystem::path& file, std::string* error) {
    const auto bytes = ReadWholeFile(file, kMaxIniFileSize, error);
    if (!bytes) return {};
    return FromBytes(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

std::optional<std::string> IniDocument::Find(std::string_view section, std::string_view key) const {
    // The texts are looked up by the hundred: a short key is put together on
    // the stack.
    std::array<char, 64> buffer;
    const std::size_t length = section.size() + key.size() + 1;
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
    if (bufferSize == 0) return {};
    std::optional<std::string> value = IniDocument::Load(file).Find(section, key);
    return CutToUtf16Units(value ? *value : defaultValue, bufferSize - 1);
}

std::optional<int> ParseLeadingInt(std::string_view text) {
    const std::optional<LeadingInt> read = ReadLeadingInt(text);
    if (!read) return std::nullopt;
    return ClampToInt(read->value);
}

int GetProfileInt(const std::filesystem::path& file, std::string_view section, std::string_view key,
                  int defaultValue) {
    std::optional<std::string> value = IniDocument::Load(file).Find(section, key);
    if (!value) return defaultValue;
    return ParseLeadingInt(*value).value_or(0);
}

}  // namespace parlo
