// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The entries a caption text gives a drop-down list or a list box:
// ";"-separated, each either a labelled entry "<item data>.<label>" or, for
// drop-down lists only, a range of seven integers
// "start:step:end:divisor:first data:data step:decimals".

#include <string>
#include <string_view>
#include <vector>

namespace parlo {

struct CaptionEntry {
    std::string text;
    int itemData = 0;
    bool operator==(const CaptionEntry&) const = default;
};

enum class EntryBox { ComboBox, ListBox };

// A range never yields more items than this; a range that would is cut here
// rather than stalling the window at start-up.
inline constexpr size_t kMaxRangeItems = 10000;

// Entries of `caption` in order. Empty entries, entries without a "." or
// starting with one, labelled entries without a leading number and ranges that
// cannot be computed (fewer than seven numbers, a divisor of 0, a step of 0 or
// less) are skipped. Range values with decimals are written with
// `decimalSeparator`.
std::vector<CaptionEntry> ParseCaptionEntries(std::string_view caption, EntryBox box,
                                              std::string_view decimalSeparator);

// The decimal separator of the user's locale (the C library's LC_NUMERIC).
std::string UserDecimalSeparator();

}  // namespace parlo
