// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/parlo_app.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/parlo_application.h"
#include "app/parlo_dlg.h"
#include "app/user_settings.h"
#include "app/window_text.h"
#include "base/text_encoding.h"
#include "cmdline/command_line.h"
#include "i18n/xstring_file.h"
#include "radio/trace.h"

namespace parlo {

// Starts the program in an order that matters. The application object comes first, so that Qt
// takes its own options out of the arguments and any option still left is a usage error that ends
// the run before a window exists. The language file is selected before the window is constructed,
// so the window finds its texts in place, and a project file is opened last, just before the event
// loop.
int CParloApp::InitInstance(int argc, char** argv) {
    ParloApplication app(argc, argv);
    SetUpApplicationNames();
    if (const QString option = UnknownOption(QApplication::arguments()); !option.isEmpty()) {
        cmdline::PrintUsageError("parlo", "unknown option '" + option.toStdString() + "'",
                                 std::cerr);
        return cmdline::kExitUsage;
    }

    SelectStartLanguage(TheStringFile(), UserSettings());
    // Whoever sets PARLO_TRACE runs the window from a terminal: a trace file
    // that cannot be used is told there, and the window works without it.
    if (const auto problem = radio::TraceEnvironmentProblem()) {
        const std::string text = DescribeProblem(*problem, LookUp);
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

void CParloApp::SetUpApplicationNames() {
    QApplication::setApplicationName("Parlo");
    QApplication::setApplicationVersion(QString::fromStdString(cmdline::VersionNumbers()));
    QApplication::setDesktopFileName("org.parlo.Parlo");
}

QString CParloApp::UnknownOption(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // A bare "--" ends the search: "-x" is returned from "parlo -x", but "parlo -- -x" gives
        // an empty string. A single "-" does not count as an option.
        if (argument == QLatin1String("--")) break;
        if (argument.size() > 1 && argument.startsWith(QLatin1Char('-'))) return argument;
    }
    return {};
}

bool CParloApp::HasDisplay() {
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        // A variable set to an empty string counts as unset. Only the environment is read, so this
        // works before any application object exists.
        return v != nullptr && *v != '\0';
    };
    return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

void CParloApp::OpenStartFiles(CParloDlg& window, const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        // The first argument without a leading dash is opened and the rest are ignored: "parlo
        // a.ipc b.ipc" opens a.ipc.
        if (arguments[i].startsWith(QLatin1Char('-'))) continue;
        window.OpenProjectFile(arguments[i].toStdString());
        return;
    }
}

}  // namespace parlo
