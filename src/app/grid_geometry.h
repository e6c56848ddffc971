// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The prompt grid's proportions: 17 rows by 4 columns, column widths as
// shares of the grid width and row heights from a seventeenth of its height,
// then the grid fitted to its columns. Worked in twips (1/1440 inch) as the
// grid's own units, with pixels converted by the screen's dots per inch.

#include <array>

namespace parlo {

inline constexpr int kGridRows = 17;
inline constexpr int kGridCols = 4;

struct GridGeometry {
    int tx = 15;                             // twips per pixel, horizontally
    int ty = 15;                             // twips per pixel, vertically
    std::array<int, kGridCols> colWidth{};   // twips
    std::array<int, kGridRows> rowHeight{};  // twips
    int fittedWidth = 0;                     // pixels
    int fittedHeight = 0;                    // pixels

    int ColWidthPx(int col) const { return colWidth[col] / tx; }
    int RowHeightPx(int row) const { return rowHeight[row] / ty; }
};

// `widthPx` and `heightPx` are the grid's size from the template;
// `gridLineWidth` the width of its lines in pixels.
GridGeometry ComputeGridGeometry(int widthPx, int heightPx, int dpiX, int dpiY, int gridLineWidth);

}  // namespace parlo
