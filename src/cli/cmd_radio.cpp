// SPDX-License-Identifier: GPL-3.0-or-later
// parlo-cli ports, info, read, write and burn: the radio jobs of the window.

#include <functional>
#include <iostream>
#include <memory>

#include "audio/file_type.h"
#include "base/file_io.h"
#include "cli/cli.h"
#include "cli/cli_support.h"
#include "cli/radio_session.h"
#include "i18n/text_numbers.h"
#include "radio/burn_check.h"
#include "radio/transfer_engine.h"

namespace parlo::cli {
namespace {

using radio::TransferEngine;

struct RadioOptions {
    std::string port;
    std::string file;
    std::string output;
    bool noVerify = false;
    bool extract = false;
    bool allPorts = false;
    bool force = false;
    bool full = false;
    bool noBackup = false;
};

CLI::Option* AddPortOption(CLI::App* sub, RadioOptions& opt) {
    return sub
        ->add_option("--port", opt.port,
                     "Port as 'parlo-cli ports' lists it, e.g. USB3 or \"USB1 (1.0)\" "
                     "(default: the first one listed)")
        ->type_name("PORT");
}

// What a radio command may end with.
void SetRadioExitCodes(CLI::App* sub) {
    SetExitCodes(*sub, {kExitOk, kExitFailure, kExitUsage, kExitRefused, kExitNoConnection,
                        kExitTransferFailed, kExitNoAnswer});
}

// One bar for the whole transfer, named by the phase under way.
class TerminalProgress {
public:
    void operator()(radio::TransferPhase phase, int position, int maximum) {
        if (!m_bar) m_bar = std::make_unique<ProgressBar>();
        m_bar->Update(PhaseLabel(phase), position, maximum);
    }
    void Done() { m_bar.reset(); }

private:
    std::unique_ptr<ProgressBar> m_bar;
};

// --full and --no-backup of write and burn.
void AddWriteModeOptions(CLI::App* sub, RadioOptions& opt) {
    sub->add_flag("--full", opt.full,
                  "Erase all seven blocks and write the whole package, whatever the radio holds "
                  "(the backup is still taken)");
    sub->add_flag("--no-backup", opt.noBackup,
                  "Keep no backup of what the radio held (it is still read to find the blocks "
                  "that change, unless --full is given)");
}

int RunPorts() {
    TransferEngine engine;
    for (const auto& entry : engine.ScanPorts()) PrintLine(entry.text);
    return kExitOk;
}

// The model check alone. Only a radio that answered is shown as accepted or
// refused; no connection and no answer end with their own message and code.
int RunInfo(const RadioOptions& opt) {
    TransferEngine engine;
    const auto port = ChoosePort(engine, opt.port);
    if (!port) return kExitNoConnection;
    const radio::TransferReport check = engine.CheckRadioModel(*port);
    const bool answered =
        check.end == radio::TransferEnd::kDone || check.end == radio::TransferEnd::kRefused;
    if (!answered) return Report(OutcomeOf(check));
    PrintLine("Port: " + radio::PortEntryText(*port));
    PrintLine("Model: " + radio::ModelTextForDisplay(check.modelText));
    if (check.end == radio::TransferEnd::kRefused) {
        PrintLine("Refused: " + Text(kTextModelRefused));
        return kExitRefused;
    }
    PrintLine("Accepted");
    return kExitOk;
}

int RunRead(const RadioOptions& opt) {
    if (auto problem = CheckOutputFile(opt.output)) return Fail(*problem);
    TransferEngine engine;
    const auto port = ChoosePort(engine, opt.port);
    if (!port) return kExitNoConnection;
    std::vector<std::uint8_t> image;
    TransferOutcome outcome;
    {
        InterruptGuard guard(engine);
        TerminalProgress progress;
        outcome = ReadImage(engine, *port, image, std::ref(progress));
        progress.Done();
    }
    if (outcome.exitCode != kExitOk) return Report(outcome);
    std::string error;
    if (!WriteFileAtomically(opt.output, image, &error))
        return Fail(Problem::Text(kTextWriteFailed, opt.output, error));
    Report(outcome);
    if (opt.extract) return ExtractImageFile(opt.output, opt.force);
    return kExitOk;
}

int WriteToRadio(const std::vector<std::uint8_t>& image, const RadioOptions& opt) {
    const radio::WriteOptions options = CliWriteOptions(!opt.noVerify, opt.full, opt.noBackup);
    if (opt.allPorts) return WriteToAllPorts(image, options);
    TransferEngine engine;
    const auto port = ChoosePort(engine, opt.port);
    if (!port) return kExitNoConnection;
    InterruptGuard guard(engine);
    TerminalProgress progress;
    TransferOutcome outcome = WriteImage(engine, *port, image, options, std::ref(progress));
    progress.Done();
    return Report(outcome);
}

// A project file is converted first; anything else is burned as a package.
int RunWrite(const RadioOptions& opt) {
    const Outcome<std::vector<std::uint8_t>> image =
        IdentifyFile(opt.file) == FileType::kProjectFile ? BuildProjectImage(opt.file)
                                                         : radio::LoadBurnFile(opt.file);
    if (!image) return Fail(image.problem());
    return WriteToRadio(*image, opt);
}

int RunBurn(const RadioOptions& opt) {
    const Outcome<std::vector<std::uint8_t>> image = radio::LoadBurnFile(opt.file);
    if (!image) return Fail(image.problem());
    return WriteToRadio(*image, opt);
}

}  // namespace

void AddRadioCommands(CLI::App& app, Action& action) {
    auto opt = std::make_shared<RadioOptions>();

    CLI::App* ports = app.add_subcommand(
        "ports", "List the radio ports as the window shows them (first = default)");
    SetExitCodes(*ports, {kExitOk, kExitUsage});
    ports->callback([&action] { action = [] { return RunPorts(); }; });

    CLI::App* info =
        app.add_subcommand("info", "Show the radio's model text and whether Parlo may write to it");
    AddPortOption(info, *opt);
    SetExitCodes(
        *info, {kExitOk, kExitFailure, kExitUsage, kExitRefused, kExitNoConnection, kExitNoAnswer});
    info->callback([opt, &action] { action = [opt] { return RunInfo(*opt); }; });

    CLI::App* write = app.add_subcommand(
        "write", "Write a project (.ipc) or a voice package (.bin) into the radio");
    write->add_option("FILE", opt->file, "Project file (.ipc) or voice package (.bin)")
        ->required()
        ->check(CLI::ExistingFile);
    auto* port = AddPortOption(write, *opt);
    write->add_flag("--all-ports", opt->allPorts, "Write to every radio listed, all at once")
        ->excludes(port);
    write->add_flag("--no-verify", opt->noVerify, "Do not read the written range back and compare");
    AddWriteModeOptions(write, *opt);
    SetRadioExitCodes(write);
    write->callback([opt, &action] { action = [opt] { return RunWrite(*opt); }; });

    CLI::App* burn = app.add_subcommand(
        "burn", "Burn a voice package file or a saved flash image into the radio");
    burn->add_option("FILE", opt->file, "Voice package or flash image (.bin)")
        ->required()
        ->check(CLI::ExistingFile);
    AddPortOption(burn, *opt);
    burn->add_flag("--no-verify", opt->noVerify, "Do not read the written range back and compare");
    AddWriteModeOptions(burn, *opt);
    SetRadioExitCodes(burn);
    burn->callback([opt, &action] { action = [opt] { return RunBurn(*opt); }; });

    CLI::App* read =
        app.add_subcommand("read", "Read the radio's voice package area into a flash image file");
    read->add_option("-o,--output", opt->output, "Flash image file to write (921600 bytes)")
        ->required()
        ->type_name("FILE");
    AddPortOption(read, *opt);
    auto* extract =
        read->add_flag("--extract", opt->extract,
                       "Also take the image apart into prompt files in a Resource folder");
    read->add_flag("--force", opt->force,
                   "With --extract: replace prompt files that differ from the image's")
        ->needs(extract);
    SetRadioExitCodes(read);
    read->callback([opt, &action] { action = [opt] { return RunRead(*opt); }; });
}

}  // namespace parlo::cli
