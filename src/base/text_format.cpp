// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/text_format.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace parlo {

// Builds texts from templates, numbers and times, and reads numbers out of texts; the functions do
// not depend on each other and keep no state. FormatText goes through the template once and does
// not scan the inserted argument, so a "%s" inside that stays as text. ReadLeadingInt limits its
// value while it reads, and FormatDecimal rounds before it writes the digits.
std::string FormatText(std::string_view templ, std::string_view argument) {
    std::string out;
    out.reserve(templ.size() + argument.size());
    for (size_t i = 0; i < templ.size(); ++i) {
        if (templ[i] == '%' && i + 1 < templ.size() &&
            (templ[i + 1] == 's' || templ[i + 1] == '%')) {
            if (templ[i + 1] == 's') {
                out += argument;
            } else {
                out += '%';
            }
            // Skips the second character of the pair, so "%%s" gives "%s" and not the argument.
            ++i;
        } else {
            out += templ[i];
        }
    }
    return out;
}

std::optional<LeadingInt> ReadLeadingInt(std::string_view text, std::size_t pos) {
    const auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (pos < text.size() && space(text[pos])) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    const std::size_t digits = pos;
    long long value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        value = value * 10 + (text[pos] - '0');
        // Limited at each digit so that the next multiplication cannot overflow, while further
        // digits are still consumed and `end` lies behind them.
        if (value > kLeadingIntLimit) value = kLeadingIntLimit;
    }
    // A sign without digits is no number.
    if (pos == digits) return std::nullopt;
    return LeadingInt{negative ? -value : value, pos};
}

int ClampToInt(long long value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

std::string FormatDecimal(double value, int decimals) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // Halves round away from zero, as people round.
    const double scale = std::pow(10.0, decimals);
    // Without this step 0.125 at two places would be written as 0.12; here 12.5 becomes 13 and
    // gives 0.13. The check leaves a value alone when scaling it would overflow.
    if (std::isfinite(value * scale)) value = std::round(value * scale) / scale;
    char text[400];
    const auto written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (written.ec != std::errc()) return "nan";
    std::string out(text, written.ptr);
    // A value that rounds to zero is zero, whichever side it came from.
    if (out.starts_with('-') && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);
    return out;
}

std::string FormatUtcTime(std::chrono::system_clock::time_point when, bool separators) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    // Division truncates towards zero, so times before 1970 need the second below: -1 ms belongs
    // to second -1, and its milliseconds come out as 999 further down.
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[96];
    std::snprintf(
        text, sizeof text,
        separators ? "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ" : "%04d%02d%02dT%02d%02d%02d.%03dZ",
        utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
        static_cast<int>(((ms % 1000) + 1000) % 1000));
    return text;
}

}  // namespace parlo
