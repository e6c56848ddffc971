// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Texts made from texts and numbers: filling a template from the language
// file, reading a number at the start of a text the way the C library's "%d"
// does, and writing a measured value with a fixed number of decimals.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace parlo {

// Fills a text template. Only "%s" (the argument) and "%%" are understood;
// any other "%" stays as it is, so a translated text can never make the
// program read arguments it does not have.
std::string FormatText(std::string_view templ, std::string_view argument);

struct LeadingInt {
    long long value = 0;  // saturates at +-kLeadingIntLimit
    std::size_t end = 0;  // index after the last digit
};
inline constexpr long long kLeadingIntLimit = 1'000'000'000'000'000LL;

// A signed decimal integer at `pos`: white space, an optional sign, digits.
// Nothing when no digit follows.
std::optional<LeadingInt> ReadLeadingInt(std::string_view text, std::size_t pos = 0);

// The value clamped to the range of int.
int ClampToInt(long long value);

// The value rounded to `decimals` places ("-1.0", "0.00"; halves away from
// zero), whatever the locale says: a value that rounds to zero is "0.0", never "-0.0"; the
// infinities are "-inf" and "inf" (a silent level), not a number "nan".
// The one way levels and durations are written, in the window and the CLI.
std::string FormatDecimal(double value, int decimals);

// A time in UTC to the millisecond: "2025-01-31T12:05:01.042Z", or without
// the date's and time's separators ("20250131T120501.042Z") where it goes
// into a file name.
std::string FormatUtcTime(std::chrono::system_clock::time_point when, bool separators);

}  // namespace parlo
