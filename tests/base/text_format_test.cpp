// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/text_format.h"

#include <gtest/gtest.h>

#include <limits>

namespace parlo {
namespace {

// Checks decimal text for rounding, the sign of zero and values that are not finite.
TEST(FormatDecimal, RoundsToItsPlacesAndWritesZeroAsZero) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // Halves round away from zero: 0.125 gives 0.13 and -2.5 gives -3, where rounding to even
    // would give 0.12 and -2. The sign is dropped once the rounded result is zero, as with -0.04.
    const Case cases[] = {
        {0.0, 1, "0.0"},
        {-0.0, 1, "0.0"},
        {-0.04, 1, "0.0"},
        {0.0, 2, "0.00"},
        {-1.0, 1, "-1.0"},
        {-6.02, 1, "-6.0"},
        {-16.25, 2, "-16.25"},
        {1.25, 2, "1.25"},
        {-0.05, 1, "-0.1"},
        {0.125, 2, "0.13"},
        {-2.5, 0, "-3"},
        {3.0, 0, "3"},
        {-kInf, 1, "-inf"},
        {kInf, 1, "inf"},
        {std::numeric_limits<double>::quiet_NaN(), 1, "nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatDecimal(c.value, c.decimals), c.text);
    }
}

}  // namespace
}  // namespace parlo
