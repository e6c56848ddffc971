// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/audio_views.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

#include "app/theme_colours.h"

namespace parlo {
namespace {
// Draws the prompt's wave and the package bar, and gives a text block a fixed number of lines,
// with size hints taken from the font. The two drawing widgets keep what their setters were last
// given and ask for a repaint; paintEvent then works out the pixels from the current size, so a
// resize needs no new data. The bar's painting and its hover text both use SegmentEnds, which
// keeps the tip in step with the segment under the pointer.
constexpr double kFullScale = 32768.0;
}  // namespace

LinesLabel::LinesLabel(int lines, QWidget* parent) : QLabel(parent), m_lines(lines) {
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The fixed vertical policy holds a layout to the height of sizeHint, and so to Height().
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// The contents margins and QLabel's own margin are separate and both take room: 3 lines of 16
// pixels with a margin of 2 and no contents margins need 52.
int LinesLabel::Height() const {
    const QMargins m = contentsMargins();
    return m_lines * fontMetrics().lineSpacing() + m.top() + m.bottom() + 2 * margin();
}

QSize LinesLabel::sizeHint() const {
    return {fontMetrics().averageCharWidth() * 40, Height()};
}

QSize LinesLabel::minimumSizeHint() const {
    return {fontMetrics().averageCharWidth() * 10, Height()};
}

WaveformView::WaveformView(QWidget* parent) : QWidget(parent) {
    // Qt no longer clears the background, so paintEvent must fill the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize WaveformView::sizeHint() const {
    return {fontMetrics().averageCharWidth() * 60, fontMetrics().height() * 4};
}

QSize WaveformView::minimumSizeHint() const {
    return {fontMetrics().averageCharWidth() * 10, fontMetrics().height() * 2};
}

void WaveformView::SetAnalysis(std::optional<PromptAnalysis> analysis) {
    m_analysis = std::move(analysis);
    update();
}

void WaveformView::paintEvent(QPaintEvent*) {
    const DrawingColours colours = DrawingColoursOf(palette());
    QPainter painter(this);
    painter.fillRect(rect(), colours.background);
    const int middle = height() / 2;
    painter.setPen(colours.axis);
    painter.drawLine(0, middle, width(), middle);
    if (!m_analysis) return;
    // Two pixels are held back so that the extremes stay inside: at height 102 the middle is 51
    // and half is 50, which puts sample -32768 on row 101, the last one.
    const double half = (height() - 2) / 2.0;
    const auto y = [&](int sample) {
        return middle - static_cast<int>(sample / kFullScale * half);
    };
    const std::vector<WaveformPeak> columns =
        WaveformColumns(*m_analysis, static_cast<std::size_t>(std::max(width(), 0)));
    for (std::size_t x = 0; x < columns.size(); ++x) {
        const WaveformPeak& peak = columns[x];
        // Touching a 16-bit limit is not enough for the warning colour; the analysis must also
        // have counted clipped samples.
        const bool clipped = peak.max == INT16_MAX || peak.min == INT16_MIN;
        painter.setPen(clipped && m_analysis->clippedSamples > 0 ? colours.warning : colours.ink);
        const int column = static_cast<int>(x);
        painter.drawLine(column, y(peak.max), column, y(peak.min));
    }
}

BudgetMeter::BudgetMeter(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize BudgetMeter::sizeHint() const {
    return {fontMetrics().averageCharWidth() * 60, fontMetrics().height()};
}

QSize BudgetMeter::minimumSizeHint() const {
    return {fontMetrics().averageCharWidth() * 10, fontMetrics().height()};
}

void BudgetMeter::SetBudget(const PackageBudget& budget, const QStringList& segmentTips) {
    m_budget = budget;
    m_tips = segmentTips;
    update();
}

// Scales to the largest of limit, total and 1; the 1 prevents a division by zero for an empty
// budget. One pixel on each side is left for the frame. At width 102 and limit 1000, tables of 250
// and one language of 500 end at 26 and 76.
std::vector<int> BudgetMeter::SegmentEnds() const {
    std::vector<int> ends;
    // Over the limit the bar spans the whole package, so that every
    // language still has its share of it.
    const double scale =
        static_cast<double>(std::max<std::uint64_t>({m_budget.limit, m_budget.Total(), 1}));
    // Each end is worked out from the running sum, so rounding errors do not add up along the bar.
    std::uint64_t sum = m_budget.tables;
    const auto at = [&](std::uint64_t bytes) {
        return static_cast<int>(static_cast<double>(bytes) / scale * (width() - 2)) + 1;
    };
    ends.push_back(at(sum));
    for (const LanguageBudget& language : m_budget.languages) {
        sum += language.bytes;
        ends.push_back(at(sum));
    }
    return ends;
}

// The first end to the right of x decides. A segment too small for a pixel ends where the one
// before it does, so it is passed over.
QString BudgetMeter::TipAt(int x) const {
    const std::vector<int> ends = SegmentEnds();
    for (std::size_t i = 0; i < ends.size() && i < static_cast<std::size_t>(m_tips.size()); ++i) {
        if (x < ends[i]) return m_tips[static_cast<qsizetype>(i)];
    }
    return {};
}

void BudgetMeter::paintEvent(QPaintEvent*) {
    const DrawingColours colours = DrawingColoursOf(palette());
    QPainter painter(this);
    painter.fillRect(rect(), colours.background);
    const std::vector<int> ends = SegmentEnds();
    int from = 1;
    for (std::size_t i = 0; i < ends.size(); ++i) {
        // Languages alternate between two shades so that neighbours can be told apart, over the
        // limit as well.
        QColor color = i == 0 ? colours.neutral : i % 2 == 1 ? colours.ink : colours.inkSecond;
        if (m_budget.OverLimit()) color = i % 2 == 0 ? colours.warning : colours.warningSecond;
        painter.fillRect(QRect(from, 1, std::max(ends[i] - from, 0), height() - 2), color);
        from = ends[i];
    }
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// The tip depends on the position, so the widget answers the tooltip event itself; outside the
// segments it hides a tip still showing.
bool BudgetMeter::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = TipAt(help->pos().x());
        if (tip.isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(help->globalPos(), tip, this);
        }
        return true;
    }
    return QWidget::event(event);
}

}  // namespace parlo
