// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/caption_entries.h"

#include <gtest/gtest.h>

namespace parlo {

// Readable failures: "item data.text".
void PrintTo(const CaptionEntry& e, std::ostream* os);
// GoogleTest finds this overload by argument-dependent lookup, so it stays outside the unnamed
// namespace.
void PrintTo(const CaptionEntry& e, std::ostream* os) {
    *os << e.itemData << "." << e.text;
}

namespace {

using Entries = std::vector<CaptionEntry>;

TEST(CaptionEntries, LabelledEntriesAndRanges) {
    struct Case {
        const char* caption;
        EntryBox box;
        Entries expected;
    };
    // The range fields read start, step, end, divisor, first item data, data step and decimals. In
    // the third case 5, 10, 15 and 20 are divided by 10 and shown with one decimal, giving 0,5 to
    // 2,0 with data 100 to 130. Without decimals the quotient is cut toward zero: 15/10 shows as
    // 1, and in the next case -7/2 shows as -3 and -1/2 as 0.
    const Case cases[] = {
        {"1.Low;2.High", EntryBox::ComboBox, {{"Low", 1}, {"High", 2}}},
        {"1:1:5:1:0:1:0", EntryBox::ComboBox, {{"1", 0}, {"2", 1}, {"3", 2}, {"4", 3}, {"5", 4}}},
        {"5:5:20:10:100:10:1",
         EntryBox::ComboBox,
         {{"0,5", 100}, {"1,0", 110}, {"1,5", 120}, {"2,0", 130}}},
        {"5:5:20:10:100:10:0",
         EntryBox::ComboBox,
         {{"0", 100}, {"1", 110}, {"1", 120}, {"2", 130}}},
        {"-7:3:-1:2:0:1:0", EntryBox::ComboBox, {{"-3", 0}, {"-2", 1}, {"0", 2}}},
        {"6:1:5:1:0:1:0", EntryBox::ComboBox, {}},  // start after end
        {".x;y;;-3.neg;12abc.z", EntryBox::ComboBox, {{"neg", -3}, {"z", 12}}},
        {"3.a:b", EntryBox::ListBox, {{"a:b", 3}}},  // no ranges in a list box
        {"3.a:b", EntryBox::ComboBox, {}},           // a broken range in a combo box
        {"1:0:5:1:0:1:0;1:1:5:0:0:1:0;1:1:5;x.y",
         EntryBox::ComboBox,
         {}},  // cannot end, cannot divide, too short, no number
        {"1:1:5:1:0:1:0", EntryBox::ListBox, {}},
        {"", EntryBox::ComboBox, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(ParseCaptionEntries(c.caption, c.box, ","), c.expected);
    }
}

// Uncut, this range would give 2,000,000,001 entries; the list must stop at exactly
// kMaxRangeItems.
TEST(CaptionEntries, AnEndlessLookingRangeIsCut) {
    EXPECT_EQ(ParseCaptionEntries("0:1:2000000000:1:0:1:0", EntryBox::ComboBox, ".").size(),
              kMaxRangeItems);
}

}  // namespace
}  // namespace parlo
