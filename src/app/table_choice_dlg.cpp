// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/table_choice_dlg.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

#include "i18n/text_numbers.h"
#include "i18n/xstring_file.h"

namespace parlo {

// Fills a table from the given rows and lets the user accept one of them. ChosenRow decides what
// counts as a choice: the OK button follows it on each selection change, and a double click
// accepts only when it gives a row. Items keep the order of choice.rows and are not sorted, so the
// number returned indexes the caller's rows.
CTableChoiceDlg::CTableChoiceDlg(const TableChoice& choice, QWidget* parent) : QDialog(parent) {
    setWindowTitle(choice.title);
    m_table = new QTreeWidget(this);
    m_table->setRootIsDecorated(false);
    m_table->setHeaderLabels(choice.columns);
    // When selectable is shorter than rows, the rows past its end can be chosen.
    for (qsizetype i = 0; i < choice.rows.size(); ++i) {
        auto* item = new QTreeWidgetItem(m_table, choice.rows[i]);
        // A row that cannot be chosen stays visible, greyed, so the user sees why.
        if (i < choice.selectable.size() && !choice.selectable[i]) item->setFlags(Qt::NoItemFlags);
    }
    m_table->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The buttons in the interface language, as in every message box.
    for (const auto& [button, caption] :
         {std::pair{QDialogButtonBox::Ok, kCaptionButtonOk},
          std::pair{QDialogButtonBox::Cancel, kCaptionButtonCancel}}) {
        // An empty caption leaves the button with Qt's own text.
        const std::string text = GetLangString(caption, true);
        if (!text.empty()) m_buttons->button(button)->setText(QString::fromStdString(text));
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addWidget(m_buttons);
    resize(720, 320);

    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_table, &QTreeWidget::itemSelectionChanged, this, &CTableChoiceDlg::UpdateOkButton);
    connect(m_table, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (ChosenRow() >= 0) accept();
    });
    // The signal reports changes only, so the state at opening is set here: with nothing selected,
    // OK starts disabled.
    UpdateOkButton();
}

int CTableChoiceDlg::ChosenRow() const {
    const QList<QTreeWidgetItem*> selected = m_table->selectedItems();
    // The table keeps the default single selection, so the front item is the only one.
    if (selected.isEmpty() || !(selected.front()->flags() & Qt::ItemIsSelectable)) return -1;
    return m_table->indexOfTopLevelItem(selected.front());
}

void CTableChoiceDlg::UpdateOkButton() {
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(ChosenRow() >= 0);
}

}  // namespace parlo
