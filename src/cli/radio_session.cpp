// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/radio_session.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <iostream>

#include "cli/cli.h"
#include "cli/cli_support.h"
#include "i18n/text_numbers.h"
#include "i18n/xstring_file.h"

namespace parlo::cli {
namespace {

using radio::StartResult;
using radio::TransferEngine;

// Engines that Ctrl-C stops; one slot per transfer running at the same time.
constexpr std::size_t kMaxGuardedEngines = 256;
std::array<std::atomic<TransferEngine*>, kMaxGuardedEngines> g_interruptTargets{};
std::atomic<int> g_guards{0};
std::atomic<bool> g_interrupted{false};

void OnInterrupt(int) {
    g_interrupted = true;
    for (auto& target : g_interruptTargets)
        if (TransferEngine* engine = target.load()) engine->Cancel();
}

using ProgressFn = std::function<void(const char* phase, int, int)>;

// Runs one started transfer's messages into the progress function and
// returns the final message.
TransferEngine::MessageCallback Collect(int& finalMessage, const char* phase, int maximum,
                                        const ProgressFn& progress) {
    return [&finalMessage, phase, maximum, &progress](int message, int wParam) {
        if (radio::IsFinalMessage(message)) {
            finalMessage = message;
            if (progress && radio::IsSuccessMessage(message)) progress(phase, maximum, maximum);
        } else if (progress) {
            progress(phase, wParam, maximum);
        }
    };
}

// Ends the connection as the window does: flag 0 after success, 1 otherwise.
void Finish(TransferEngine& engine, int finalMessage) {
    engine.EndConnection(radio::IsSuccessMessage(finalMessage) ? radio::kEndAfterSuccess
                                                               : radio::kEndAfterFailure);
    engine.ClosePort();
}

TransferOutcome Failed(int textNumber) {
    if (g_interrupted) return {kExitTransferFailed, Text(kTextInterrupted)};
    return {kExitTransferFailed, Text(textNumber)};
}

}  // namespace

std::optional<radio::PortEntry> ChoosePort(TransferEngine& engine, const std::string& portText) {
    const auto list = engine.ScanPorts();
    if (portText.empty()) return list.front().entry;
    if (auto entry = radio::FindPortEntry(list, portText)) return entry;
    std::string known;
    for (const auto& e : list) known += (known.empty() ? "" : ", ") + e.text;
    std::cerr << portText << ": no such port (ports: " << known << ")\n";
    return std::nullopt;
}

ProgressBar::ProgressBar(std::string label, int maximum)
    : m_label(std::move(label)), m_maximum(maximum), m_terminal(::isatty(STDERR_FILENO) != 0) {}

ProgressBar::~ProgressBar() {
    if (m_drawn) std::cerr << '\n';
}

void ProgressBar::Update(int position) {
    if (!m_terminal || m_maximum <= 0) return;
    const int percent = std::clamp(position * 100 / m_maximum, 0, 100);
    if (percent == m_lastPercent) return;
    m_lastPercent = percent;
    constexpr int kWidth = 40;
    const int filled = percent * kWidth / 100;
    std::cerr << '\r' << m_label << " [" << std::string(filled, '#')
              << std::string(kWidth - filled, '.') << "] " << percent << "%" << std::flush;
    m_drawn = true;
}

InterruptGuard::InterruptGuard(TransferEngine& engine) {
    for (auto& target : g_interruptTargets) {
        TransferEngine* expected = nullptr;
        if (target.compare_exchange_strong(expected, &engine)) {
            m_slot = &target;
            break;
        }
    }
    if (g_guards++ == 0) {
        std::signal(SIGINT, OnInterrupt);
        std::signal(SIGTERM, OnInterrupt);
    }
}

InterruptGuard::~InterruptGuard() {
    if (m_slot != nullptr) m_slot->store(nullptr);
    if (--g_guards == 0) {
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
    }
}

bool InterruptGuard::Interrupted() {
    return g_interrupted;
}

TransferOutcome StartFailure(StartResult result, const TransferEngine& engine) {
    switch (result) {
        case StartResult::kRefused:
            return {kExitRefused, Text(kTextModelRefused)};
        case StartResult::kNoConnection:
            return {kExitNoConnection, Text(kTextNoConnection) + "\n" + engine.ConnectionError()};
        case StartResult::kNoRadioInfo:
            return {kExitNoConnection, Text(kTextRadioSilent)};
        case StartResult::kBadImage:
            return {kExitFailure, Text(kTextPackageTooLarge)};
        case StartResult::kBusy:
        case StartResult::kStarted:
            break;
    }
    return {kExitFailure, Text(kTextTransferRunning)};
}

TransferOutcome ReadImage(TransferEngine& engine, radio::PortEntry port,
                          std::vector<std::uint8_t>& image, const ProgressFn& progress) {
    int finalMessage = 0;
    const auto callback =
        Collect(finalMessage, "read", radio::ReadProgressMaximum(radio::kReadSize), progress);
    const StartResult started =
        engine.StartRead(port, callback, TransferEngine::Threading::kCallerThread);
    if (started != StartResult::kStarted) return StartFailure(started, engine);
    Finish(engine, finalMessage);
    if (finalMessage != radio::kMsgReadDone) return Failed(kTextDataNotRead);
    image = engine.TakeImage();
    return {kExitOk, Text(kTextReadDone)};
}

TransferOutcome WriteImage(TransferEngine& engine, radio::PortEntry port,
                           const std::vector<std::uint8_t>& image, bool verify,
                           const ProgressFn& progress) {
    int finalMessage = 0;
    auto callback =
        Collect(finalMessage, "write", radio::WriteProgressMaximum(image.size()), progress);
    StartResult started =
        engine.StartWrite(port, image, callback, TransferEngine::Threading::kCallerThread);
    if (started != StartResult::kStarted) return StartFailure(started, engine);
    Finish(engine, finalMessage);
    if (finalMessage != radio::kMsgWriteDone) return Failed(kTextFlashWriteFailed);
    if (!verify) return {kExitOk, Text(kTextWriteDone)};

    callback = Collect(finalMessage, "verify", radio::ReadProgressMaximum(image.size()), progress);
    started =
        engine.StartRead(port, callback, TransferEngine::Threading::kCallerThread, image.size());
    if (started != StartResult::kStarted) return StartFailure(started, engine);
    Finish(engine, finalMessage);
    if (finalMessage != radio::kMsgReadDone) return Failed(kTextDataNotRead);
    if (engine.TakeImage() != image) return {kExitTransferFailed, Text(kTextVerifyFailed)};
    return {kExitOk, Text(kTextWriteDone)};
}

int Report(const TransferOutcome& outcome) {
    (outcome.exitCode == kExitOk ? std::cout : std::cerr) << outcome.message << '\n';
    return outcome.exitCode;
}

}  // namespace parlo::cli
