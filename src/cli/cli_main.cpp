// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"
#include "cli/cli_support.h"
#include "i18n/xstring_file.h"
#include "radio/trace.h"

namespace parlo::cli {

int Main(int argc, char** argv) {
    CLI::App app{
        "Parlo: build voice packages for two-way radios and move them to and from a radio."};
    app.name("parlo-cli");
    app.set_version_flag("-V,--version", PARLO_PROGRAM_VERSION);
    app.require_subcommand(1);
    app.fallthrough();
    app.footer(
        "Exit codes: 0 success, 1 bad input or a file error, 2 wrong command line, 3 radio "
        "model refused, 4 no connection to the radio, 5 a transfer failed or was interrupted "
        "(the message says what the radio holds now), 6 the radio did not answer.");

    // Messages use the texts of the language chosen in Settings.ini.
    SelectLanguageFile(TheStringFile().ReadLanguageIndex());

    Action action;
    AddLangCommand(app, action);
    AddConvertCommand(app, action);
    AddInspectCommand(app, action);
    AddExtractCommand(app, action);
    AddRadioCommands(app, action);
    AddBackupCommands(app, action);
    AddJournalCommand(app, action);
    AddPrepareCommand(app, action);
    AddSayCommand(app, action);

    std::string traceFile;
    app.add_option(
        "--trace", traceFile,
        "Write every frame sent to and received from the radio, with a timestamp, to this file "
        "(also: environment variable PARLO_TRACE)");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e);
        return code == 0 ? kExitOk : kExitUsage;
    }
    // A trace file that cannot be used stops a command that asked for it;
    // one from the environment is only warned about.
    if (!traceFile.empty()) {
        Problem problem;
        if (!radio::SetTraceFile(traceFile, &problem)) return Fail(problem);
    } else if (auto problem = radio::TraceEnvironmentProblem()) {
        Warn(*problem);
    }
    return action ? action() : kExitUsage;
}

}  // namespace parlo::cli
