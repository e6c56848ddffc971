// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/grid_geometry.h"

#include <algorithm>

namespace parlo {

// Splits a width so that the columns add up to it: first the number and size columns, then the
// file column up to its share, and the rest to the last. 800 pixels without least widths give 64,
// 483, 112 and 141.
std::array<int, kGridCols> GridColumnWidths(int widthPx, const std::array<int, kGridCols>& least) {
    const int w = std::max(widthPx, 0);
    std::array<int, kGridCols> widths{};
    widths[0] = std::max(w * kGridColumnShares[0] / 100, least[0]);
    widths[2] = std::max(w * kGridColumnShares[2] / 100, least[2]);
    widths[1] =
        std::clamp(w - widths[0] - widths[2] - least[3], 0, 3 + w * kGridColumnShares[1] / 100);
    widths[3] = w - widths[0] - widths[1] - widths[2];
    if (widths[3] < 0) {  // narrower than the columns need: the last one gives way
        widths[3] = 0;
        widths[2] = std::max(w - widths[0] - widths[1], 0);
        widths[0] = std::min(widths[0], w);
    }
    return widths;
}

int GridHeaderHeight(int rowPx) {
    // Multiplied first, because 6 / 5 alone is 1 in integers; 20 gives 24.
    return rowPx * 6 / 5;
}

}  // namespace parlo
