// SPDX-License-Identifier: GPL-3.0-or-later
// parlo-cli backups and restore: the backups every write keeps of what the
// radio held, and writing one back.

#include <iostream>
#include <memory>
#include <sstream>

#include "cli/cli.h"
#include "cli/cli_support.h"
#include "cli/radio_session.h"
#include "i18n/text_numbers.h"
#include "radio/backup_store.h"
#include "radio/burn_check.h"

namespace parlo::cli {
namespace {

namespace fs = std::filesystem;
using radio::BackupInfo;
using radio::TransferEngine;

struct RestoreOptions {
    std::string backup;
    std::string port;
};

std::string LanguageNames(const BackupInfo& backup, const LanguageMaps& maps) {
    std::ostringstream names;
    for (std::size_t i = 0; i < backup.languageIds.size(); ++i) {
        const int id = backup.languageIds[i];
        const std::string name = maps.DisplayNameOf(id);
        names << (i ? ", " : "") << (name.empty() ? std::to_string(id) : name);
    }
    return names.str();
}

// Two lines per backup: what it holds, then its path for restore, burn or
// inspect.
int RunBackups() {
    const fs::path dir = radio::DefaultBackupDir();
    const std::vector<BackupInfo> backups = radio::ListBackups(dir);
    if (backups.empty()) {
        PrintLine(DescribeProblem(Problem::Text(kTextNoBackups, dir.string()), Text));
        return kExitOk;
    }
    const LanguageMaps maps = ChosenLanguageMaps();
    for (const BackupInfo& backup : backups) {
        const std::string holds = backup.holdsPackage ? std::to_string(backup.packageSize) +
                                                            " bytes  " + LanguageNames(backup, maps)
                                                      : Text(kTextBackupNoPackage);
        PrintLine(radio::BackupTimeText(backup.time) + "  " + backup.model + "  " + holds);
        PrintLine("    " + backup.file.string());
    }
    return kExitOk;
}

// The backup named on the command line: a path, or a file name in the
// backup folder.
fs::path NamedBackup(const std::string& name) {
    std::error_code ec;
    if (fs::exists(name, ec) || name.find('/') != std::string::npos) return name;
    return radio::DefaultBackupDir() / name;
}

// The newest backup of the radio's model, found with a model check; prints
// why when there is none and sets `exitCode`.
std::optional<fs::path> NewestBackupFor(TransferEngine& engine, radio::PortEntry port,
                                        int& exitCode) {
    const radio::TransferReport check = engine.CheckRadioModel(port);
    if (check.end != radio::TransferEnd::kDone) {
        exitCode = Report(OutcomeOf(check));
        return std::nullopt;
    }
    const auto newest =
        radio::NewestBackupOf(radio::ListBackups(radio::DefaultBackupDir()), check.modelText);
    if (!newest) {
        exitCode =
            Fail(Problem::Text(kTextNoBackupOfModel, radio::ModelTextForDisplay(check.modelText)));
        return std::nullopt;
    }
    return newest->file;
}

// Burns the backup back like any package file: what it holds is checked
// whole first, and what the radio holds now is itself backed up.
int RunRestore(const RestoreOptions& opt) {
    TransferEngine engine;
    const auto port = ChoosePort(engine, opt.port);
    if (!port) return kExitNoConnection;
    int exitCode = kExitOk;
    const std::optional<fs::path> file = opt.backup.empty()
                                             ? NewestBackupFor(engine, *port, exitCode)
                                             : std::optional(NamedBackup(opt.backup));
    if (!file) return exitCode;
    auto image = radio::LoadBurnFile(*file);
    if (!image) return Fail(image.problem());
    PrintLine("Backup: " + file->string());
    std::cout.flush();
    InterruptGuard guard(engine);
    TransferOutcome outcome;
    {
        ProgressBar bar;
        const auto progress = [&bar](radio::TransferPhase phase, int position, int maximum) {
            bar.Update(PhaseLabel(phase), position, maximum);
        };
        outcome = WriteImage(engine, *port, *image, CliWriteOptions(true, false, false), progress);
    }
    return Report(outcome);
}

}  // namespace

void AddBackupCommands(CLI::App& app, Action& action) {
    CLI::App* backups =
        app.add_subcommand("backups",
                           "List the backups taken before each write, newest first (the newest 30 "
                           "are kept, and every one of the last day)");
    backups->callback([&action] { action = [] { return RunBackups(); }; });

    auto opt = std::make_shared<RestoreOptions>();
    CLI::App* restore = app.add_subcommand(
        "restore", "Write a backup back into the radio (default: the newest of its model)");
    restore->add_option("BACKUP", opt->backup,
                        "Backup file, as a path or a name that 'parlo-cli backups' lists");
    restore
        ->add_option("--port", opt->port,
                     "Port as 'parlo-cli ports' lists it (default: the first one listed)")
        ->type_name("PORT");
    SetExitCodes(*restore, {kExitOk, kExitFailure, kExitUsage, kExitRefused, kExitNoConnection,
                            kExitTransferFailed, kExitNoAnswer});
    restore->callback([opt, &action] { action = [opt] { return RunRestore(*opt); }; });
}

}  // namespace parlo::cli
