// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Conversions between the UTF-8 text the program keeps and the UTF-16 code
// units that its file formats and length rules are written in.

#include <string>
#include <string_view>

namespace parlo {

// UTF-8 to UTF-16; invalid sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// Returns the text with every invalid UTF-8 sequence replaced by U+FFFD.
std::string SanitizeUtf8(std::string_view text);

// Number of UTF-16 code units the text takes.
size_t Utf16Length(std::string_view text);

// The text cut to at most maxUnits UTF-16 code units, never splitting a
// surrogate pair.
std::string CutToUtf16Units(std::string_view text, size_t maxUnits);

// The text made safe to print on a terminal: control characters (C0, DEL,
// C1) and bytes that are not valid UTF-8 are written as "\xNN" for each of
// their bytes, so a name read from a file can neither start an escape
// sequence nor break a line. Everything else stays as it is.
std::string EscapeForTerminal(std::string_view text);

// Decodes a whole text file: UTF-16LE with a byte order mark, else UTF-8 with
// or without one. The result is always valid UTF-8.
std::string DecodeTextFile(std::string_view bytes);

}  // namespace parlo
