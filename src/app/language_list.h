// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A two-column list of languages (number, name) that reports every click
// and double-click with the row hit, -1 when the click met no row.

#include <QTreeWidget>
#include <string>
#include <vector>

#include "project/language_table.h"

namespace parlo {

class LanguageList : public QTreeWidget {
    Q_OBJECT
public:
    explicit LanguageList(QWidget* parent = nullptr);

    // Shows the rows; the highlighted row is the caller's to set.
    void SetRows(const std::vector<LanguageRow>& rows);

    // Highlights and focuses a row and scrolls it into view; nothing for -1.
    void SelectRow(int row);

    // Highlights a row (none for -1) without taking the focus.
    void HighlightRow(int row);

    // The first highlighted row, or -1.
    int SelectedRow() const;

    // Every name the list may show, so that its width does not follow its rows.
    void SetNameSamples(const QStringList& names);

    // A few rows at the least, more at the natural size; wide enough for
    // the longest name.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void RowClicked(int row);
    void RowDoubleClicked(int row);
    // The highlighted row changed, by mouse or keyboard.
    void RowSelected(int row);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    int RowAt(const QPoint& pos) const;

    bool m_releaseEndsDoubleClick = false;
    QStringList m_nameSamples;  // the release after a double-click is no click
};

}  // namespace parlo
