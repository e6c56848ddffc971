// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application: chooses the language file, then runs the main window as
// the program's only event loop.

#include <QStringList>

namespace parlo {

class CParloDlg;
class UserSettings;
class CXStringFile;

class CParloApp {
public:
    // Start-up in its fixed order: the language index (the user's choice from
    // Settings > Language, else Settings.ini), the language file, then the
    // main window, with the project file named on the command line open.
    // Returns the process exit code once the window has closed. Settings.ini
    // is never written.
    int InitInstance(int argc, char** argv);

    // Chooses the language file the program starts with.
    static void SelectStartLanguage(CXStringFile& strings, const UserSettings& settings);

    // Opens the project file among the arguments (after the program's name),
    // as `parlo FILE.ipc` asks.
    static void OpenStartFiles(CParloDlg& window, const QStringList& arguments);
};

}  // namespace parlo
