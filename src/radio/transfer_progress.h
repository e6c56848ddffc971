// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The progress of a whole transfer as both front ends show it: one bar over
// all its phases (read or backup, erase, write, verify), named by the phase
// under way, that only moves forward and reaches its end exactly once, when
// the transfer has succeeded. It is worked out from the engine's messages
// and its plan, on the thread that receives the messages.

#include <optional>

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

}  // namespace parlo::radio
