// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drawings of the prompt panel: the waveform of the selected prompt, the
// package budget meter, and a text that keeps its height.

#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

#include "audio/package_budget.h"
#include "audio/prompt_analysis.h"

namespace parlo {

// A word-wrapped text that is always as high as `lines` lines, whatever it
// holds, so that the window around it never changes its height.
class LinesLabel : public QLabel {
public:
    LinesLabel(int lines, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

private:
    int Height() const;
    int m_lines;
};

// The selected prompt's wave, one vertical line per pixel column from its
// lowest to its highest sample; full scale in a warning colour when clipped.
class WaveformView : public QWidget {
public:
    explicit WaveformView(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void SetAnalysis(std::optional<PromptAnalysis> analysis);
    const std::optional<PromptAnalysis>& Analysis() const { return m_analysis; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<PromptAnalysis> m_analysis;
};

// A bar of the package area: one segment per language in proportion to the
// bytes it takes, the tables first; red as a whole over the limit. Hovering
// a segment tells its language and bytes.
class BudgetMeter : public QWidget {
public:
    explicit BudgetMeter(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // `segmentTips` holds the hover text of the tables, then of each language.
    void SetBudget(const PackageBudget& budget, const QStringList& segmentTips);
    bool OverLimit() const { return m_budget.OverLimit(); }
    const PackageBudget& Budget() const { return m_budget; }
    // The hover text at x (pixels from the left edge); empty past the segments.
    QString TipAt(int x) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Right edge of each segment, in pixels, the tables first.
    std::vector<int> SegmentEnds() const;

    PackageBudget m_budget;
    QStringList m_tips;
};

}  // namespace parlo
