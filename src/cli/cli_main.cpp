#include <iostream>

#include "cli/cli.h"
#include "i18n/xstring_file.h"

namespace parlo::cli {

int Main(int argc, char** argv) {
    CLI::App app{"Parlo: build voice packages for two-way radios and move them to and from a radio."};
    app.name("parlo-cli");
    app.set_version_flag("-V,--version", PARLO_PROGRAM_VERSION);
    app.require_subcommand(1);
    app.fallthrough();

    // Messages use the texts of the language chosen in Settings.ini.
    SelectLanguageFile(TheStringFile().ReadLanguageIndex());

    Action action;
    AddLangCommand(app, action);
    AddConvertCommand(app, action);
    AddInspectCommand(app, action);
    AddExtractCommand(app, action);
    AddPrepareCommand(app, action);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e);
        return code == 0 ? kExitOk : kExitUsage;
    }
    return action ? action() : kExitUsage;
}

}  // namespace parlo::cli
