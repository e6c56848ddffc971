// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/caption_entries.h"

#include <charconv>
#include <clocale>
#include <cstdint>
#include <optional>

#include "base/text_format.h"

namespace parlo {
namespace {

// "%.<decimals>f" of v / divisor, written without the C locale and then
// given the user's separator.
std::string FormatQuotient(long long v, long long divisor, int decimals, std::string_view sep) {
    // The longest result takes 51 characters: a sign, the 19 digits a long long can have, the
    // point and 30 decimals. The cap on decimals keeps it within the buffer.
    char buf[64];
    const double q = static_cast<double>(v) / static_cast<double>(divisor);
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, q, std::chars_format::fixed,
                                   decimals > 30 ? 30 : decimals);
    std::string text = ec == std::errc() ? std::string(buf, end) : std::string();
    if (const size_t dot = text.find('.'); dot != std::string::npos) text.replace(dot, 1, sep);
    return text;
}

// Reads all seven numbers before adding anything, so a malformed range leaves no partial items.
// Text after the seventh number is not looked at. "0:5:10:10:1:1:1" adds 0.0, 0.5 and 1.0 with
// item data 1, 2 and 3.
void AddRange(std::string_view entry, std::string_view sep, std::vector<CaptionEntry>& out) {
    long long n[7];
    size_t pos = 0;
    for (int i = 0; i < 7; ++i) {
        if (i > 0) {
            if (pos >= entry.size() || entry[pos] != ':') return;
            ++pos;
        }
        auto read = ReadLeadingInt(entry, pos);
        if (!read) return;
        n[i] = read->value;
        pos = read->end;
    }
    const long long start = n[0], step = n[1], end = n[2], divisor = n[3];
    const long long firstData = n[4], dataStep = n[5], decimals = n[6];
    // A step of 0 or less would not carry v past end. With start above end the loop adds nothing,
    // whatever the step.
    if (divisor == 0 || (step <= 0 && start <= end)) return;
    long long data = firstData;
    // The cap counts all of out, so entries added earlier from the same caption use up part of it.
    for (long long v = start; v <= end && out.size() < kMaxRangeItems;
         v += step, data += dataStep) {
        // Without decimals the division drops the fraction: 19 / 10 gives "1".
        std::string text = decimals != 0
                               ? FormatQuotient(v, divisor, static_cast<int>(decimals), sep)
                               : std::to_string(v / divisor);
        out.push_back({std::move(text), ClampToInt(data)});
    }
}

// The first dot ends the number, so the label may hold further dots: "3.Ver. 2" gives item data 3
// and the label "Ver. 2".
void AddLabelled(std::string_view entry, std::vector<CaptionEntry>& out) {
    const size_t dot = entry.find('.');
    if (dot == std::string_view::npos || dot == 0) return;
    auto read = ReadLeadingInt(entry.substr(0, dot), 0);
    if (!read) return;
    out.push_back({std::string(entry.substr(dot + 1)), ClampToInt(read->value)});
}

}  // namespace

std::vector<CaptionEntry> ParseCaptionEntries(std::string_view caption, EntryBox box,
                                              std::string_view decimalSeparator) {
    std::vector<CaptionEntry> out;
    size_t pos = 0;
    while (pos <= caption.size()) {
        size_t next = caption.find(';', pos);
        if (next == std::string_view::npos) next = caption.size();
        const std::string_view entry = caption.substr(pos, next - pos);
        if (!entry.empty()) {
            // One colon anywhere makes a drop-down entry a range, so a label meant for such a list
            // can hold none.
            if (box == EntryBox::ComboBox && entry.find(':') != std::string_view::npos) {
                AddRange(entry, decimalSeparator, out);
            } else {
                AddLabelled(entry, out);
            }
        }
        pos = next + 1;
    }
    return out;
}

std::string UserDecimalSeparator() {
    // The C library owns this structure and a later call may overwrite it, hence the copy into a
    // string.
    const std::lconv* lc = std::localeconv();
    return lc != nullptr && lc->decimal_point != nullptr && *lc->decimal_point != '\0'
               ? std::string(lc->decimal_point)
               : std::string(".");
}

}  // namespace parlo
