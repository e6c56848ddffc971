// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "About Parlo": the program's name, icon and version.

#include <QDialog>
#include <QIcon>

namespace parlo {

class CAboutDlg : public QDialog {
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

// The program icon, drawn rather than loaded so no image plug-in is needed.
QIcon MakeProgramIcon();

}  // namespace parlo
