// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editing side of the project as the window shows it: the list of known
// languages not chosen, the list of chosen languages (row i = slot i), the
// remembered selections, and the moves between the two lists. The window
// mirrors these rows in its widgets; everything here is plain data so it can
// be tested without them.

#include <array>
#include <string>
#include <vector>

#include "project/language_table.h"
#include "project/prompt_files.h"
#include "project/voice_project.h"

namespace parlo {

class ProjectEditor {
public:
    VoiceProject m_project;
    std::vector<LanguageRow> m_listAll;     // known languages not chosen
    std::vector<LanguageRow> m_listChosen;  // chosen languages, project order
    int m_nSelAll = -1;                     // remembered row of m_listAll
    int m_nSelChosen = -1;                  // remembered row of m_listChosen; the current language

    // Offers the 15 known languages again and empties the chosen list and
    // the project. The remembered selections stay as they were.
    void ResetLists(const std::array<std::string, kLanguageNameEntries>& names);

    // ">>": moves row m_nSelAll of the known list to the end of the chosen
    // list and appends the language to the project. Always forgets the chosen
    // selection. Returns false when nothing moved: no selection, an empty
    // list, ten languages already, a name already chosen, or a row without a
    // name (such a language could never be given prompts).
    bool AddChosenLanguage();

    enum class Removal {
        Nothing,          // no selection or an empty list
        UnnamedLanguage,  // the row went, the project stays (language text 8400)
        Removed,
    };
    struct RemoveResult {
        Removal outcome = Removal::Nothing;
        int removedRow = -1;   // row (and tab) that was deleted
        int selectedRow = -1;  // row of the chosen list to select afterwards
    };
    // "<<": removes row m_nSelChosen of the chosen list, returns the language
    // to the known list, and takes it out of the project (its prompts are
    // dropped and the following slots move down).
    RemoveResult RemoveChosenLanguage();

    // The language "..." and "Add Files" work on: the chosen row at
    // m_nSelChosen, or the last chosen row when there is no selection; empty
    // when that row does not exist.
    std::string TargetLanguage() const;

    // Replaces the project by a loaded one (a project file or a read-back):
    // the chosen list shows its languages in order, and the known list drops
    // every language it holds and is renumbered. The remembered selections
    // stay as they were.
    void LoadProject(const VoiceProject& project);

    // Stores the texts of prompt p (1..16) in the slot of `language`.
    // Returns false when no slot holds that name.
    bool AssignPrompt(const std::string& language, int prompt, const PromptFileTexts& texts);

    // Rows are numbered 1, 2, ... from the top.
    void RenumberLists();

private:
    // Inserts a row the way a list sorted by its number text places it.
    void InsertIntoAllSorted(LanguageRow row);
};

}  // namespace parlo
