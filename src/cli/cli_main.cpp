// SPDX-License-Identifier: GPL-3.0-or-later
#include <iostream>

#include "cli/cli.h"
#include "cli/cli_support.h"
#include "cmdline/command_line.h"
#include "i18n/xstring_file.h"
#include "radio/trace.h"

namespace parlo::cli {
namespace {

// Puts the command line of parlo-cli together and runs it. DefineCommandLine registers the
// subcommands, whose callbacks leave their work in `action`; Main then parses, sets up the trace
// and runs what was stored. The lead text here has two uses: it opens the list of exit codes in a
// help text, and finding it in a command's footer tells DefineCommandLine that the command has
// already listed its own codes.
constexpr const char* kExitCodesLead = "Exit codes:";

std::string ExitCodeMeaning(ExitCode code) {
    switch (code) {
        case kExitOk:
            return "success";
        case kExitFailure:
            return "bad input or a file error";
        case kExitUsage:
            return "wrong command line";
        case kExitRefused:
            return "radio model refused";
        case kExitNoConnection:
            return "no connection to the radio";
        case kExitTransferFailed:
            return "a transfer failed or was interrupted (the message says what the radio holds "
                   "now)";
        case kExitNoAnswer:
            return "the radio did not answer";
    }
    // Reached only by a value outside the enumeration.
    return {};
}

std::string ExitCodesText(std::initializer_list<ExitCode> codes) {
    std::string text = kExitCodesLead;
    for (ExitCode code : codes) {
        // A text still ending in the lead's colon marks the first code: 0 and 2 give "Exit codes:
        // 0 success, 2 wrong command line."
        text += (text.back() == ':' ? " " : ", ") + std::to_string(static_cast<int>(code)) + " " +
                ExitCodeMeaning(code);
    }
    return text + ".";
}

}  // namespace

void SetExitCodes(CLI::App& command, std::initializer_list<ExitCode> codes) {
    // Newlines at the end are stripped so that exactly one blank line separates an existing footer
    // from the list. The list is added, not replaced, so call this once per command.
    std::string footer = command.get_footer();
    while (!footer.empty() && footer.back() == '\n') footer.pop_back();
    command.footer((footer.empty() ? "" : footer + "\n\n") + ExitCodesText(codes));
}

void DefineCommandLine(CLI::App& app, Action& action, std::string& traceFile) {
    cmdline::SetUpCommandLine(app, "parlo-cli");
    app.description("Build voice packages for two-way radios and move them to and from a radio.");
    app.require_subcommand(1);
    // Options that a subcommand does not know are passed up to the program, so --trace may also
    // follow the subcommand.
    app.fallthrough();

    AddLangCommand(app, action);
    AddConvertCommand(app, action);
    AddInspectCommand(app, action);
    AddExtractCommand(app, action);
    AddRadioCommands(app, action);
    AddBackupCommands(app, action);
    AddJournalCommand(app, action);
    AddStationCommand(app, action);
    AddPrepareCommand(app, action);
    AddSayCommand(app, action);
    AddHelpCommand(app, action);
    // An empty filter selects the registered subcommands, parsed or not, so this loop must come
    // after the Add calls.
    for (CLI::App* command : app.get_subcommands({})) {
        command->group("Commands");
        if (command->get_footer().find(kExitCodesLead) == std::string::npos)
            SetExitCodes(*command, {kExitOk, kExitFailure, kExitUsage});
    }

    app.add_option(
           "--trace", traceFile,
           "Write every frame sent to and received from the radio, with a timestamp, to this "
           "file (also: environment variable PARLO_TRACE)")
        ->type_name("FILE");
    app.footer("Run 'parlo-cli help COMMAND' for the arguments and options of a command.\n\n" +
               ExitCodesText({kExitOk, kExitFailure, kExitUsage, kExitRefused, kExitNoConnection,
                              kExitTransferFailed, kExitNoAnswer}));
}

void AddHelpCommand(CLI::App& app, Action& action) {
    // Shared, because the parser fills the string after this function has returned and the action
    // reads it later still.
    auto command = std::make_shared<std::string>();
    CLI::App* sub =
        app.add_subcommand("help", "Show the help of parlo-cli or of one of its commands");
    sub->add_option("COMMAND", *command, "The command to show the help of");
    SetExitCodes(*sub, {kExitOk, kExitUsage});
    sub->callback([&app, command, &action] {
        // Only stored here; Main runs it after parsing. It holds `app` by reference, so `app` must
        // outlive the action.
        action = [&app, command]() -> int {
            // The help of the program itself: app.help() would show the
            // help of this subcommand, the one parsed.
            const auto helpOf = [](const CLI::App& of) {
                return of.get_formatter()->make_help(&of, of.get_name(),
                                                     CLI::AppFormatMode::Normal);
            };
            if (command->empty()) {
                std::cout << helpOf(app);
                return kExitOk;
            }
            const CLI::App* wanted = nullptr;
            for (const CLI::App* candidate : app.get_subcommands({})) {
                if (candidate->get_name() == *command) wanted = candidate;
            }
            if (wanted == nullptr) {
                cmdline::PrintUsageError("parlo-cli help",
                                         cmdline::UnknownCommandReason(app, *command), std::cerr);
                return kExitUsage;
            }
            std::cout << helpOf(*wanted);
            return kExitOk;
        };
    });
}

int Main(int argc, char** argv) {
    CLI::App app;
    Action action;
    std::string traceFile;
    // The parser and the callbacks keep references to these variables, so they must live until the
    // command has run.
    DefineCommandLine(app, action, traceFile);

    // Messages use the texts of the language chosen in Settings.ini.
    SelectLanguageFile(TheStringFile().ReadLanguageIndex());

    if (const auto exit = cmdline::ParseCommandLine(app, argc, argv, std::cout, std::cerr))
        return *exit;
    // A trace file that cannot be used stops a command that asked for it;
    // one from the environment is only warned about.
    if (!traceFile.empty()) {
        Problem problem;
        // Done before the command runs, so an unusable file stops it before it has done anything.
        if (!radio::SetTraceFile(traceFile, &problem)) return Fail(problem);
    } else if (auto problem = radio::TraceEnvironmentProblem()) {
        Warn(*problem);
    }
    // An empty action means that no subcommand stored any work.
    return action ? RunCommand(action) : kExitUsage;
}

}  // namespace parlo::cli
