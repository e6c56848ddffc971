// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/parlo_app.h"

#include <QApplication>

#include "app/parlo_dlg.h"
#include "i18n/xstring_file.h"

namespace parlo {

int CParloApp::InitInstance(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Parlo");
    QApplication::setApplicationVersion(PARLO_PROGRAM_VERSION);

    CXStringFile& strings = TheStringFile();
    strings.SelectLanguageFile(strings.ReadLanguageIndex());

    CParloDlg dlg;
    dlg.exec();
    return 0;
}

}  // namespace parlo
