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

    // The application's name, version and desktop entry. The name is the
    // class of the window (WM_CLASS), which the desktop entry's
    // StartupWMClass names; the desktop file name is the Wayland app id.
    static void SetUpApplicationNames();

    // Chooses the language file the program starts with.
    static void SelectStartLanguage(CXStringFile& strings, const UserSettings& settings);

    // Opens the project file among the arguments (after the program's name),
    // as `parlo FILE.ipc` asks.
    static void OpenStartFiles(CParloDlg& window, const QStringList& arguments);

    // The first argument that looks like an option, once Qt has taken its
    // own: one that neither Qt nor the window program knows. Empty when
    // there is none.
    static QString UnknownOption(const QStringList& arguments);

    // Whether Qt has a screen to open the window on (or is told which
    // platform to use).
    static bool HasDisplay();
};

}  // namespace parlo
