// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/radio_session.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <iostream>
#include <memory>
#include <string_view>

#include "cli/cli.h"
#include "cli/cli_support.h"
#include "cli/json_output.h"
#include "i18n/text_numbers.h"
#include "i18n/xstring_file.h"
#include "radio/backup_store.h"

namespace parlo::cli {
namespace {

using radio::StartResult;
using radio::TransferEngine;

// Engines that Ctrl-C stops; one slot per transfer running at the same time.
constexpr std::size_t kMaxGuardedEngines = 256;
// Runs a radio transfer for a subcommand: picks the port, draws progress, passes interrupts on to
// the engines and turns the end into a message and exit code. A guard puts its engine in a slot of
// this table, and the signal handler cancels each engine it finds there. The transfer functions
// return a TransferOutcome, which Report or ReportJson then prints. The slots and counters are
// atomic because the handler and several transfers may touch them at the same time.
std::array<std::atomic<TransferEngine*>, kMaxGuardedEngines> g_interruptTargets{};
std::atomic<int> g_guards{0};
// Set by the handler and not cleared here, so it still reads true after the guards are gone.
std::atomic<bool> g_interrupted{false};

std::atomic<int> g_signals{0};

void OnInterrupt(int) {
    g_interrupted = true;
    ++g_signals;
    // An empty slot holds null and is skipped.
    for (auto& target : g_interruptTargets)
        if (TransferEngine* engine = target.load()) engine->Cancel();
}

// The handlers are ours while a guard or a counter lives.
void CatchInterrupts() {
    // Only the first guard or counter installs the handlers; later ones just raise the count.
    if (g_guards++ == 0) {
        std::signal(SIGINT, OnInterrupt);
        std::signal(SIGTERM, OnInterrupt);
    }
}

void ReleaseInterrupts() {
    // The last one out restores the default action, so Ctrl-C ends the process again.
    if (--g_guards == 0) {
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
    }
}

}  // namespace

// Remembers the running total, so Count() gives only what came later: 2 at the start and 3 now is
// 1.
InterruptCounter::InterruptCounter() : m_before(g_signals) {
    CatchInterrupts();
}

InterruptCounter::~InterruptCounter() {
    ReleaseInterrupts();
}

int InterruptCounter::Count() const {
    return g_signals - m_before;
}

std::optional<radio::PortEntry> ChoosePort(TransferEngine& engine, const std::string& portText) {
    const auto list = engine.ScanPorts();
    // An empty text takes the first entry, which relies on the scan returning at least one.
    std::optional<radio::PortListEntry> found =
        portText.empty() ? std::optional(list.front())
                         : radio::FindPort(list, portText, radio::DeviceDir());
    if (found) {
        // An entry without a device identity leaves the engine unbound, as there is nothing to
        // compare with.
        if (!found->device.Empty()) engine.ExpectDevice(found->device);
        return found->entry;
    }
    std::string known;
    for (const auto& e : list) known += (known.empty() ? "" : ", ") + e.text;
    PrintErrorLine(portText + ": no such port (ports: " + known + ")");
    return std::nullopt;
}

ProgressBar::ProgressBar() : m_terminal(::isatty(STDERR_FILENO) != 0) {}

ProgressBar::~ProgressBar() {
    // Ends the bar's line so that later output starts on a fresh one.
    if (m_drawn) std::cerr << '\n';
}

void ProgressBar::Update(const std::string& label, int position, int maximum) {
    if (!m_terminal || maximum <= 0) return;
    // Widened to long long because position * 100 would overflow an int above about 21 million.
    // 333 of 1000 is 33%, which fills 13 of the 40 cells.
    const int percent =
        static_cast<int>(std::clamp(static_cast<long long>(position) * 100 / maximum, 0LL, 100LL));
    // Progress may be reported far more often than the percentage changes; this skips redrawing
    // the same bar.
    if (percent == m_lastPercent && label == m_label) return;
    constexpr int kWidth = 40;
    const int filled = percent * kWidth / 100;
    // A shorter label than the last one leaves nothing of it behind.
    std::cerr << "\r\x1b[K" << Safe(label) << " [" << std::string(filled, '#')
              << std::string(kWidth - filled, '.') << "] " << percent << "%" << std::flush;
    m_lastPercent = percent;
    m_label = label;
    m_drawn = true;
}

std::string PhaseLabel(radio::TransferPhase phase) {
    return Text(radio::PhaseText(phase));
}

InterruptGuard::InterruptGuard(TransferEngine& engine) {
    for (auto& target : g_interruptTargets) {
        TransferEngine* expected = nullptr;
        // Claims the slot only if it is still null, so two guards made at once cannot take the
        // same one. With every slot taken, m_slot stays null.
        if (target.compare_exchange_strong(expected, &engine)) {
            m_slot = &target;
            break;
        }
    }
    CatchInterrupts();
}

InterruptGuard::~InterruptGuard() {
    // Emptied before the engine goes away, since other guards may keep the handler installed and
    // it would call Cancel on a dead engine. The guard must therefore not outlive its engine.
    if (m_slot != nullptr) m_slot->store(nullptr);
    ReleaseInterrupts();
}

bool InterruptGuard::Interrupted() {
    return g_interrupted;
}

int ExitCodeOf(const radio::TransferReport& report) {
    using radio::TransferEnd;
    switch (report.end) {
        case TransferEnd::kDone:
            return kExitOk;
        case TransferEnd::kRefused:
            return kExitRefused;
        case TransferEnd::kNoConnection:
        case TransferEnd::kDeviceChanged:
            return kExitNoConnection;
        case TransferEnd::kNoAnswer:
            return kExitNoAnswer;
        case TransferEnd::kBackupNotSaved:
            return kExitFailure;
        default:
            return kExitTransferFailed;
    }
}

TransferOutcome OutcomeOf(const radio::TransferReport& report) {
    return {ExitCodeOf(report), radio::DescribeTransfer(report), report.journalProblem, report};
}

namespace {

// Leaves the report empty and `started` false, which makes ReportJson print its short object.
TransferOutcome StartFailure(StartResult result) {
    return {result == StartResult::kStarted ? kExitOk : kExitFailure,
            radio::DescribeStart(result),
            {},
            {},
            false};
}

}  // namespace

TransferOutcome ReadImage(TransferEngine& engine, radio::PortEntry port,
                          std::vector<std::uint8_t>& image, const ProgressFn& progress) {
    // Runs on the caller's thread, so the transfer is over when this returns and the report can be
    // read at once.
    const StartResult started = engine.StartRead(port, radio::TrackProgress(engine, progress),
                                                 TransferEngine::Threading::kCallerThread);
    if (started != StartResult::kStarted) return StartFailure(started);
    const radio::TransferReport& report = engine.LastReport();
    // After any other end the caller's `image` is left as it was.
    if (report.end == radio::TransferEnd::kDone) image = engine.TakeImage();
    return OutcomeOf(report);
}

TransferOutcome WriteImage(TransferEngine& engine, radio::PortEntry port,
                           const std::vector<std::uint8_t>& image,
                           const radio::WriteOptions& options, const ProgressFn& progress) {
    const StartResult started = radio::WriteOnCallerThread(engine, port, image, options, progress);
    if (started != StartResult::kStarted) return StartFailure(started);
    return OutcomeOf(engine.LastReport());
}

radio::WriteOptions CliWriteOptions(bool verify, bool full, bool noBackup,
                                    radio::WriteAction action) {
    // An empty backup folder means no backup; the journal file is set either way.
    return {verify, full, noBackup ? std::filesystem::path() : radio::DefaultBackupDir(),
            radio::DefaultJournalFile(), action};
}

int Report(const TransferOutcome& outcome) {
    if (outcome.warning) Warn(*outcome.warning);
    // Success text goes to stdout and everything else to stderr, so piped output holds no errors.
    for (const std::string& line : ProblemLines(outcome.message))
        outcome.exitCode == kExitOk ? PrintLine(line) : PrintErrorLine(line);
    return outcome.exitCode;
}

}  // namespace parlo::cli

namespace parlo::cli {

int ReportJson(const TransferOutcome& outcome, std::chrono::steady_clock::time_point started,
               std::size_t bytes, bool verify) {
    if (outcome.warning) Warn(*outcome.warning);
    std::string message;
    // Joins the lines into one string, as the JSON has a single message member.
    for (const std::string& line : ProblemLines(outcome.message))
        message += (message.empty() ? "" : "\n") + line;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // With no report to show, the radio, backup and timing members are left out.
    if (!outcome.started) {
        PrintLine(JsonObject()
                      .Add("outcome", "not started")
                      .Add("exitCode", static_cast<std::int64_t>(outcome.exitCode))
                      .Add("message", message)
                      .Text());
        return outcome.exitCode;
    }
    PrintLine(TransferJson(outcome.report, outcome.exitCode, message, seconds, bytes, verify));
    return outcome.exitCode;
}

}  // namespace parlo::cli
