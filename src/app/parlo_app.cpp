// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/parlo_app.h"

#include <QApplication>
#include <cstdio>

#include "app/parlo_dlg.h"
#include "app/user_settings.h"
#include "base/text_encoding.h"
#include "i18n/xstring_file.h"
#include "radio/trace.h"

namespace parlo {

int CParloApp::InitInstance(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Parlo");
    QApplication::setApplicationVersion(PARLO_PROGRAM_VERSION);
    QApplication::setDesktopFileName("org.parlo.Parlo");

    SelectStartLanguage(TheStringFile(), UserSettings());
    // Whoever sets PARLO_TRACE runs the window from a terminal: a trace file
    // that cannot be used is told there, and the window works without it.
    if (const auto problem = radio::TraceEnvironmentProblem()) {
        const std::string text =
            DescribeProblem(*problem, [](int number) { return GetLangString(number); });
        std::fprintf(stderr, "parlo: %s\n", EscapeForTerminal(text).c_str());
    }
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
