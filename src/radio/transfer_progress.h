// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The progress of a whole transfer as both front ends show it: one bar over
// all its phases (read or backup, erase, write, verify), named by the phase
// under way, that only moves forward and reaches its end exactly once, when
// the transfer has succeeded. It is worked out from the engine's messages
// and its plan, on the thread that receives the messages.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "radio/transfer_engine.h"

namespace parlo::radio {

enum class TransferPhase { kRead, kBackup, kErase, kWrite, kVerify };

// The language text that names a phase.
int PhaseText(TransferPhase phase);

struct ProgressStep {
    TransferPhase phase = TransferPhase::kRead;
    int position = 0;
    int maximum = 0;
    bool operator==(const ProgressStep&) const = default;
};

class TransferProgress {
public:
    // The plan of the transfer the messages come from.
    explicit TransferProgress(std::function<ProgressPlan()> plan) : m_plan(std::move(plan)) {}

    // What to show after this message of the engine, or nothing when what is
    // shown stays as it is. Before the end the position stays below the
    // maximum; the success message brings it there.
    std::optional<ProgressStep> OnMessage(int message, int wParam);

private:
    std::function<ProgressPlan()> m_plan;
    std::optional<ProgressStep> m_shown;
};

// Progress of a whole transfer: the phase under way, the position and the
// maximum.
using ProgressFn = std::function<void(TransferPhase phase, int position, int maximum)>;

// The engine's messages turned into the progress of the whole transfer, on
// the thread that runs it; `progress` may be empty.
TransferEngine::MessageCallback TrackProgress(const TransferEngine& engine, ProgressFn progress);

// Writes `image` as `options` say on the caller's thread, its progress
// through `progress`. Once it has started (kStarted), the engine's
// LastReport() tells how it ended.
StartResult WriteOnCallerThread(TransferEngine& engine, PortEntry port,
                                std::vector<std::uint8_t> image, const WriteOptions& options,
                                ProgressFn progress);

}  // namespace parlo::radio
