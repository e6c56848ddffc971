// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/prompt_grid.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QScrollBar>
#include <QStyle>
#include <QUrl>
#include <algorithm>

namespace parlo {
namespace {
// Rows shown at the least; the grid scrolls below that.
constexpr int kMinimumVisibleRows = 4;
// Average characters of a path shown whole at the grid's natural width, and
// the least shown of it (its end: the file's name).
constexpr int kNaturalPathChars = 72;
constexpr int kLeastPathChars = 16;
}  // namespace

// The drag handlers and the drop handlers share this one test, so a drag accepted on entering is
// not refused when dropped for another reason. A mix of two files and a web link gives the two
// files.
QStringList LocalFiles(const QMimeData* mime) {
    QStringList files;
    if (mime == nullptr) return files;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) files << url.toLocalFile();
    }
    return files;
}

// The order matters below: the cells are made before they are coloured, and the signal is
// connected only once the grid is filled.
PromptGrid::PromptGrid(QWidget* parent) : QTableWidget(kPromptCount, kGridCols, parent) {
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // With a minimum of 1 the style cannot force a column wider than ApplyColumnWidths sets it;
    // without a horizontal scroll bar the excess would be out of reach.
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setMinimumSectionSize(1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideLeft);  // the file name at the end of a path matters most
    // The header items start empty but must exist: SetTextMatrix writes into an item that is there
    // and passes over a null one without a word.
    for (int col = 0; col < kGridCols; ++col) setHorizontalHeaderItem(col, new QTableWidgetItem);
    for (int row = 0; row < kPromptCount; ++row) {
        for (int col = 0; col < kGridCols; ++col) {
            auto* item = new QTableWidgetItem;
            if (col == 0) {
                item->setFlags(Qt::ItemIsEnabled);
                item->setTextAlignment(Qt::AlignCenter);
                item->setText(QString::number(row + 1));
            } else {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            }
            setItem(row, col, item);
        }
    }
    ColourFixedCells();
    ApplyRowHeights();
    connect(this, &QTableWidget::currentCellChanged, this, &PromptGrid::OnCurrentCellChanged);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    horizontalHeader()->viewport()->setAcceptDrops(true);
    // The header's viewport is a widget of its own, so drags over it do not reach the grid's drag
    // and drop handlers; eventFilter takes them instead.
    horizontalHeader()->viewport()->installEventFilter(this);
}

bool PromptGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched != horizontalHeader()->viewport()) return QTableWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (LocalFiles(drag->mimeData()).isEmpty()) {
                drag->ignore();
            } else {
                drag->acceptProposedAction();
            }
            // True also for an ignored drag: the answer is given here, and the header does not get
            // to change it.
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList files = LocalFiles(drop->mimeData());
            if (files.isEmpty()) return false;
            drop->acceptProposedAction();
            emit FilesDropped(-1, files);
            return true;
        }
        default:
            return QTableWidget::eventFilter(watched, event);
    }
}

// The base class is not called: it would judge the drag by the types of the table's model, and a
// list of files is not one of them.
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
    // rowAt counts from 0 and gives -1 below the last row, so a drop on the top row is reported as
    // prompt 1 and one on empty space as -1.
    const int row = rowAt(event->position().toPoint().y());
    emit FilesDropped(row >= 0 ? row + 1 : -1, files);
}

QString PromptGrid::TextMatrix(int row, int col) const {
    const QTableWidgetItem* cell = row == 0 ? horizontalHeaderItem(col) : PromptCell(row, col);
    return cell != nullptr ? cell->text() : QString();
}

// Only a header text can change the widths, since NeededWidth measures headers and samples and not
// the prompt cells. A row outside the grid is passed over.
void PromptGrid::SetTextMatrix(int row, int col, const QString& text) {
    QTableWidgetItem* cell = row == 0 ? horizontalHeaderItem(col) : PromptCell(row, col);
    if (cell != nullptr) cell->setText(text);
    if (row == 0) {
        ApplyColumnWidths();
        updateGeometry();
    }
}

// Prompts count from 1 and the table's rows from 0: prompt 3 is item row 2. Prompt 0, the header,
// gives null here; TextMatrix and SetTextMatrix look the header up themselves.
QTableWidgetItem* PromptGrid::PromptCell(int prompt, int col) const {
    if (prompt < 1 || prompt > kPromptCount) return nullptr;
    return item(prompt - 1, col);
}

// Starts at row 1 and column 1, which keeps the header and the prompt numbers, and the column
// widths are not worked out again for each cell.
void PromptGrid::ClearPrompts() {
    for (int row = 1; row <= kPromptCount; ++row) {
        for (int col = 1; col < kGridCols; ++col) SetTextMatrix(row, col, QString());
    }
}

void PromptGrid::SetCurrentCell(int row, int col) {
    // Values out of range go to the nearest prompt cell: (0, 0) becomes prompt 1, column 1, and
    // (20, 9) becomes prompt 16, column 3. Only the row is shifted by one for Qt; columns are the
    // same in both countings.
    setCurrentCell(std::clamp(row, 1, kPromptCount) - 1, std::clamp(col, 1, kGridCols - 1));
}

QRect PromptGrid::VisibleCellRect(int prompt, int col) const {
    if (prompt < 1 || prompt > kPromptCount) return {};
    // visualRect answers in the viewport's coordinates, which begin below the header, hence the
    // mapping at the end. A cell only partly in view counts as out of view.
    const QRect cell = visualRect(model()->index(prompt - 1, col));
    if (!viewport()->rect().contains(cell)) return {};
    return QRect(viewport()->mapTo(this, cell.topLeft()), cell.size());
}

int PromptGrid::RowHeight() const {
    // Room for a button's text in the row ("..." sits on it).
    return fontMetrics().height() + 10;
}

void PromptGrid::SetColumnSamples(const std::array<QStringList, kGridCols>& samples) {
    m_samples = samples;
    ApplyColumnWidths();
    updateGeometry();
}

// The widest of the header and the samples, plus padding. With a header of 40 pixels, samples of
// 55 and 30 and a focus margin of 3, that is 55 + (2 * 3 + 12) = 73. Column 0 gets its extra room
// before the padding.
int PromptGrid::NeededWidth(int col) const {
    const int padding = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 12;
    int width = fontMetrics().horizontalAdvance(TextMatrix(0, col));
    for (const QString& text : m_samples[col])
        width = std::max(width, fontMetrics().horizontalAdvance(text));
    // The number column also holds a warning sign and the row's play control.
    if (col == 0) width += iconSize().width() + RowHeight();
    return width + padding;
}

// Wide enough that every column but the file's shows its texts whole, and
// tall enough for the header and a few prompts; the grid scrolls below that.
QSize PromptGrid::minimumSizeHint() const {
    // Despite its name this adds up widths. The file column is left out of the loop and counts
    // with its least characters: at 6 pixels each, 16 * 6 = 96.
    int rows = fontMetrics().averageCharWidth() * kLeastPathChars;
    for (int col : {0, 2, 3}) rows += NeededWidth(col);
    const int frame = 2 * frameWidth();
    // The scroll bar's width is always set aside, so the columns still fit when it appears.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return {rows + frame + scrollBar,
            horizontalHeader()->height() + kMinimumVisibleRows * RowHeight() + frame};
}

// Every prompt in view, with room for a long path.
QSize PromptGrid::sizeHint() const {
    const QSize least = minimumSizeHint();
    const int frame = 2 * frameWidth();
    // The path column gets only its share, in percent, of the whole width, so the path's width is
    // scaled up by it: 432 pixels at a share of 60 would ask for 720.
    const int path = fontMetrics().averageCharWidth() * kNaturalPathChars;
    return {std::max(least.width(), path * 100 / kGridColumnShares[1] + frame),
            horizontalHeader()->height() + kPromptCount * RowHeight() + frame};
}

void PromptGrid::resizeEvent(QResizeEvent* event) {
    // The base class goes first and settles the viewport, whose width ApplyColumnWidths reads.
    // CellsMoved comes last, so that whoever asks VisibleCellRect then gets the new places.
    QTableWidget::resizeEvent(event);
    ApplyColumnWidths();
    emit CellsMoved();
}

void PromptGrid::scrollContentsBy(int dx, int dy) {
    QTableWidget::scrollContentsBy(dx, dy);
    emit CellsMoved();
}

void PromptGrid::changeEvent(QEvent* event) {
    QTableWidget::changeEvent(event);
    // The cells hold copies of the brushes, so a new palette does not reach them by itself. A
    // style change can alter colours and heights and therefore passes both tests.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        ColourFixedCells();
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        ApplyRowHeights();
        updateGeometry();
    }
}

void PromptGrid::ApplyColumnWidths() {
    // The 0 stands for the file column: it states no needed width, because a long path is elided.
    // The viewport's width already leaves out a visible scroll bar.
    const std::array<int, kGridCols> widths =
        GridColumnWidths(viewport()->width(), {NeededWidth(0), 0, NeededWidth(2), NeededWidth(3)});
    for (int col = 0; col < kGridCols; ++col) setColumnWidth(col, widths[col]);
}

void PromptGrid::ApplyRowHeights() {
    verticalHeader()->setDefaultSectionSize(RowHeight());
    for (int row = 0; row < kPromptCount; ++row) setRowHeight(row, RowHeight());
    // The larger of the two heights, so that the header is not pressed below what its own font and
    // style ask for.
    horizontalHeader()->setFixedHeight(
        std::max(GridHeaderHeight(RowHeight()), horizontalHeader()->sizeHint().height()));
}

// The number column looks like the header: fixed, in the palette's button colour.
void PromptGrid::ColourFixedCells() {
    const QBrush fixed = palette().brush(QPalette::Button);
    const QBrush text = palette().brush(QPalette::ButtonText);
    for (int row = 0; row < kPromptCount; ++row) {
        if (QTableWidgetItem* cell = item(row, 0)) {
            cell->setBackground(fixed);
            cell->setForeground(text);
        }
    }
}

// The number column can never hold the current cell: a click there moves
// it to the prompt's file.
void PromptGrid::OnCurrentCellChanged(int row, int col) {
    // Row and column count from 0 here, SetCurrentCell's row from 1. A click on the number of
    // prompt 5 arrives as (4, 0) and calls SetCurrentCell(5, 1), which enters this slot again with
    // (4, 1). That second call emits RowColChange; returning here keeps it to one signal. No
    // current row (-1) leads to prompt 1.
    if (row < 0 || col < 1) {
        SetCurrentCell(row < 0 ? 1 : row + 1, col < 1 ? 1 : col);
        return;
    }
    emit RowColChange();
}

}  // namespace parlo
