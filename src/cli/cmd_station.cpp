// SPDX-License-Identifier: GPL-3.0-or-later
// parlo-cli station: the production line. Waits for radios and writes the
// package into each one that comes, several at once; one line per radio as
// it ends, a summary when the line stops.

#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include "audio/file_type.h"
#include "cli/cli.h"
#include "cli/cli_support.h"
#include "cli/json_output.h"
#include "cli/radio_session.h"
#include "i18n/text_numbers.h"
#include "radio/burn_check.h"
#include "radio/station.h"

namespace parlo::cli {
namespace {

// A count of 0 means no limit. It can only come from this default, since --count accepts positive
// numbers alone.
struct StationOptions {
    std::string file;
    std::string log;
    int count = 0;
    bool again = false;
    bool json = false;
};

// Keeps one decimal, so 3.24 gives "3.2 s"; snprintf cuts anything longer than the buffer.
std::string SecondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", seconds);
    return text;
}

// "USB0  written  usb:1209:7072:AB12  written and verified  3.2 s  backup FILE"
std::string RecordText(const radio::StationRecord& r) {
    // Only a failure is put in capitals, to stand out in the listing; RecordJson keeps the plain
    // name for every result.
    const char* result =
        r.result == radio::LineResult::kFailed ? "FAILED" : radio::LineResultName(r.result);
    std::string text = Column(r.radio.port.text, 12) + Column(result, 9) +
                       (r.key.empty() ? r.radio.port.device.name : r.key) + "  " + r.outcome;
    if (r.result != radio::LineResult::kSkipped) text += "  " + SecondsText(r.seconds);
    if (!r.backup.empty()) text += "  backup " + r.backup;
    // The restore file is named only after a failure, and only when it is not the backup already
    // printed, so one path never appears twice in a line.
    if (r.result == radio::LineResult::kFailed && !r.report.restoreFile.empty() &&
        r.report.restoreFile != r.backup)
        text += "  restore " + r.report.restoreFile;
    return text;
}

// Values a record lacks are written as null rather than left out, so each line carries the same
// seven keys.
std::string RecordJson(const radio::StationRecord& r) {
    JsonObject object;
    object.Add("port", r.radio.port.text)
        .AddRaw("radio", RadioJson(r.identity))
        .Add("result", radio::LineResultName(r.result))
        .Add("outcome", r.outcome)
        .Add("seconds", r.seconds);
    r.radioAfter.empty() ? object.AddNull("radioState") : object.Add("radioState", r.radioAfter);
    r.backup.empty() ? object.AddNull("backup") : object.Add("backup", r.backup);
    return object.Text();
}

// The exit code of the first radio that failed, or 0.
class ExitStatus {
public:
    // The first failure decides: after a 5, a later 4 changes nothing. Station workers call this
    // through the finished event, which holds the printing lock, as m_code has no protection of
    // its own.
    void Note(const radio::StationRecord& r) {
        if (r.result != radio::LineResult::kFailed || m_code != kExitOk) return;
        // The match is on the exact outcome text, so rewording it where the record is made would
        // send such radios through ExitCodeOf instead.
        m_code = r.outcome == "not started" ? kExitFailure : ExitCodeOf(r.report);
        // A failed radio must never leave the command with exit code 0, even if its report maps to
        // success.
        if (m_code == kExitOk) m_code = kExitTransferFailed;
    }
    int Code() const { return m_code; }

private:
    int m_code = kExitOk;
};

int RunStation(const StationOptions& opt) {
    // The image is built or loaded once, before any waiting, and a file that cannot be used ends
    // the command here. A project file is converted in memory; anything else is loaded as a
    // package.
    const Outcome<std::vector<std::uint8_t>> image =
        IdentifyFile(opt.file) == FileType::kProjectFile ? BuildProjectImage(opt.file)
                                                         : radio::LoadBurnFile(opt.file);
    if (!image) return Fail(image.problem());
    // Checked up front, so an unusable log ends the command before a radio is written.
    if (!opt.log.empty())
        if (const auto problem = radio::CheckStationLog(opt.log)) return Fail(*problem);

    std::mutex printing;  // the workers end at the same time
    // The callbacks hold status and printing by reference. Both are declared before station, so
    // they are destroyed after it.
    ExitStatus status;
    radio::StationEvents events;
    // Noting and printing share one lock, so lines from radios that end together cannot mix.
    events.finished = [&](const radio::StationRecord& r) {
        std::lock_guard lock(printing);
        status.Note(r);
        PrintLine(opt.json ? RecordJson(r) : RecordText(r));
        // Output to a pipe or file is normally held in a buffer; flushing lets a reader see each
        // radio as it ends.
        std::fflush(stdout);
    };
    events.warning = [&](const Problem& problem) {
        std::lock_guard lock(printing);
        Warn(problem);
    };
    // The three flags ask for verification, a differential write and a backup.
    radio::StationSettings settings{
        {opt.again, opt.count},
        CliWriteOptions(true, false, false, radio::WriteAction::kStation),
        opt.log};
    radio::Station station(std::make_shared<radio::SerialPortProvider>(), *image,
                           std::move(settings), std::move(events));

    InterruptCounter interrupts;
    // Notices go to stderr, which leaves stdout to the records and the summary, so --json output
    // stays parseable.
    PrintErrorLine(Text(kTextStationWaiting) + " (Ctrl-C: stop)");
    int seen = 0;
    while (!station.Finished()) {
        // The first Ctrl-C lets the radios under way finish; a second one
        // stops them at their next command.
        const int now = interrupts.Count();
        // Acts once per new count. Two interrupts within one pass take now from 0 to 2, which goes
        // straight to Cancel().
        if (now > seen) {
            if (now == 1) {
                station.Stop();
                // Taken only after Stop() has returned: the callbacks lock the same mutex, so it
                // is not held across a call into the station.
                std::lock_guard lock(printing);
                PrintErrorLine(Text(kTextStationStopping) + " (Ctrl-C: interrupt them)");
            } else {
                station.Cancel();
            }
            seen = now;
        }
        // This loop drives the scanning, so an interrupt is noticed after at most about one scan
        // interval plus the time Poll() takes.
        station.Poll();
        std::this_thread::sleep_for(radio::kStationScanInterval);
    }
    // Must come before the summary: status is read below without the lock, which needs the workers
    // to be done.
    station.Wait();

    const radio::LineCounts counts = station.Counts();
    if (opt.json) {
        // The casts pick the integer overload of Add; a plain int would be ambiguous between
        // integer, double and bool. The exitCode printed is the one the process returns.
        PrintLine(JsonObject()
                      .Add("written", static_cast<std::int64_t>(counts.written))
                      .Add("failed", static_cast<std::int64_t>(counts.failed))
                      .Add("skipped", static_cast<std::int64_t>(counts.skipped))
                      .Add("exitCode", static_cast<std::int64_t>(status.Code()))
                      .Text());
    } else {
        PrintLine("Written " + std::to_string(counts.written) + ", failed " +
                  std::to_string(counts.failed) + ", skipped " + std::to_string(counts.skipped));
    }
    return status.Code();
}

}  // namespace

void AddStationCommand(CLI::App& app, Action& action) {
    auto opt = std::make_shared<StationOptions>();
    CLI::App* station = app.add_subcommand(
        "station",
        "Production line: write the package into every radio that is plugged in, each once");
    station->add_option("FILE", opt->file, "Project file (.ipc) or voice package (.bin)")
        ->required()
        ->check(CLI::ExistingFile);
    station
        ->add_option("--log", opt->log,
                     "Append a line per radio to this file: CSV (.csv) or JSON Lines (.jsonl, "
                     ".json)")
        ->type_name("FILE")
        ->check(CLI::Validator(
            [](std::string& file) -> std::string {
                // For a CLI11 validator an empty string accepts the value and any other text is
                // the error shown, so a wrong ending is refused during parsing.
                return radio::StationLogFormatOf(file) ? ""
                                                       : "the log file must end in .csv, .jsonl "
                                                         "or .json: " +
                                                             file;
            },
            "FILE"));
    station
        ->add_option("--count", opt->count,
                     "Stop once this many radios are done (written or failed); default: wait "
                     "until Ctrl-C")
        ->type_name("N")
        ->check(CLI::PositiveNumber);
    station->add_flag("--again", opt->again,
                      "Write a radio again when it comes back after it was written");
    station->add_flag("--json", opt->json,
                      "Print each radio as a line of JSON, and the summary as the last line");
    station->footer(
        "Each radio is backed up, written (only the blocks that change), verified and kept "
        "in the write journal. A radio is known by its USB serial number; one without a serial "
        "number is written each time it is plugged in. A radio that failed is written again "
        "once it has been unplugged and plugged in. Ctrl-C takes no more radios and lets the "
        "ones under way finish; a second Ctrl-C interrupts them.");
    // Covers what ExitCodeOf can return, plus the usage error from parsing; a new code there
    // belongs in this list too.
    SetExitCodes(*station, {kExitOk, kExitFailure, kExitUsage, kExitRefused, kExitNoConnection,
                            kExitTransferFailed, kExitNoAnswer});
    // Only stores the run for later. The copied shared pointer keeps the parsed options alive
    // until then.
    station->callback([opt, &action] { action = [opt] { return RunStation(*opt); }; });
}

}  // namespace parlo::cli
