// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/theme_colours.h"

#include <algorithm>
#include <cmath>

namespace parlo {
namespace {

double Linear(double channel) {
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) +
           0.0722 * Linear(rgb.blueF());
}

// The palette's Highlight is the theme's accent; lines drawn in it must
// still be seen on the base colour.
constexpr double kLineContrast = 3.0;
constexpr double kTextContrast = 4.5;

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor MixColours(const QColor& from, const QColor& to, double share) {
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    const auto mix = [share](double x, double y) { return x + (y - x) * share; };
    return QColor::fromRgbF(static_cast<float>(mix(a.redF(), b.redF())),
                            static_cast<float>(mix(a.greenF(), b.greenF())),
                            static_cast<float>(mix(a.blueF(), b.blueF())));
}

// A red of the same hue, lighter on a dark background and darker on a light
// one, until it reads; at the end of the scale it is as far from the
// background as red can be.
QColor WarningColour(const QColor& background) {
    const bool dark = Luminance(background) < 0.18;
    QColor red;
    for (int step = 0; step <= 20; ++step) {
        const double lightness = dark ? 0.55 + step * 0.02 : 0.42 - step * 0.02;
        red = QColor::fromHslF(0.0f, 0.75f, static_cast<float>(std::clamp(lightness, 0.0, 1.0)));
        if (ContrastRatio(red, background) >= kTextContrast) break;
    }
    return red;
}

DrawingColours DrawingColoursOf(const QPalette& palette) {
    DrawingColours c;
    c.background = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    const QColor accent = palette.color(QPalette::Highlight);
    c.axis = MixColours(c.background, text, 0.25);
    c.ink = ContrastRatio(accent, c.background) >= kLineContrast ? accent : text;
    c.inkSecond = MixColours(c.ink, c.background, 0.45);
    c.neutral = MixColours(c.background, text, 0.4);
    c.warning = WarningColour(c.background);
    c.warningSecond = MixColours(c.warning, c.background, 0.3);
    return c;
}

}  // namespace parlo
