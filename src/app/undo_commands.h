// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Undo and Redo of the edits (">>", "<<", "...", Add Files, New File, drops
// and the version text). Each edit keeps the state before and after it;
// undoing puts the earlier state back whole, so no edit needs an inverse of
// its own and lists, tabs and grid always agree afterwards.

#include <QUndoCommand>
#include <string>

#include "project/project_editor.h"

namespace parlo {

class CParloDlg;

// What an edit can change: the project with both lists and their
// highlighted rows, the version text, and the file the project belongs to
// (New File leaves its file behind).
struct EditState {
    ProjectEditor editor;
    std::string packVersion;
    std::string projectFile;
    bool operator==(const EditState&) const = default;
};

class EditCommand : public QUndoCommand {
public:
    // Edits with this id merge with the one before: typing in the version box.
    static constexpr int kVersionEdit = 1;

    // Pushed once the edit has been made: the first redo has nothing to do.
    EditCommand(CParloDlg* window, EditState before, EditState after, int mergeId);

    void undo() override;
    void redo() override;
    int id() const override { return m_mergeId; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    CParloDlg* m_window;
    EditState m_before;
    EditState m_after;
    int m_mergeId;
    bool m_made = true;
};

}  // namespace parlo
