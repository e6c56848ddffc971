// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing and ordering the project's languages: ">>", "<<", clicks on the
// two lists, the language tabs, and New File. The moves themselves are the
// ProjectEditor's; these handlers mirror them in the widgets.

#include <QLineEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTabBar>

#include "app/language_list.h"
#include "app/parlo_dlg.h"
#include "app/prompt_grid.h"
#include "i18n/xstring_file.h"

namespace parlo {

void CParloDlg::ShowLists() {
    m_listChosen->SetRows(m_editor.m_listChosen);
    m_listAll->SetRows(m_editor.m_listAll);
}

void CParloDlg::AddChosenLanguage() {
    m_tabLang->show();
    if (!m_editor.AddChosenLanguage()) return;
    ShowLists();
    m_grid->ClearPrompts();
    {
        // The new language's prompts are empty; the grid shows just that.
        const QSignalBlocker quiet(m_tabLang);
        m_tabLang->setCurrentIndex(
            m_tabLang->addTab(QString::fromStdString(m_editor.m_listChosen.back().name)));
    }
    m_listAll->SelectRow(m_editor.m_nSelAll);
}

void CParloDlg::RemoveChosenLanguage() {
    const ProjectEditor::RemoveResult removal = m_editor.RemoveChosenLanguage();
    if (removal.outcome == ProjectEditor::Removal::Nothing) return;
    {
        const QSignalBlocker quiet(m_tabLang);
        m_tabLang->removeTab(removal.removedRow);
    }
    m_listChosen->clearSelection();
    ShowLists();
    m_listChosen->SelectRow(removal.selectedRow);
    if (removal.outcome == ProjectEditor::Removal::UnnamedLanguage) {
        Message(kTextUnnamedLanguage, MessageIcon::Error);
        return;
    }
    m_grid->ClearPrompts();
    if (m_tabLang->count() > 0) {
        const QSignalBlocker quiet(m_tabLang);
        m_tabLang->setCurrentIndex(0);
    }
    update();
    ShowCurrentTabPrompts();
}

void CParloDlg::ShowLanguagePrompts(const std::string& name) {
    const int slot = m_editor.m_project.FindLanguageSlot(name);
    if (slot < 0) {
        m_grid->ClearPrompts();
        return;
    }
    const LanguageSlot& s = m_editor.m_project.m_langSlots[slot];
    for (int p = 1; p <= kPromptCount; ++p) {
        ShowPromptTexts(p, s.arrWavPath[p - 1], s.arrSizeText[p - 1], s.arrStateText[p - 1]);
    }
}

void CParloDlg::ShowCurrentTabPrompts() {
    const int tab = m_tabLang->currentIndex();
    if (tab < 0) return;
    m_editor.m_nSelChosen = tab;
    const auto& names = m_editor.m_project.m_arrProjectLangs;
    if (tab < static_cast<int>(names.size())) ShowLanguagePrompts(names[tab]);
}

void CParloDlg::OnClickListAll(int row) {
    if (row < 0) {
        m_listAll->SelectRow(m_editor.m_nSelAll);
        return;
    }
    m_editor.m_nSelAll = row;
}

void CParloDlg::OnDblClickListAll(int row) {
    OnClickListAll(row);
    if (row >= 0 && !Busy()) AddChosenLanguage();
}

// A click shows the clicked language: its tab becomes current and the grid
// shows its prompts.
void CParloDlg::OnClickListChosen(int row) {
    if (row < 0) {
        m_listChosen->SelectRow(m_editor.m_nSelChosen);
    } else {
        m_editor.m_nSelChosen = row;
    }
    const int selected = m_listChosen->SelectedRow();
    if (selected < 0 || selected >= static_cast<int>(m_editor.m_listChosen.size())) return;
    const std::string name = m_editor.m_listChosen[selected].name;
    const int slot = m_editor.m_project.FindLanguageSlot(name);
    if (slot < 0 || slot >= m_tabLang->count()) return;
    m_tabLang->setCurrentIndex(slot);
    m_tabLang->setFocus();
    ShowLanguagePrompts(name);
}

void CParloDlg::OnDblClickListChosen(int row) {
    if (row < 0) {
        m_listChosen->SelectRow(m_editor.m_nSelChosen);
        return;
    }
    m_editor.m_nSelChosen = row;
    if (!Busy()) RemoveChosenLanguage();
}

void CParloDlg::OnTabChange(int /*index*/) {
    ShowCurrentTabPrompts();
}

// Drops the project without a question and offers every language again.
void CParloDlg::NewProject() {
    m_editPackVer->clear();
    m_progress->setValue(0);
    {
        const QSignalBlocker quiet(m_tabLang);
        while (m_tabLang->count() > 0) m_tabLang->removeTab(0);
    }
    m_strLastDir.clear();
    m_listChosen->clearSelection();
    m_listAll->clearSelection();
    m_editor.ResetLists(ParseLanguageNames(GetLangString(kTextLanguageNames)));
    ShowLists();
    m_grid->ClearPrompts();
}

}  // namespace parlo
