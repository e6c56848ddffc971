// SPDX-License-Identifier: GPL-3.0-or-later
// parlo-cli ports, info, read, write and burn: the radio jobs of the window.

#include <functional>
#include <iostream>
#include <memory>

#include "audio/file_type.h"
#include "base/file_io.h"
#include "cli/cli.h"
#include "cli/cli_support.h"
#include "cli/json_output.h"
#include "cli/radio_session.h"
#include "i18n/text_numbers.h"
#include "radio/burn_check.h"
#include "radio/transfer_engine.h"

namespace parlo::cli {
namespace {

using radio::TransferEngine;

// Runs the radio commands: listing ports, checking the model, reading the flash and writing it.
// All five commands fill one shared RadioOptions, and the callback of the command given stores the
// matching Run function in action. Those that talk to a radio pick a port first, then let a
// TransferEngine do the job and turn its outcome into text or JSON and an exit code. RunWrite and
// RunBurn differ in how they load the image and meet in WriteToRadio.
struct RadioOptions {
    std::string port;
    std::string file;
    std::string output;
    // Holds the negative sense of the flag; WriteToRadio inverts it into the verify setting.
    bool noVerify = false;
    bool extract = false;
    bool allPorts = false;
    bool force = false;
    bool full = false;
    bool noBackup = false;
    bool json = false;
};

// Returns the option so that a caller can tie others to it, as write does with --all-ports. The
// parser keeps a reference to opt.port, so opt must live until parsing is over.
CLI::Option* AddPortOption(CLI::App* sub, RadioOptions& opt) {
    return sub->add_option("--port", opt.port, kPortOptionHelp)->type_name("PORT");
}

CLI::Option* AddJsonFlag(CLI::App* sub, bool& json, const char* what) {
    return sub->add_flag("--json", json, what);
}

// What a radio command may end with.
void SetRadioExitCodes(CLI::App* sub) {
    SetExitCodes(*sub, {kExitOk, kExitFailure, kExitUsage, kExitRefused, kExitNoConnection,
                        kExitTransferFailed, kExitNoAnswer});
}

// One bar for the whole transfer, named by the phase under way.
class TerminalProgress {
public:
    // The bar is made at the first report, so a transfer that fails before any progress draws
    // none.
    void operator()(radio::TransferPhase phase, int position, int maximum) {
        if (!m_bar) m_bar = std::make_unique<ProgressBar>();
        m_bar->Update(PhaseLabel(phase), position, maximum);
    }
    // Has to be called before the result is printed, so that the bar is gone by then. A later
    // report would start a new one.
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

// One line per port; with a USB device behind it, what the system says of
// that device. The first line is the default port.
int RunPorts(bool json) {
    TransferEngine engine;
    const auto ports = engine.ScanPorts();
    if (json) {
        std::vector<std::string> items;
        for (const auto& port : ports) {
            // The entry of this kind is left out of the JSON, so a script gets an array of real
            // ports only. The text list below prints it like the others.
            if (port.entry.kind == radio::kPortKindNone) continue;
            items.push_back(JsonObject()
                                .Add("port", port.text)
                                .Add("path", (radio::DeviceDir() / port.device.name).string())
                                .AddRaw("device", DeviceJson(port.device))
                                .Text());
        }
        PrintLine(JsonArray(items));
        return kExitOk;
    }
    for (const auto& port : ports) {
        // Either a vendor or a serial is enough to take the port for a USB device; with neither,
        // only the port text is shown.
        const bool usb = !port.device.vendor.empty() || !port.device.serial.empty();
        PrintLine(usb ? port.text + "  " + radio::DescribeDevice(port.device) : port.text);
    }
    return kExitOk;
}

// The model check alone. Only a radio that answered is shown as accepted or
// refused; no connection and no answer end with their own message and code.
int RunInfo(const RadioOptions& opt) {
    TransferEngine engine;
    const auto port = ChoosePort(engine, opt.port);
    if (!port) return kExitNoConnection;
    const radio::TransferReport check = engine.CheckRadioModel(*port);
    // A refusal counts as an answer: the radio replied, and its identity can be shown. Any other
    // end leaves nothing to show but the failure.
    const bool answered =
        check.end == radio::TransferEnd::kDone || check.end == radio::TransferEnd::kRefused;
    const radio::RadioIdentity radio{check.device, check.infoDigest, check.modelText};
    if (opt.json) {
        const TransferOutcome outcome = OutcomeOf(check);
        std::string message;
        for (const std::string& line : ProblemLines(outcome.message))
            message += (message.empty() ? "" : "\n") + line;
        // The same value goes into the object and back to the caller, so the JSON and the exit
        // code agree. A refusal has its own code; without an answer the code comes from the
        // outcome.
        const int exitCode =
            answered ? (check.end == radio::TransferEnd::kRefused ? kExitRefused : kExitOk)
                     : outcome.exitCode;
        JsonObject object;
        object.Add("port", radio::PortEntryText(*port))
            .Add("answered", answered)
            .Add("accepted", check.end == radio::TransferEnd::kDone)
            .Add("exitCode", static_cast<std::int64_t>(exitCode))
            .AddRaw("radio", RadioJson(radio));
        // Present only when the radio did not answer; a refusal is seen from accepted being false.
        if (!answered) object.Add("message", message);
        PrintLine(object.Text());
        return exitCode;
    }
    if (!answered) return Report(OutcomeOf(check));
    PrintLine("Port: " + radio::PortEntryText(*port));
    PrintLine("Model: " + radio::ModelTextForDisplay(check.modelText));
    PrintLine("Device: " + radio::DescribeDevice(check.device));
    PrintLine("Radio: " + radio::RadioKey(radio));
    // Tested after the identity is printed, so the user also learns which radio was refused.
    if (check.end == radio::TransferEnd::kRefused) {
        PrintLine("Refused: " + Text(kTextModelRefused));
        return kExitRefused;
    }
    PrintLine("Accepted");
    return kExitOk;
}

int RunRead(const RadioOptions& opt) {
    // Checked before a port is chosen, so an output path that cannot be used ends the command
    // without a transfer.
    if (auto problem = CheckOutputFile(opt.output)) return Fail(*problem);
    TransferEngine engine;
    const auto port = ChoosePort(engine, opt.port);
    if (!port) return kExitNoConnection;
    std::vector<std::uint8_t> image;
    TransferOutcome outcome;
    // Taken after the port is chosen, so the time reported does not include that step.
    const auto started = std::chrono::steady_clock::now();
    {
        // The block ends the guard together with the transfer. Writing the file and extracting
        // happen outside it.
        InterruptGuard guard(engine);
        TerminalProgress progress;
        // TerminalProgress owns a unique_ptr and cannot be copied. The reference wrapper can, and
        // it lets Done clear the very bar the transfer has drawn.
        outcome = ReadImage(engine, *port, image, std::ref(progress));
        progress.Done();
    }
    // Nothing is saved from a failed read, so an existing output file stays as it was. The JSON is
    // given kReadSize here, and the size of the image itself after a success.
    if (outcome.exitCode != kExitOk)
        return opt.json ? ReportJson(outcome, started, radio::kReadSize, false) : Report(outcome);
    if (const auto failed = WriteFileAtomically(opt.output, image))
        return Fail(Problem::Text(kTextWriteFailed, opt.output, failed->detail));
    // Reported only once the file is written, so a success is never announced for an image that
    // could not be saved.
    opt.json ? ReportJson(outcome, started, image.size(), false) : Report(outcome);
    // Works from the file just saved, and its result becomes the exit code, so the command can
    // still fail after a good read.
    if (opt.extract) return ExtractImageFile(opt.output, opt.force);
    return kExitOk;
}

// The common end of write and burn. The image must be complete by now; action tells the options
// which of the two commands is running.
int WriteToRadio(const std::vector<std::uint8_t>& image, const RadioOptions& opt,
                 radio::WriteAction action) {
    const radio::WriteOptions options =
        CliWriteOptions(!opt.noVerify, opt.full, opt.noBackup, action);
    // Leaves before an engine or a port is set up here, as WriteToAllPorts takes only the image
    // and the options. It is not told about JSON, which is why --json excludes --all-ports.
    if (opt.allPorts) return WriteToAllPorts(image, options);
    TransferEngine engine;
    const auto port = ChoosePort(engine, opt.port);
    if (!port) return kExitNoConnection;
    InterruptGuard guard(engine);
    TerminalProgress progress;
    const auto started = std::chrono::steady_clock::now();
    TransferOutcome outcome = WriteImage(engine, *port, image, options, std::ref(progress));
    // Clears the bar before either kind of report is printed.
    progress.Done();
    if (opt.json) return ReportJson(outcome, started, image.size(), options.verify);
    return Report(outcome);
}

// A project file is converted first; anything else is burned as a package.
int RunWrite(const RadioOptions& opt) {
    // The type is taken from IdentifyFile, and both branches give the same kind of outcome, so one
    // failure test serves both.
    const Outcome<std::vector<std::uint8_t>> image =
        IdentifyFile(opt.file) == FileType::kProjectFile ? BuildProjectImage(opt.file)
                                                         : radio::LoadBurnFile(opt.file);
    if (!image) return Fail(image.problem());
    return WriteToRadio(*image, opt, radio::WriteAction::kWrite);
}

// Has no project branch: whatever the file is, LoadBurnFile decides whether it can be burned.
int RunBurn(const RadioOptions& opt) {
    const Outcome<std::vector<std::uint8_t>> image = radio::LoadBurnFile(opt.file);
    if (!image) return Fail(image.problem());
    return WriteToRadio(*image, opt, radio::WriteAction::kBurn);
}

}  // namespace

void AddRadioCommands(CLI::App& app, Action& action) {
    // One set of options for all the commands, kept alive by the callbacks. A default changed here
    // or in the struct affects each command that reads the field.
    auto opt = std::make_shared<RadioOptions>();

    CLI::App* ports = app.add_subcommand(
        "ports", "List the radio ports as the window shows them (first = default)");
    AddJsonFlag(ports, opt->json, "Print the ports as a JSON array, with their devices");
    // RunPorts itself returns only kExitOk; the usage code covers a bad command line.
    SetExitCodes(*ports, {kExitOk, kExitUsage});
    ports->callback([opt, &action] { action = [opt] { return RunPorts(opt->json); }; });

    CLI::App* info =
        app.add_subcommand("info", "Show the radio's model text and whether Parlo may write to it");
    AddPortOption(info, *opt);
    AddJsonFlag(info, opt->json, "Print what the radio says as one JSON object");
    // Listed by hand because a model check moves no image, so the transfer failure code of
    // SetRadioExitCodes does not belong here.
    SetExitCodes(
        *info, {kExitOk, kExitFailure, kExitUsage, kExitRefused, kExitNoConnection, kExitNoAnswer});
    info->callback([opt, &action] { action = [opt] { return RunInfo(*opt); }; });

    CLI::App* write = app.add_subcommand(
        "write", "Write a project (.ipc) or a voice package (.bin) into the radio");
    // ExistingFile is tested while parsing, so a mistyped name is a usage error and RunWrite is
    // never reached.
    write->add_option("FILE", opt->file, "Project file (.ipc) or voice package (.bin)")
        ->required()
        ->check(CLI::ExistingFile);
    auto* port = AddPortOption(write, *opt);
    // Excludes --port, since naming one port and asking for all of them contradict each other.
    auto* allPorts =
        write->add_flag("--all-ports", opt->allPorts, "Write to every radio listed, all at once")
            ->excludes(port);
    write->add_flag("--no-verify", opt->noVerify, "Do not read the written range back and compare");
    AddWriteModeOptions(write, *opt);
    AddJsonFlag(write, opt->json, "Print the result as one JSON object")->excludes(allPorts);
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
    AddJsonFlag(burn, opt->json, "Print the result as one JSON object");
    SetRadioExitCodes(burn);
    burn->callback([opt, &action] { action = [opt] { return RunBurn(*opt); }; });

    CLI::App* read =
        app.add_subcommand("read", "Read the radio's voice package area into a flash image file");
    read->add_option("-o,--output", opt->output, "Flash image file to write (921600 bytes)")
        ->required()
        ->type_name("FILE");
    AddPortOption(read, *opt);
    // Kept so that --force can require it: without --extract there are no prompt files to replace,
    // and the parser refuses --force alone.
    auto* extract =
        read->add_flag("--extract", opt->extract,
                       "Also take the image apart into prompt files in a Resource folder");
    read->add_flag("--force", opt->force,
                   "With --extract: replace prompt files that differ from the image's")
        ->needs(extract);
    AddJsonFlag(read, opt->json, "Print the result as one JSON object");
    SetRadioExitCodes(read);
    read->callback([opt, &action] { action = [opt] { return RunRead(*opt); }; });
}

}  // namespace parlo::cli
