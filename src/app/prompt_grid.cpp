// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/prompt_grid.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QUrl>

namespace parlo {

QStringList LocalFiles(const QMimeData* mime) {
    QStringList files;
    if (mime == nullptr) return files;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) files << url.toLocalFile();
    }
    return files;
}

PromptGrid::PromptGrid(QWidget* parent) : QTableWidget(kGridRows, kGridCols, parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    setTextElideMode(Qt::ElideLeft);  // the file name at the end of a path matters most
    const QColor fixed = palette().color(QPalette::Button);
    for (int row = 0; row < kGridRows; ++row) {
        for (int col = 0; col < kGridCols; ++col) {
            auto* item = new QTableWidgetItem;
            if (row == 0 || col == 0) {
                item->setBackground(fixed);
                item->setFlags(Qt::ItemIsEnabled);
                item->setTextAlignment(Qt::AlignCenter);
            } else {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            }
            setItem(row, col, item);
        }
    }
    connect(this, &QTableWidget::currentCellChanged, this, &PromptGrid::OnCurrentCellChanged);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
}

void PromptGrid::dragEnterEvent(QDragEnterEvent* event) {
    if (LocalFiles(event->mimeData()).isEmpty()) return event->ignore();
    event->acceptProposedAction();
}

void PromptGrid::dragMoveEvent(QDragMoveEvent* event) {
    if (LocalFiles(event->mimeData()).isEmpty()) return event->ignore();
    event->acceptProposedAction();
}

// The files are the window's to take; the grid only says onto which prompt.
void PromptGrid::dropEvent(QDropEvent* event) {
    const QStringList files = LocalFiles(event->mimeData());
    if (files.isEmpty()) return event->ignore();
    event->acceptProposedAction();
    const int row = rowAt(event->position().toPoint().y());
    emit FilesDropped(row >= 1 ? row : -1, files);
}

void PromptGrid::ApplyGeometry(const GridGeometry& geometry) {
    for (int col = 0; col < kGridCols; ++col) setColumnWidth(col, geometry.ColWidthPx(col));
    for (int row = 0; row < kGridRows; ++row) setRowHeight(row, geometry.RowHeightPx(row));
    horizontalHeader()->setStretchLastSection(true);
    resize(geometry.fittedWidth, geometry.fittedHeight);
}

QString PromptGrid::TextMatrix(int row, int col) const {
    const QTableWidgetItem* cell = item(row, col);
    return cell != nullptr ? cell->text() : QString();
}

void PromptGrid::SetTextMatrix(int row, int col, const QString& text) {
    if (QTableWidgetItem* cell = item(row, col)) cell->setText(text);
}

void PromptGrid::ClearPrompts() {
    for (int row = 1; row < kGridRows; ++row) {
        for (int col = 1; col < kGridCols; ++col) SetTextMatrix(row, col, QString());
    }
}

void PromptGrid::SetCurrentCell(int row, int col) {
    setCurrentCell(row, col);
}

QPoint PromptGrid::CellTopLeft() const {
    const QRect cell = visualRect(model()->index(currentRow(), currentColumn()));
    return viewport()->mapTo(this, cell.topLeft());
}

// The fixed header row and number column can never hold the current cell: a
// click there moves it to the nearest prompt cell.
void PromptGrid::OnCurrentCellChanged(int row, int col) {
    if (row < 1 || col < 1) {
        setCurrentCell(row < 1 ? 1 : row, col < 1 ? 1 : col);
        return;
    }
    emit RowColChange();
}

}  // namespace parlo
