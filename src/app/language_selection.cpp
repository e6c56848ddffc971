// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing and ordering the project's languages: ">>", "<<", clicks and the
// arrow keys on the two lists, the language tabs, and New File. The moves
// themselves are the ProjectEditor's; these handlers show its state in the
// widgets, where the highlighted chosen row and the current tab always name
// the language that is edited.

#include <QLineEdit>
#include <QSignalBlocker>

#include "app/language_picker.h"
#include "app/parlo_dlg.h"
#include "app/prompt_editor.h"
#include "app/radio_bar.h"
#include "i18n/xstring_file.h"

namespace parlo {

void CParloDlg::ShowLists() {
    m_languagePicker->ShowLists(m_editor);
    UpdateAddLanguage();
}

// ">>" waits while the project holds as many languages as a package can,
// and while the window works.
void CParloDlg::UpdateAddLanguage() {
    const bool room = m_editor.m_listChosen.size() < static_cast<std::size_t>(kMaxLanguages);
    GetDlgItem(IDC_ADD_LANG)->setEnabled(room && !Busy() && GetDisableFlag(IDC_ADD_LANG) == 0);
}

// Lists, tabs and grid as the editor holds them: one tab per chosen
// language, the current one highlighted in the list, shown as a tab and in
// the grid.
void CParloDlg::ShowEditor() {
    ShowLists();
    QStringList names;
    for (const LanguageRow& row : m_editor.m_listChosen) names << QString::fromStdString(row.name);
    m_promptEditor->ShowLanguages(names, m_editor.m_nSelChosen);
    const std::string current = m_editor.TargetLanguage();
    if (current.empty()) {
        ClearPromptRows();
    } else {
        ShowLanguagePrompts(current);
    }
}

void CParloDlg::AddChosenLanguage() {
    m_promptEditor->ShowTabBar();
    if (m_editor.m_listChosen.size() >= static_cast<std::size_t>(kMaxLanguages))
        return Message(kTextTooManyLanguages, MessageIcon::Warning);
    const EditState before = CurrentEditState();
    if (!m_editor.AddChosenLanguage()) return;
    ShowEditor();
    m_languagePicker->SelectKnownRow(m_editor.m_nSelAll);  // the next press moves the next language
    RecordEdit(before);
}

void CParloDlg::RemoveChosenLanguage() {
    const EditState before = CurrentEditState();
    const ProjectEditor::RemoveResult removal = m_editor.RemoveChosenLanguage();
    if (removal.outcome == ProjectEditor::Removal::Nothing) return;
    ShowEditor();
    m_languagePicker->SelectChosenRow(m_editor.m_nSelChosen);
    update();
    if (removal.outcome == ProjectEditor::Removal::UnnamedLanguage)
        Message(kTextUnnamedLanguage, MessageIcon::Error);
    RecordEdit(before);
}

void CParloDlg::ShowLanguagePrompts(const std::string& name) {
    const int slot = m_editor.m_project.FindLanguageSlot(name);
    if (slot < 0) {
        ClearPromptRows();
        return;
    }
    const LanguageSlot& s = m_editor.m_project.m_langSlots[slot];
    for (int p = 1; p <= kPromptCount; ++p) {
        ShowPromptTexts(p, s.arrWavPath[p - 1], s.arrSizeText[p - 1], s.arrStateText[p - 1]);
    }
}

void CParloDlg::OnDblClickListAll(int row) {
    if (row < 0) return;
    m_editor.SelectKnown(row);
    if (!Busy()) AddChosenLanguage();
}

void CParloDlg::OnDblClickListChosen(int row) {
    if (row < 0) return;
    m_editor.SelectChosen(row);
    if (!Busy()) RemoveChosenLanguage();
}

// A row highlighted by mouse or keyboard is the one ">>" moves.
void CParloDlg::OnSelectListAll(int row) {
    m_editor.SelectKnown(row);
}

// A row highlighted by mouse or keyboard becomes the language shown and
// edited: its tab and its prompts.
void CParloDlg::OnSelectListChosen(int row) {
    if (row < 0 || row == m_editor.m_nSelChosen) return;
    m_editor.SelectChosen(row);
    ShowEditor();
}

void CParloDlg::OnTabChange(int index) {
    if (index < 0 || index == m_editor.m_nSelChosen) return;
    m_editor.SelectChosen(index);
    ShowEditor();
}

// New File asks before changes would be dropped, and can be undone.
void CParloDlg::OnNewFile() {
    if (Busy() || !MaybeSave()) return;
    const EditState before = CurrentEditState();
    NewProject();
    RecordEdit(before);
}

// Offers every language again with an empty project that belongs to no file.
void CParloDlg::NewProject() {
    SetPackVersion({});
    m_radioBar->SetProgress(0);
    m_strLastDir.clear();
    m_strProjectFile.clear();
    m_bUnsavedContent = false;
    m_editor.ResetLists(m_maps.m_strLangNames);
    ShowEditor();
    UpdateTitle();
}

}  // namespace parlo
