// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The prompt grid's proportions: a column of prompt numbers, then the WAV
// file, its size and its state, as shares of the grid's width (8, 60, 14 and
// the rest, about 19 per cent; the file column three pixels more), and a
// header row 1.2 times as high as a prompt row. The grid follows the window,
// so the widths are worked out again whenever its width changes.

#include <array>

namespace parlo {

inline constexpr int kGridCols = 4;

// The share of the width each column gets, in per cent (the last column
// takes what is left).
inline constexpr std::array<int, kGridCols> kGridColumnShares = {8, 60, 14, 19};

// Column widths in pixels for a grid whose rows are `widthPx` wide; they add
// up to `widthPx`. A column never gets less than its `least` while the file
// column has room to give (the file's path is shortened from its left).
std::array<int, kGridCols> GridColumnWidths(int widthPx,
                                            const std::array<int, kGridCols>& least = {});

// The height of the header row for prompt rows `rowPx` high.
int GridHeaderHeight(int rowPx);

}  // namespace parlo
