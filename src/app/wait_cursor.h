// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The wait cursor over the whole program while the window works on its own
// thread (opening a port, preparing audio).

#include <QApplication>

namespace parlo {

// Shows the wait cursor for the life of the object.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace parlo
