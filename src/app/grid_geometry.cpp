// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/grid_geometry.h"

#include <numeric>

namespace parlo {
namespace {
int Trunc(double v) {
    return static_cast<int>(v);
}
}  // namespace

GridGeometry ComputeGridGeometry(int widthPx, int heightPx, int dpiX, int dpiY, int gridLineWidth) {
    GridGeometry g;
    g.tx = dpiX > 0 ? 1440 / dpiX : 15;
    g.ty = dpiY > 0 ? 1440 / dpiY : 15;
    if (g.tx == 0) g.tx = 1;
    if (g.ty == 0) g.ty = 1;
    const int w = widthPx * g.tx;
    const int h = heightPx * g.ty;
    g.colWidth = {Trunc(w * 0.08), 3 * g.tx + Trunc(w * 0.6), Trunc(w * 0.14), Trunc(w * 0.19)};
    const int r = h / kGridRows - g.ty;
    g.rowHeight.fill(r);
    g.rowHeight[0] = Trunc(r * 1.2);
    const int widthSum = std::accumulate(g.colWidth.begin(), g.colWidth.end(), 0);
    const int heightSum = std::accumulate(g.rowHeight.begin(), g.rowHeight.end(), 0);
    g.fittedWidth = widthSum / g.tx + kGridCols * gridLineWidth + 3;
    g.fittedHeight = heightSum / g.ty + kGridRows * gridLineWidth - 11;
    return g;
}

}  // namespace parlo
