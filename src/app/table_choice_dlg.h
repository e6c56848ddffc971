// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small dialog that offers the rows of a table and gives back the one the
// user chose (the backups that Restore Backup offers).

#include <QDialog>

#include "app/user_prompts.h"

class QDialogButtonBox;
class QTreeWidget;

namespace parlo {

class CTableChoiceDlg : public QDialog {
public:
    explicit CTableChoiceDlg(const TableChoice& choice, QWidget* parent = nullptr);
    // The row chosen; -1 when none is.
    int ChosenRow() const;

private:
    void UpdateOkButton();

    QTreeWidget* m_table = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

}  // namespace parlo
