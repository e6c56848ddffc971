// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The prompt grid: 17 rows by 4 columns, row 0 (headers) and column 0
// (prompt numbers) fixed and greyed, a current cell that always lies in the
// prompt rows, and a signal when the current cell moves.

#include <QStringList>
#include <QTableWidget>

#include "app/grid_geometry.h"

class QMimeData;

namespace parlo {

// The local files of a drag, in order; empty for anything else.
QStringList LocalFiles(const QMimeData* mime);

class PromptGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit PromptGrid(QWidget* parent = nullptr);

    // Column widths and row heights from the geometry; the grid is resized to
    // the fitted size, keeping its position.
    void ApplyGeometry(const GridGeometry& geometry);

    QString TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString& text);

    // Empties the prompt cells (rows 1..16, columns 1..3).
    void ClearPrompts();

    // Current cell; both always at least 1.
    int Row() const { return currentRow(); }
    int Col() const { return currentColumn(); }
    void SetCurrentCell(int row, int col);

    // Position of the current cell inside the grid's frame, in pixels.
    QPoint CellTopLeft() const;

signals:
    void RowColChange();
    // Local files dropped onto prompt row `row` (1..16; -1 outside them).
    void FilesDropped(int row, const QStringList& paths);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void OnCurrentCellChanged(int row, int col);
};

}  // namespace parlo
