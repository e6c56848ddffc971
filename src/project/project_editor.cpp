// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/project_editor.h"

#include <algorithm>

namespace parlo {
namespace {
bool HoldsName(const std::vector<LanguageRow>& rows, const std::string& name) {
    return std::any_of(rows.begin(), rows.end(),
                       [&](const LanguageRow& r) { return r.name == name; });
}

void Renumber(std::vector<LanguageRow>& rows) {
    for (size_t i = 0; i < rows.size(); ++i) rows[i].number = std::to_string(i + 1);
}
}  // namespace

void ProjectEditor::ResetLists(const std::array<std::string, kLanguageNameEntries>& names) {
    m_listAll = KnownLanguageRows(names);
    m_listChosen.clear();
    m_project.Reset();
}

bool ProjectEditor::AddChosenLanguage() {
    m_nSelChosen = -1;
    const int s = m_nSelAll;
    if (s < 0 || s >= static_cast<int>(m_listAll.size()) ||
        m_listChosen.size() >= static_cast<size_t>(kMaxLanguages)) {
        return false;
    }
    LanguageRow row = m_listAll[s];
    if (row.name.empty() || HoldsName(m_listChosen, row.name)) return false;
    m_listAll.erase(m_listAll.begin() + s);
    m_listChosen.push_back(row);
    if (!m_listAll.empty() && s >= static_cast<int>(m_listAll.size())) {
        m_nSelAll = static_cast<int>(m_listAll.size()) - 1;
    }
    RenumberLists();
    m_project.AppendLanguage(row.name);
    return true;
}

ProjectEditor::RemoveResult ProjectEditor::RemoveChosenLanguage() {
    RemoveResult result;
    const int c = m_nSelChosen;
    if (c < 0 || c >= static_cast<int>(m_listChosen.size())) return result;
    const LanguageRow row = m_listChosen[c];
    m_listChosen.erase(m_listChosen.begin() + c);
    const int remaining = static_cast<int>(m_listChosen.size());
    result.removedRow = c;
    result.selectedRow = c < remaining ? c : remaining - 1;
    if (remaining > 0 && c >= remaining) m_nSelChosen = c - 1;
    if (!HoldsName(m_listAll, row.name)) InsertIntoAllSorted(row);
    RenumberLists();
    if (row.name.empty()) {
        result.outcome = Removal::UnnamedLanguage;
        return result;
    }
    m_project.RemoveLanguage(row.name);
    result.outcome = Removal::Removed;
    return result;
}

std::string ProjectEditor::TargetLanguage() const {
    const int row = m_nSelChosen == -1 ? static_cast<int>(m_listChosen.size()) - 1 : m_nSelChosen;
    if (row < 0 || row >= static_cast<int>(m_listChosen.size())) return {};
    return m_listChosen[row].name;
}

void ProjectEditor::LoadProject(const VoiceProject& project) {
    m_project = project;
    m_listChosen.clear();
    for (const std::string& name : m_project.m_arrProjectLangs) m_listChosen.push_back({"", name});
    std::erase_if(m_listAll, [&](const LanguageRow& r) { return HoldsName(m_listChosen, r.name); });
    RenumberLists();
}

bool ProjectEditor::AssignPrompt(const std::string& language, int prompt,
                                 const PromptFileTexts& texts) {
    const int slot = m_project.FindLanguageSlot(language);
    if (slot < 0) return false;
    m_project.AssignPrompt(slot, prompt, texts.path, texts.sizeText, texts.stateText);
    return true;
}

void ProjectEditor::RenumberLists() {
    Renumber(m_listChosen);
    Renumber(m_listAll);
}

void ProjectEditor::InsertIntoAllSorted(LanguageRow row) {
    auto pos = std::find_if(m_listAll.begin(), m_listAll.end(),
                            [&](const LanguageRow& r) { return r.number > row.number; });
    m_listAll.insert(pos, std::move(row));
}

}  // namespace parlo
