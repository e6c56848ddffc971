// SPDX-License-Identifier: GPL-3.0-or-later
// Relabelling the window from the language file: the title, the captions of
// buttons and static texts, entries of drop-down lists and list boxes,
// disable flags, and the menu texts. Missing texts leave the template's.

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "app/parlo_dlg.h"
#include "i18n/caption_entries.h"
#include "i18n/xstring_file.h"

namespace parlo {
namespace {

// A sorted drop-down list places a new item before the first whose text
// compares greater.
int SortedPosition(const QComboBox* combo, const QString& text) {
    for (int i = 0; i < combo->count(); ++i) {
        if (QString::compare(combo->itemText(i), text, Qt::CaseInsensitive) > 0) return i;
    }
    return combo->count();
}

void AddComboEntries(QComboBox* combo, const std::string& caption) {
    for (const CaptionEntry& e :
         ParseCaptionEntries(caption, EntryBox::ComboBox, UserDecimalSeparator())) {
        const QString text = QString::fromStdString(e.text);
        combo->insertItem(SortedPosition(combo, text), text, e.itemData);
    }
}

void AddListEntries(QListWidget* list, const std::string& caption) {
    for (const CaptionEntry& e :
         ParseCaptionEntries(caption, EntryBox::ListBox, UserDecimalSeparator())) {
        auto* item = new QListWidgetItem(QString::fromStdString(e.text), list);
        item->setData(Qt::UserRole, e.itemData);
    }
}

}  // namespace

void CParloDlg::RelabelWindow() {
    std::string title = GetLangString(IDD_MAIN, true);
    if (!title.empty()) setWindowTitle(QString::fromStdString(title));
    for (QWidget* child : m_client->findChildren<QWidget*>()) {
        if (ControlIdOf(child) != 0) RelabelChild(child);
    }
}

void CParloDlg::RelabelChild(QWidget* child) {
    const int id = ControlIdOf(child);
    const QString cls = child->property(kControlClassProperty).toString();
    const std::string text = GetLangString(id, true);
    QWidget* control = GetDlgItem(id);
    if (control == nullptr) return;
    if (GetDisableFlag(id) != 0) control->setEnabled(false);
    if (text.empty()) return;
    if (cls == QLatin1String("Button") || cls == QLatin1String("Static")) {
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->setText(QString::fromStdString(text));
        if (auto* label = qobject_cast<QLabel*>(control))
            label->setText(QString::fromStdString(text));
    } else if (cls == QLatin1String("ComboBox")) {
        if (auto* combo = qobject_cast<QComboBox*>(control)) AddComboEntries(combo, text);
    } else if (cls == QLatin1String("ListBox")) {
        if (auto* list = qobject_cast<QListWidget*>(control)) AddListEntries(list, text);
    }
}

// Top-level entry p takes caption text 8431 + p; each command its own
// number's caption text.
void CParloDlg::RelabelMenu() {
    const QList<QAction*> entries = m_menuBar->actions();
    for (int p = 0; p < entries.size(); ++p) {
        std::string text;
        if (FindCaptionString(IDR_MENU + p, text))
            entries[p]->setText(QString::fromStdString(text));
        QMenu* menu = entries[p]->menu();
        if (menu == nullptr) continue;
        for (QAction* item : menu->actions()) {
            const int command = item->data().toInt();
            if (command != 0 && FindCaptionString(command, text))
                item->setText(QString::fromStdString(text));
        }
    }
}

}  // namespace parlo
