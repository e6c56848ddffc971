// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Our stand-in for the platform's INI profile functions: the value of a key
// in a section of a text file, with the matching and length rules the
// language files and Settings.ini were written for.
//
// Sections and keys match without regard to ASCII case; blanks and tabs around
// names and values are removed; the first matching line wins. Keys standing
// before any section header and keys under "[]" belong to the section with
// the empty name. Lines starting with ';' are comments. Files may be UTF-8
// (with or without a byte order mark) or UTF-16LE with a byte order mark.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/problem.h"

namespace parlo {

// The largest settings or language file read. The shipped language files are
// a few KiB and every text a language file can hold fits many times over; a
// larger file is treated as missing, so no file can keep the program busy.
inline constexpr std::uintmax_t kMaxIniFileSize = 1024 * 1024;

// One line of an INI text as the reader takes it.
struct IniLine {
    enum class Kind {
        kBlank,
        kComment,
        kSection,  // "[name]"; a header without "]" still opens its section
        kValue,    // "key=value"
        kOther,    // anything else: the reader passes over it
    };
    Kind kind = Kind::kBlank;
    std::size_t number = 0;  // from 1
    std::string section;     // the section the line is in (or opens)
    std::string key;         // of a value, without blanks around it
    std::string value;       // of a value, without blanks around it
    std::string text;        // the whole line, without blanks around it
    bool closed = true;      // a section header has its "]"
};

// The lines of a text (any of the accepted encodings); CR LF, CR and LF all
// end a line.
std::vector<IniLine> ReadIniLines(std::string_view bytes);

class IniDocument {
public:
    // Parses text already in memory (any of the accepted encodings).
    static IniDocument FromBytes(std::string_view bytes);
    // Reads a file once. Fails with the reason when the file cannot be read,
    // is not a regular file (a folder, a FIFO, a device) or is larger than
    // kMaxIniFileSize; the profile functions take that as an empty document,
    // as they take a missing file.
    [[nodiscard]] static Outcome<IniDocument> Load(const std::filesystem::path& file);

    // The value of the first matching key, or nothing when no line has it.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;

private:
    // Looked up by a string_view, so a lookup builds no string of its own.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const {
            return std::hash<std::string_view>{}(key);
        }
    };
    // The first value of each section and key, under their names in lower
    // case joined by a line break (which no name can hold).
    std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>> m_values;
};

// The value of a key cut to bufferSize - 1 UTF-16 code units (the platform
// reads into a buffer of bufferSize characters), or the default when the key
// is missing. A key present with an empty value answers the empty text.
std::string GetProfileString(const std::filesystem::path& file, std::string_view section,
                             std::string_view key, std::string_view defaultValue,
                             size_t bufferSize);

// The value of a key read as a signed decimal integer (leading blanks and a
// sign allowed, reading stops at the first non-digit, no digits gives 0); the
// default when the key is missing.
int GetProfileInt(const std::filesystem::path& file, std::string_view section, std::string_view key,
                  int defaultValue);

// Reads a signed decimal integer the way the C library's "%d" does at the
// start of a text: leading blanks, an optional sign, digits. Nothing when
// there are no digits. Values outside int are clamped.
std::optional<int> ParseLeadingInt(std::string_view text);

// ASCII case-insensitive equality.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace parlo
