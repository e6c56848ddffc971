// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/undo_commands.h"

#include "app/parlo_dlg.h"

namespace parlo {

// Puts a whole stored state back into the window on each undo and redo, except for the redo that
// QUndoStack::push() makes itself.
EditCommand::EditCommand(CParloDlg* window, EditState before, EditState after, int mergeId)
    : m_window(window),
      m_before(std::move(before)),
      m_after(std::move(after)),
      m_mergeId(mergeId) {}

void EditCommand::undo() {
    m_window->ApplyEditState(m_before);
}

void EditCommand::redo() {
    if (m_made) {
        m_made = false;
        return;
    }
    m_window->ApplyEditState(m_after);
}

bool EditCommand::mergeWith(const QUndoCommand* other) {
    // QUndoStack offers only commands with an equal id; the cast relies on that.
    const auto* edit = static_cast<const EditCommand*>(other);
    m_after = edit->m_after;
    return true;
}

}  // namespace parlo
