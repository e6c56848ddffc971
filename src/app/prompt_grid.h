// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The prompt grid: a header row with the column names, then the 16 prompts
// of the language shown, each with its number (fixed, greyed), WAV file,
// size and state. Rows are addressed as prompts 1..16 and row 0 is the
// header, as the grid has always been addressed. The current cell always
// lies in a prompt's file, size or state; the arrow keys move it, and Tab
// leaves the grid.

#include <QStringList>
#include <QTableWidget>
#include <array>

#include "app/grid_geometry.h"
#include "project/voice_project.h"

class QMimeData;

namespace parlo {

// The local files of a drag, in order; empty for anything else.
QStringList LocalFiles(const QMimeData* mime);

class PromptGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit PromptGrid(QWidget* parent = nullptr);

    // Row 0 is the header; rows 1..16 are the prompts.
    QString TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString& text);
    QTableWidgetItem* PromptCell(int prompt, int col) const;

    // Empties the prompt cells (prompts 1..16, columns 1..3).
    void ClearPrompts();

    // Current cell: prompt 1..16 and column 1..3.
    int Row() const { return currentRow() + 1; }
    int Col() const { return currentColumn(); }
    void SetCurrentCell(int row, int col);

    // Where a prompt's cell is drawn, in the grid's own coordinates; empty
    // while it is scrolled out of view.
    QRect VisibleCellRect(int prompt, int col) const;

    // The height of a prompt row.
    int RowHeight() const;

    // The texts each column must show whole, besides its header (a size as
    // the language file writes it, the state texts).
    void SetColumnSamples(const std::array<QStringList, kGridCols>& samples);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void RowColChange();
    // The cells moved within the grid: scrolled, resized.
    void CellsMoved();
    // Local files dropped onto prompt `row` (1..16; -1 outside them).
    void FilesDropped(int row, const QStringList& paths);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    // Files dropped onto the column headers count as dropped onto the grid.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnCurrentCellChanged(int row, int col);
    void ApplyColumnWidths();
    void ApplyRowHeights();
    void ColourFixedCells();
    // The width each column needs for its header and samples.
    int NeededWidth(int col) const;

    std::array<QStringList, kGridCols> m_samples;
};

}  // namespace parlo
