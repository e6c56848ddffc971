// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editing side of the project as the window shows it: the list of known
// languages not chosen, the list of chosen languages (row i = slot i), the
// highlighted row of each, and the moves between the two lists. The window
// mirrors these rows in its widgets; everything here is plain data so it can
// be tested without them.
//
// The highlighted row is always the one acted on: ">>" moves the highlighted
// known language, "<<" removes the highlighted chosen one, and the
// highlighted chosen language is the one whose tab is shown and whose prompts
// "..." and "Add Files" change.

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
    std::vector<LanguageRow> m_listAll;     // known languages not chosen, in table order
    std::vector<LanguageRow> m_listChosen;  // chosen languages, project order
    int m_nSelAll = -1;                     // highlighted row of m_listAll
    // Highlighted row of m_listChosen: the language shown and edited; -1
    // only while no language is chosen.
    int m_nSelChosen = -1;

    // Offers the 15 known languages again and empties the chosen list and
    // the project. The known list keeps its highlighted row number.
    void ResetLists(const std::array<std::string, kLanguageNameEntries>& names);

    // Highlights a row; a row that does not exist changes nothing.
    void SelectKnown(int row);
    void SelectChosen(int row);

    // ">>": moves row m_nSelAll of the known list to the end of the chosen
    // list, appends the language to the project and makes it the current
    // one. Returns false when nothing moved: no selection, an empty list, ten
    // languages already, a language already chosen, or a row without a name
    // (such a language could never be given prompts).
    bool AddChosenLanguage();

    enum class Removal {
        Nothing,          // no selection or an empty list
        UnnamedLanguage,  // the row went, the project stays (language text 8400)
        Removed,
    };
    struct RemoveResult {
        Removal outcome = Removal::Nothing;
        int removedRow = -1;  // row (and tab) that was deleted
    };
    // "<<": removes row m_nSelChosen of the chosen list, returns the language
    // to its place in the known list (a language the table does not hold has
    // none), and takes it out of the project (its prompts are dropped and the
    // following slots move down). The row now at that place, or the new last
    // row, becomes the current one.
    RemoveResult RemoveChosenLanguage();

    // The language "..." and "Add Files" work on: the highlighted chosen row;
    // empty when there is none.
    std::string TargetLanguage() const;

    // Replaces the project by a loaded one (a project file or a read-back):
    // the chosen list shows its languages in order, the known list drops
    // every language it holds, and the last language is the current one.
    void LoadProject(const VoiceProject& project);

    // Shows every language under its name in another language file: known
    // rows by their table position, chosen ones through their identifiers.
    void RenameLanguages(const LanguageMaps& maps);

    // Stores the texts of prompt p (1..16) in the slot of `language`.
    // Returns false when no slot holds that name.
    [[nodiscard]] bool AssignPrompt(const std::string& language, int prompt,
                                    const PromptFileTexts& texts);

    // Rows are numbered 1, 2, ... from the top.
    void RenumberLists();

    bool operator==(const ProjectEditor&) const = default;

private:
    // Inserts a row at its table position; returns its index.
    int InsertIntoAllAtPosition(LanguageRow row);
};

}  // namespace parlo
