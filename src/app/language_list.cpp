// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/language_list.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QStyle>
#include <algorithm>

namespace parlo {

// Turns the tree widget's selection and mouse events into signals that carry a row number, and
// lets its owner fill and highlight the rows. A selection change emits RowSelected only while a
// row is selected, so clearing the selection stays silent. Highlighting from code takes the same
// path as the mouse and keyboard, so an owner that wants no signal has to block them. A click is
// reported on the left button's release, a double-click on its second press.
LanguageList::LanguageList(QWidget* parent) : QTreeWidget(parent) {
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        const int row = SelectedRow();
        if (row >= 0) emit RowSelected(row);
    });
}

void LanguageList::SetRows(const std::vector<LanguageRow>& rows) {
    // Items in both the old and the new range are reused: going from 5 rows to 3 deletes the last
    // two and rewrites three. A highlight therefore stays at its position, not with its language,
    // until the caller sets it. takeTopLevelItem hands over ownership, hence the delete.
    while (topLevelItemCount() > static_cast<int>(rows.size()))
        delete takeTopLevelItem(topLevelItemCount() - 1);
    while (topLevelItemCount() < static_cast<int>(rows.size()))
        addTopLevelItem(new QTreeWidgetItem(this));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        item->setText(0, QString::fromStdString(rows[i].number));
        item->setText(1, QString::fromStdString(rows[i].name));
    }
}

void LanguageList::HighlightRow(int row) {
    if (row < 0 || row >= topLevelItemCount()) {
        clearSelection();
        return;
    }
    QTreeWidgetItem* item = topLevelItem(row);
    setCurrentItem(item);
    item->setSelected(true);
    scrollToItem(item);
}

void LanguageList::SelectRow(int row) {
    if (row < 0 || row >= topLevelItemCount()) return;
    QTreeWidgetItem* item = topLevelItem(row);
    setCurrentItem(item);
    item->setSelected(true);
    scrollToItem(item);
    setFocus();
}

int LanguageList::SelectedRow() const {
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.isEmpty() ? -1 : indexOfTopLevelItem(items.first());
}

namespace {
constexpr int kMinimumRows = 3;
constexpr int kNaturalRows = 8;
}  // namespace

void LanguageList::SetNameSamples(const QStringList& names) {
    m_nameSamples = names;
    // The size hints depend on the samples, so the layout has to be told to ask for them again.
    updateGeometry();
}

QSize LanguageList::minimumSizeHint() const {
    int names = fontMetrics().horizontalAdvance(headerItem()->text(1));
    for (const QString& name : m_nameSamples)
        names = std::max(names, fontMetrics().horizontalAdvance(name));
    const int rowHeight = fontMetrics().height() + 4;
    // Room for the scroll bar is kept even when none shows, so its appearance does not cut into
    // the names.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return {columnWidth(0) + names + 16 + scrollBar + 2 * frameWidth(),
            header()->sizeHint().height() + kMinimumRows * rowHeight + 2 * frameWidth()};
}

QSize LanguageList::sizeHint() const {
    const QSize least = minimumSizeHint();
    const int rowHeight = fontMetrics().height() + 4;
    // With a font height of 18 a row counts 22 pixels, so the natural height is (8 - 3) * 22 = 110
    // pixels above the minimum.
    return {least.width() + fontMetrics().averageCharWidth() * 6,
            least.height() + (kNaturalRows - kMinimumRows) * rowHeight};
}

int LanguageList::RowAt(const QPoint& pos) const {
    const QTreeWidgetItem* item = itemAt(pos);
    return item != nullptr ? indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) : -1;
}

// A list with the focus always marks a row, the one Return or Space acts on;
// marking it chooses nothing yet.
void LanguageList::focusInEvent(QFocusEvent* event) {
    // NoUpdate moves the current index without selecting it, so RowSelected is not emitted.
    if (currentItem() == nullptr && topLevelItemCount() > 0)
        selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::NoUpdate);
    QTreeWidget::focusInEvent(event);
}

// A press in the empty part of the list leaves the highlighted row alone.
void LanguageList::mousePressEvent(QMouseEvent* event) {
    if (RowAt(event->position().toPoint()) < 0) {
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void LanguageList::mouseReleaseEvent(QMouseEvent* event) {
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    // A double-click arrives as press, release, double-click, release. The first release has
    // already sent RowClicked; this drops the second.
    if (m_releaseEndsDoubleClick) {
        m_releaseEndsDoubleClick = false;
        return;
    }
    emit RowClicked(RowAt(event->position().toPoint()));
}

void LanguageList::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidget::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton) return;
    // Set before the signal, so the flag already stands whatever a slot does with the rows.
    m_releaseEndsDoubleClick = true;
    emit RowDoubleClicked(RowAt(event->position().toPoint()));
}

}  // namespace parlo
