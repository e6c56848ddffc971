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

const char* PhaseOf(int progressMessage) {
    switch (progressMessage) {
        case radio::kMsgReadProgress:
            return "read";
        case radio::kMsgVerifyProgress:
            return "verify";
        default:
            return "write";
    }
}

// Turns the engine's progress messages into (phase, position, maximum). A
// phase that ends (the write when the verify begins, the last one at the
// transfer's success) is shown full: its last chunk has no message of its own.
TransferEngine::MessageCallback Progress(const TransferEngine& engine, const ProgressFn& progress) {
    struct Phase {
        const char* name = "";
        int maximum = 0;
    };
    auto current = std::make_shared<Phase>();
    return [&engine, &progress, current](int message, int wParam) {
        if (!progress) return;
        const bool last = radio::IsFinalMessage(message);
        const char* name = last ? current->name : PhaseOf(message);
        const bool ended = last ? radio::IsSuccessMessage(message)
                                : std::string_view(name) != std::string_view(current->name);
        if (*current->name != '\0' && ended)
            progress(current->name, current->maximum, current->maximum);
        if (last) return;
        *current = {name, engine.PhaseMaximum(message)};
        progress(name, wParam, current->maximum);
    };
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

TransferOutcome OutcomeOf(const radio::TransferReport& report) {
    return {static_cast<int>(radio::ExitStatusOf(report)),
            DescribeProblem(radio::DescribeTransfer(report), Text)};
}

namespace {

TransferOutcome StartFailure(StartResult result) {
    return {static_cast<int>(radio::ExitStatusOf(result)),
            DescribeProblem(radio::DescribeStart(result), Text)};
}

}  // namespace

TransferOutcome ReadImage(TransferEngine& engine, radio::PortEntry port,
                          std::vector<std::uint8_t>& image, const ProgressFn& progress) {
    const StartResult started = engine.StartRead(port, Progress(engine, progress),
                                                 TransferEngine::Threading::kCallerThread);
    if (started != StartResult::kStarted) return StartFailure(started);
    const radio::TransferReport& report = engine.LastReport();
    if (report.end == radio::TransferEnd::kDone) image = engine.TakeImage();
    return OutcomeOf(report);
}

TransferOutcome WriteImage(TransferEngine& engine, radio::PortEntry port,
                           const std::vector<std::uint8_t>& image, bool verify,
                           const ProgressFn& progress) {
    const StartResult started =
        engine.StartWrite(port, image, Progress(engine, progress),
                          TransferEngine::Threading::kCallerThread, {.verify = verify});
    if (started != StartResult::kStarted) return StartFailure(started);
    return OutcomeOf(engine.LastReport());
}

int Report(const TransferOutcome& outcome) {
    (outcome.exitCode == kExitOk ? std::cout : std::cerr) << outcome.message << '\n';
    return outcome.exitCode;
}

}  // namespace parlo::cli
