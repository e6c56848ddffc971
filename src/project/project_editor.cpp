// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/project_editor.h"

#include <algorithm>

namespace parlo {
namespace {
bool HoldsName(const std::vector<LanguageRow>& rows, const std::string& name) {
    return std::any_of(rows.begin(), rows.end(),
                       [&](const LanguageRow& r) { return r.name == name; });
}

// Position -1 stands for a language the table does not hold, so it matches nothing here: two such
// rows are told apart by name alone.
bool HoldsPosition(const std::vector<LanguageRow>& rows, int position) {
    return position >= 0 && std::any_of(rows.begin(), rows.end(), [&](const LanguageRow& r) {
               return r.position == position;
           });
}

void Renumber(std::vector<LanguageRow>& rows) {
    for (size_t i = 0; i < rows.size(); ++i) rows[i].number = std::to_string(i + 1);
}

bool IsRow(const std::vector<LanguageRow>& rows, int row) {
    return row >= 0 && row < static_cast<int>(rows.size());
}
}  // namespace

void ProjectEditor::ResetLists(const std::array<std::string, kLanguageNameEntries>& names) {
    m_listAll = KnownLanguageRows(names);
    m_listChosen.clear();
    m_nSelChosen = -1;
    m_project.Reset();
}

void ProjectEditor::SelectKnown(int row) {
    if (IsRow(m_listAll, row)) m_nSelAll = row;
}

void ProjectEditor::SelectChosen(int row) {
    if (IsRow(m_listChosen, row)) m_nSelChosen = row;
}

bool ProjectEditor::AddChosenLanguage() {
    const int s = m_nSelAll;
    if (!IsRow(m_listAll, s) || m_listChosen.size() >= static_cast<size_t>(kMaxLanguages)) {
        return false;
    }
    // A copy, because the erase below destroys the element while its name is still needed for the
    // project.
    LanguageRow row = m_listAll[s];
    // Both tests are needed: the position finds a table language that is chosen under another
    // name, the name finds one whose position is -1.
    if (row.name.empty() || HoldsName(m_listChosen, row.name) ||
        HoldsPosition(m_listChosen, row.position)) {
        return false;
    }
    m_listAll.erase(m_listAll.begin() + s);
    m_listChosen.push_back(row);
    // The row number stays, so the highlight falls on the language that followed. Only taking the
    // last row needs a step back: of 5 rows with s = 4, 4 remain and the highlight becomes 3.
    if (!m_listAll.empty() && s >= static_cast<int>(m_listAll.size())) {
        m_nSelAll = static_cast<int>(m_listAll.size()) - 1;
    }
    RenumberLists();
    // Appended at the end like the row above, which keeps chosen row i equal to slot i.
    m_project.AppendLanguage(row.name);
    m_nSelChosen = static_cast<int>(m_listChosen.size()) - 1;
    return true;
}

ProjectEditor::RemoveResult ProjectEditor::RemoveChosenLanguage() {
    RemoveResult result;
    const int c = m_nSelChosen;
    if (!IsRow(m_listChosen, c)) return result;
    const LanguageRow row = m_listChosen[c];
    m_listChosen.erase(m_listChosen.begin() + c);
    const int remaining = static_cast<int>(m_listChosen.size());
    result.removedRow = c;
    // Of 3 chosen rows with c = 2, 2 remain and min(2, 1) highlights row 1; with c = 0 row 0 stays
    // highlighted and shows the next language.
    m_nSelChosen = remaining == 0 ? -1 : std::min(c, remaining - 1);
    if (row.position >= 0 && !HoldsPosition(m_listAll, row.position) &&
        !HoldsName(m_listAll, row.name)) {
        // The known list keeps its highlight on the same language.
        if (InsertIntoAllAtPosition(row) <= m_nSelAll) ++m_nSelAll;
    }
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
    return IsRow(m_listChosen, m_nSelChosen) ? m_listChosen[m_nSelChosen].name : std::string();
}

// The known list only loses rows here. A language that an earlier project took out of it comes
// back through ResetLists, which also empties the project, so that call belongs before this one.
void ProjectEditor::LoadProject(const VoiceProject& project) {
    m_project = project;
    m_listChosen.clear();
    for (const std::string& name : m_project.m_arrProjectLangs) {
        // The number stays blank until RenumberLists, and position -1 holds unless the name is
        // found in the known list.
        LanguageRow row{"", name, -1};
        auto known = std::find_if(m_listAll.begin(), m_listAll.end(),
                                  [&](const LanguageRow& r) { return r.name == name; });
        if (known != m_listAll.end()) {
            row.position = known->position;
            // Done before the erase, which invalidates the iterator. Taking out row 2 under a
            // highlight on row 5 makes it 4, the same language.
            if (known - m_listAll.begin() < m_nSelAll) --m_nSelAll;
            m_listAll.erase(known);
        }
        m_listChosen.push_back(row);
    }
    // The highlighted row itself may have gone from the end of the list; an empty list gives -1.
    m_nSelAll = std::min(m_nSelAll, static_cast<int>(m_listAll.size()) - 1);
    m_nSelChosen = static_cast<int>(m_listChosen.size()) - 1;
    RenumberLists();
}

void ProjectEditor::RenameLanguages(const LanguageMaps& maps) {
    for (LanguageRow& row : m_listAll) {
        if (row.position >= 0) row.name = maps.m_strLangNames[row.position];
    }
    // Chosen row i is slot i and project language i.
    for (size_t i = 0; i < m_listChosen.size() && i < m_project.m_arrProjectLangs.size(); ++i) {
        // The identifier comes from the old name, so it must be looked up before the name is
        // overwritten. A name the maps do not know gives 0 and stays as it is.
        const int id = maps.IdOf(m_listChosen[i].name);
        if (id == 0) continue;
        const std::string name = maps.NameOf(id);
        // The name is held in three places that must change together: RemoveLanguage searches both
        // the language list and the slots, and starts from the name in the row.
        m_listChosen[i].name = name;
        m_project.m_arrProjectLangs[i] = name;
        m_project.m_langSlots[i].strName = name;
    }
}

// The result tells only whether the slot was found; VoiceProject::AssignPrompt ignores a prompt
// outside 1..16.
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

// Relies on the list being sorted by position: with positions 0, 2, 5 a row of position 3 goes to
// index 2, and one of position 7 to the end. The index is taken before the insert, which
// invalidates the iterator.
int ProjectEditor::InsertIntoAllAtPosition(LanguageRow row) {
    auto pos = std::find_if(m_listAll.begin(), m_listAll.end(),
                            [&](const LanguageRow& r) { return r.position > row.position; });
    const int index = static_cast<int>(pos - m_listAll.begin());
    m_listAll.insert(pos, std::move(row));
    return index;
}

}  // namespace parlo
