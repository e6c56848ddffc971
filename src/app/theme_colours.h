// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The colours the window draws with beyond what Qt's style paints: all taken
// from the palette, so that a dark desktop theme shows the window as well as
// a light one. Warnings keep their red, made light or dark enough to read on
// whatever stands behind them.

#include <QColor>
#include <QPalette>

namespace parlo {

// The contrast ratio of two colours as the web's accessibility guidelines
// count it: 1 for the same colour, 21 for black on white.
double ContrastRatio(const QColor& a, const QColor& b);

// `from` moved towards `to` by `share` (0 none, 1 all the way).
QColor MixColours(const QColor& from, const QColor& to, double share);

// The warning red for text and lines on `background`: a contrast of at
// least 4.5 against it.
QColor WarningColour(const QColor& background);

// Drawings on the palette's base colour (the waveform, the package meter).
struct DrawingColours {
    QColor background;  // the palette's Base
    QColor axis;        // a faint line
    QColor ink;         // the palette's Highlight where it stands out, else its Text
    QColor inkSecond;   // beside `ink`, told apart from it and from the background
    QColor neutral;     // a grey part (the package's tables)
    QColor warning;     // WarningColour on the background
    QColor warningSecond;
};
DrawingColours DrawingColoursOf(const QPalette& palette);

}  // namespace parlo
