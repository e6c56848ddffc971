// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/parlo_app.h"

#include <QApplication>

#include "app/parlo_dlg.h"
#include "app/user_settings.h"
#include "i18n/xstring_file.h"

namespace parlo {

int CParloApp::InitInstance(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Parlo");
    QApplication::setApplicationVersion(PARLO_PROGRAM_VERSION);
    QApplication::setDesktopFileName("org.parlo.Parlo");

    SelectStartLanguage(TheStringFile(), UserSettings());
    CParloDlg dlg;
    dlg.show();
    OpenStartFiles(dlg, QApplication::arguments());
    dlg.exec();
    return 0;
}

void CParloApp::SelectStartLanguage(CXStringFile& strings, const UserSettings& settings) {
    strings.SelectLanguageFile(settings.StartLanguageIndex(strings));
}

void CParloApp::OpenStartFiles(CParloDlg& window, const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i].startsWith(QLatin1Char('-'))) continue;
        window.OpenProjectFile(arguments[i].toStdString());
        return;
    }
}

}  // namespace parlo
