// SPDX-License-Identifier: GPL-3.0-or-later
// parlo-cli backups and restore: the backups every write keeps of what the
// radio held, and writing one back.

#include <chrono>
#include <iostream>
#include <memory>
#include <sstream>

#include "cli/cli.h"
#include "cli/cli_support.h"
#include "cli/json_output.h"
#include "cli/radio_session.h"
#include "i18n/text_numbers.h"
#include "radio/backup_store.h"
#include "radio/burn_check.h"

namespace parlo::cli {
namespace {

namespace fs = std::filesystem;
using radio::BackupInfo;
using radio::TransferEngine;

// Lists the stored backups and writes one of them back into a radio. AddBackupCommands ties the
// options to shared structs and leaves a closure in the caller's action, so parsing itself touches
// neither the disk nor the radio. RunBackups prints the list as text or JSON. RunRestore needs a
// port first, then a file: the named one, or the one BackupOfThisRadio matches to the connected
// radio with the help of the journal. The file must load before WriteImage is called, and one
// TransferEngine serves both the model check and the write.
struct RestoreOptions {
    std::string backup;
    std::string port;
    bool json = false;
};

// An identifier whose display name is empty is shown as its number, so it still appears in the
// list: a known name followed by an unknown 99 reads "name, 99". A backup without languages gives
// an empty string.
std::string LanguageNames(const BackupInfo& backup, const LanguageMaps& maps) {
    std::ostringstream names;
    for (std::size_t i = 0; i < backup.languageIds.size(); ++i) {
        const int id = backup.languageIds[i];
        const std::string name = maps.DisplayNameOf(id);
        names << (i ? ", " : "") << (name.empty() ? std::to_string(id) : name);
    }
    return names.str();
}

std::string BackupJson(const BackupInfo& backup, const LanguageMaps& maps) {
    std::vector<std::string> languages;
    // An empty display name stays an empty string here instead of becoming the number, so the
    // array still has one entry for each identifier.
    for (int id : backup.languageIds) languages.push_back(JsonString(maps.DisplayNameOf(id)));
    JsonObject object;
    object.Add("time", radio::BackupTimeText(backup.time))
        .Add("file", backup.file.string())
        .Add("model", backup.model)
        .Add("holdsPackage", backup.holdsPackage)
        .Add("packageSize", static_cast<std::int64_t>(backup.packageSize))
        .AddRaw("languages", JsonArray(languages))
        .Add("recorded", backup.recorded);
    // The "radio" key is present in both cases, and backup.radio is read only when the backup is
    // recorded.
    backup.recorded ? object.AddRaw("radio", RadioJson(backup.radio)) : object.AddNull("radio");
    return object.Add("takenOfIncomplete", backup.takenOfIncomplete).Text();
}

// Two or three lines per backup: what it holds, the radio it was taken of
// (and whether an earlier write had left that radio incomplete), then its
// path for restore, burn or inspect.
int RunBackups(bool json) {
    const fs::path dir = radio::DefaultBackupDir();
    const std::vector<BackupInfo> backups =
        radio::ListBackups(dir, radio::ReadJournal(radio::DefaultJournalFile()));
    const LanguageMaps maps = ChosenLanguageMaps();
    // This comes before the test for an empty list, so a script gets an array without elements and
    // not the sentence meant for people.
    if (json) {
        std::vector<std::string> items;
        for (const BackupInfo& backup : backups) items.push_back(BackupJson(backup, maps));
        PrintLine(JsonArray(items));
        return kExitOk;
    }
    if (backups.empty()) {
        PrintLine(DescribeProblem(Problem::Text(kTextNoBackups, dir.string()), Text));
        return kExitOk;
    }
    for (const BackupInfo& backup : backups) {
        const std::string holds = backup.holdsPackage ? std::to_string(backup.packageSize) +
                                                            " bytes  " + LanguageNames(backup, maps)
                                                      : Text(kTextBackupNoPackage);
        PrintLine(radio::BackupTimeText(backup.time) + "  " + backup.model + "  " + holds);
        // Without a record there is no radio line, and the note about an incomplete radio is part
        // of that line. The JSON form gives takenOfIncomplete either way.
        if (backup.recorded)
            PrintLine("    radio: " + radio::DescribeDevice(backup.radio.device) +
                      (backup.takenOfIncomplete ? "  (" + Text(kTextBackupOfIncomplete) + ")"
                                                : std::string()));
        PrintLine("    " + backup.file.string());
    }
    return kExitOk;
}

// The backup named on the command line: a path, or a file name in the
// backup folder.
fs::path NamedBackup(const std::string& name) {
    // A file that exists at the given path wins over one of the same name in the backup folder.
    // With no a.bin in the working directory, "a.bin" means the one in the backup folder, while
    // "./a.bin" stays as typed because of its slash, even if nothing is there. With the error
    // code, a failed lookup counts as not found and does not throw.
    std::error_code ec;
    if (fs::exists(name, ec) || name.find('/') != std::string::npos) return name;
    return radio::DefaultBackupDir() / name;
}

std::string RadioText(const radio::RadioIdentity& radio) {
    return radio::ModelTextForDisplay(radio.model) + " (" + radio::DescribeDevice(radio.device) +
           ")";
}

// The backup of this radio that restore writes when none is named: found
// with a model check, chosen by what the journal records (see
// ChooseRestoreBackup). Prints why when there is none, or the candidates
// when Parlo cannot tell this radio from another, and sets `exitCode`.
std::optional<fs::path> BackupOfThisRadio(TransferEngine& engine, radio::PortEntry port,
                                          int& exitCode) {
    const radio::TransferReport check = engine.CheckRadioModel(port);
    // The identity below is built from this report, so only a finished check may go on. Each
    // return of nullopt in this function must set exitCode first: RunRestore starts it at kExitOk
    // and would otherwise end as a success without having written anything.
    if (check.end != radio::TransferEnd::kDone) {
        exitCode = Report(OutcomeOf(check));
        return std::nullopt;
    }
    const radio::RadioIdentity radio{check.device, check.infoDigest, check.modelText};
    // Read once and used for both the listing and the choice, so the two work from the same
    // records.
    const auto journal = radio::ReadJournal(radio::DefaultJournalFile());
    // The last argument tells whether a backup can be burned by loading it and dropping the
    // result; RunRestore loads the chosen file again.
    const auto choice = radio::ChooseRestoreBackup(
        radio::ListBackups(radio::DefaultBackupDir(), journal), journal, radio,
        [](const BackupInfo& backup) { return bool(radio::LoadBurnFile(backup.file)); });
    switch (choice.result) {
        case radio::RestoreChoice::Result::kChosen:
            return choice.chosen.file;
        // Each candidate is listed with its path, which can be given as BACKUP to settle the
        // choice.
        case radio::RestoreChoice::Result::kAmbiguous:
            PrintErrorLine(
                DescribeProblem(Problem::Text(kTextRadioAmbiguous, RadioText(radio)), Text));
            for (const BackupInfo& backup : choice.candidates)
                PrintErrorLine("    " + radio::BackupTimeText(backup.time) + "  " +
                               backup.file.string());
            exitCode = kExitFailure;
            return std::nullopt;
        case radio::RestoreChoice::Result::kNone:
            break;
    }
    exitCode = Fail(Problem::Text(kTextNoBackupOfRadio, RadioText(radio)));
    return std::nullopt;
}

// Burns the backup back like any package file: what it holds is checked
// whole first, and what the radio holds now is itself backed up.
int RunRestore(const RestoreOptions& opt) {
    TransferEngine engine;
    const auto port = ChoosePort(engine, opt.port);
    // The port is needed even when a backup is named, so nothing else is looked up without one.
    if (!port) return kExitNoConnection;
    int exitCode = kExitOk;
    const std::optional<fs::path> file = opt.backup.empty()
                                             ? BackupOfThisRadio(engine, *port, exitCode)
                                             : std::optional(NamedBackup(opt.backup));
    if (!file) return exitCode;
    // A file that does not load ends the command here, before the guard exists and before
    // WriteImage is called.
    auto image = radio::LoadBurnFile(*file);
    if (!image) return Fail(image.problem());
    // With --json the output is one object, so this line is left out. The flush below gets it out
    // before the progress bar starts drawing.
    if (!opt.json) PrintLine("Backup: " + file->string());
    std::cout.flush();
    // The guard lives until the function returns, so it covers the whole write.
    InterruptGuard guard(engine);
    TransferOutcome outcome;
    const auto started = std::chrono::steady_clock::now();
    {
        // The block ends the bar's life before the result is reported, which is why outcome is
        // declared outside it. The progress callback holds a reference to the bar and must not be
        // used after the block.
        ProgressBar bar;
        const auto progress = [&bar](radio::TransferPhase phase, int position, int maximum) {
            bar.Update(PhaseLabel(phase), position, maximum);
        };
        outcome =
            WriteImage(engine, *port, *image,
                       CliWriteOptions(true, false, false, radio::WriteAction::kRestore), progress);
    }
    if (opt.json) return ReportJson(outcome, started, image->size(), true);
    return Report(outcome);
}

}  // namespace

void AddBackupCommands(CLI::App& app, Action& action) {
    CLI::App* backups =
        app.add_subcommand("backups",
                           "List the backups taken before each write, newest first (the newest 30 "
                           "are kept, and every one of the last day)");
    // The parser fills this value after the function has returned, so it lives on the heap, and
    // the closures share its ownership. The action is captured by reference and must outlive the
    // parsing.
    auto backupsJson = std::make_shared<bool>(false);
    backups->add_flag("--json", *backupsJson, "Print the list as a JSON array");
    backups->callback(
        [backupsJson, &action] { action = [backupsJson] { return RunBackups(*backupsJson); }; });

    auto opt = std::make_shared<RestoreOptions>();
    CLI::App* restore = app.add_subcommand(
        "restore",
        "Write a backup back into the radio (default: the newest of this radio taken while it "
        "worked)");
    // Not required: an empty name is what makes RunRestore look for a backup of the connected
    // radio.
    restore->add_option("BACKUP", opt->backup,
                        "Backup file, as a path or a name that 'parlo-cli backups' lists");
    restore->add_option("--port", opt->port, kPortOptionHelp)->type_name("PORT");
    restore->add_flag("--json", opt->json, "Print the result as one JSON object");
    SetExitCodes(*restore, {kExitOk, kExitFailure, kExitUsage, kExitRefused, kExitNoConnection,
                            kExitTransferFailed, kExitNoAnswer});
    restore->callback([opt, &action] { action = [opt] { return RunRestore(*opt); }; });
}

}  // namespace parlo::cli
