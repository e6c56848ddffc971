// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application: chooses the language file, then runs the main window as
// the program's only event loop.

namespace parlo {

class CParloApp {
public:
    // Start-up in its fixed order: the language index from Settings.ini, the
    // language file, then the main window. Returns the process exit code once
    // the window has closed. Nothing is written to any settings file.
    int InitInstance(int argc, char** argv);
};

}  // namespace parlo
