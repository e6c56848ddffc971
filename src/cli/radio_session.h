// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the radio subcommands share: choosing the port, the terminal progress
// bar, Ctrl-C, and running a transfer on the caller's thread. What its end
// means (message and exit code) comes from the radio layer.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/problem.h"
#include "radio/transfer_engine.h"
#include "radio/transfer_progress.h"

namespace parlo::cli {

inline constexpr const char* kPortOptionHelp =
    "Port as 'parlo-cli ports' lists it (USB3, \"USB1 (1.0)\"), or its device (ttyACM3, "
    "/dev/ttyACM3); default: the first one listed";

// The entry named by `portText` (as `ports` lists it, or the device's name
// or path), or the entry the window would select when it is empty. Prints
// why when there is none. The engine is then bound to the device the entry
// leads to now: its transfers go to that device or to none.
std::optional<radio::PortEntry> ChoosePort(radio::TransferEngine& engine,
                                           const std::string& portText);

// A one-line progress bar on stderr, drawn only when stderr is a terminal:
// the label of the phase under way and the share of the whole transfer.
class ProgressBar {
public:
    ProgressBar();
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;
    void Update(const std::string& label, int position, int maximum);

private:
    std::string m_label;
    int m_lastPercent = -1;
    bool m_terminal;
    bool m_drawn = false;
};

// Progress of a whole transfer (see radio/transfer_progress.h).
using ProgressFn = radio::ProgressFn;

// The language text that names a phase.
std::string PhaseLabel(radio::TransferPhase phase);

// Ctrl-C (or SIGTERM) while a guard lives asks the engine to stop before its
// next command, also before the transfer's first one. Several guards (one
// per radio) may be alive at once.
class InterruptGuard {
public:
    explicit InterruptGuard(radio::TransferEngine& engine);
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;
    static bool Interrupted();

private:
    std::atomic<radio::TransferEngine*>* m_slot = nullptr;
};

// Counts Ctrl-C and SIGTERM while it lives, for a command that decides
// itself what an interrupt means (engines under a guard are still stopped).
class InterruptCounter {
public:
    InterruptCounter();
    ~InterruptCounter();
    InterruptCounter(const InterruptCounter&) = delete;
    InterruptCounter& operator=(const InterruptCounter&) = delete;
    // The interrupts since it was made.
    int Count() const;

private:
    int m_before;
};

// Outcome of a transfer, with the exit code and the message already chosen.
struct TransferOutcome {
    int exitCode = 0;
    Problem message;                 // what went wrong, or the success text
    std::optional<Problem> warning;  // shown besides: the journal could not be kept
    radio::TransferReport report;    // how the transfer ended, for --json
    bool started = true;             // false: the transfer did not start (report empty)
};

// The exit code of a transfer's end: 0 for a success, 3 a refused model, 4
// no connection or another device on the port, 6 a radio that answered nothing, 1 a backup that
// could not be saved, 5 every other failure.
int ExitCodeOf(const radio::TransferReport& report);
// The message and exit code of a transfer's end or of a model check.
TransferOutcome OutcomeOf(const radio::TransferReport& report);

// Writes `image` as `options` say (backup, differential or full, verify).
// Reports progress through `progress` (may be empty) and shows nothing itself.
TransferOutcome WriteImage(radio::TransferEngine& engine, radio::PortEntry port,
                           const std::vector<std::uint8_t>& image,
                           const radio::WriteOptions& options, const ProgressFn& progress);
// Reads the package area; the image is left in `image` on success.
TransferOutcome ReadImage(radio::TransferEngine& engine, radio::PortEntry port,
                          std::vector<std::uint8_t>& image, const ProgressFn& progress);

// Prints the outcome (errors to stderr) and returns its exit code.
int Report(const TransferOutcome& outcome);
// Prints the outcome as one JSON object on stdout (a warning still on
// stderr) and returns its exit code; `bytes` were to be written or read.
int ReportJson(const TransferOutcome& outcome, std::chrono::steady_clock::time_point started,
               std::size_t bytes, bool verify);

// The package image of a project file, converted in memory, or why there
// is none. Prompts the project file names but that cannot be used are
// printed as warnings.
Outcome<std::vector<std::uint8_t>> BuildProjectImage(const std::string& projectFile);
// Takes a flash image just saved apart beside it, as `extract` does (prompt
// files that differ are replaced only with `force`); returns the exit code.
int ExtractImageFile(const std::string& imageFile, bool force);
// Writes the image as `options` say to every radio listed, in parallel, with
// a progress line per radio and a summary table; returns the exit code.
int WriteToAllPorts(const std::vector<std::uint8_t>& image, const radio::WriteOptions& options);

// The write options of the command line: a backup in the user's data folder
// unless `noBackup`, and a record in the write journal.
radio::WriteOptions CliWriteOptions(bool verify, bool full, bool noBackup,
                                    radio::WriteAction action);

}  // namespace parlo::cli
