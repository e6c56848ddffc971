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

#include "app/language_picker.h"
#include "app/parlo_dlg.h"
#include "app/prompt_editor.h"
#include "app/prompt_panel.h"
#include "app/qt_translations.h"
#include "app/radio_bar.h"
#include "app/window_text.h"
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

std::string TemplateTextOf(int id) {
    for (const TemplateControl& c : MainWindowTemplate()) {
        if (c.id == id) return c.text;
    }
    return {};
}

void AddListEntries(QListWidget* list, const std::string& caption) {
    for (const CaptionEntry& e :
         ParseCaptionEntries(caption, EntryBox::ListBox, UserDecimalSeparator())) {
        auto* item = new QListWidgetItem(QString::fromStdString(e.text), list);
        item->setData(Qt::UserRole, e.itemData);
    }
}

}  // namespace

// Captions and disable flags from the language file; a control without a
// caption there shows its template's. Entries of drop-down lists and list
// boxes are added once, at start.
void CParloDlg::RelabelWindow(bool atStart) {
    for (QWidget* child : m_client->findChildren<QWidget*>()) {
        if (ControlIdOf(child) != 0) RelabelChild(child, atStart);
    }
}

void CParloDlg::RelabelChild(QWidget* child, bool addEntries) {
    const int id = ControlIdOf(child);
    const QString cls = child->property(kControlClassProperty).toString();
    QWidget* control = GetDlgItem(id);
    if (control == nullptr) return;
    if (GetDisableFlag(id) != 0) {
        control->setEnabled(false);
    } else if (!addEntries) {
        control->setEnabled(true);
    }
    std::string text = GetLangString(id, true);
    if (cls == QLatin1String("Button") || cls == QLatin1String("Static")) {
        if (text.empty()) text = TemplateTextOf(id);
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->setText(QString::fromStdString(text));
        if (auto* label = qobject_cast<QLabel*>(control))
            label->setText(QString::fromStdString(text));
    } else if (text.empty() || !addEntries) {
        return;
    } else if (cls == QLatin1String("ComboBox")) {
        if (auto* combo = qobject_cast<QComboBox*>(control)) AddComboEntries(combo, text);
    } else if (cls == QLatin1String("ListBox")) {
        if (auto* list = qobject_cast<QListWidget*>(control)) AddListEntries(list, text);
    }
}

// The texts of the window that are not captions of its template: column
// headers, the status bar, the title; and Qt's own texts, in the language
// the language file names.
void CParloDlg::RelabelTexts() {
    UseQtTranslations(LangText(kTextQtLocale));
    QStringList names;
    for (const std::string& name : m_maps.m_strLangNames) names << QString::fromStdString(name);
    m_languagePicker->Relabel(names);
    m_promptEditor->Relabel(names);
    m_versionPane->setText(LangText(kTextVersionPane));
    m_promptPanel->Relabel();
    m_radioBar->Relabel();
    UpdateTitle();
}

}  // namespace parlo
