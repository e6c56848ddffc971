// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio/transfer_progress.h"

#include <algorithm>
#include <memory>

#include "i18n/text_numbers.h"

namespace parlo::radio {
namespace {

// The phase and the position in the whole transfer of a progress message.
std::optional<ProgressStep> StepOf(int message, int wParam, const ProgressPlan& plan) {
    const int total = plan.Total();
    switch (message) {
        case kMsgReadProgress:
            return ProgressStep{TransferPhase::kRead, wParam, total};
        case kMsgBackupProgress:
            // Without a backup in the plan the same message is shown as plain reading; either way
            // these reads come first, so nothing is added to the position.
            return ProgressStep{plan.backup ? TransferPhase::kBackup : TransferPhase::kRead, wParam,
                                total};
        case kMsgEraseProgress:
            return ProgressStep{TransferPhase::kErase, plan.reads + wParam, total};
        case kMsgWriteProgress:
            // Its wParam counts the blocks erased before the chunks.
            return ProgressStep{TransferPhase::kWrite, plan.reads + wParam, total};
        case kMsgVerifyProgress:
            // With 10 reads, 4 erases and 10 writes planned, a verify wParam of 3 lands at 10 + 4
            // + 10 + 3 = 27.
            return ProgressStep{TransferPhase::kVerify,
                                plan.reads + plan.erases + plan.writes + wParam, total};
        default:
            return std::nullopt;
    }
}

}  // namespace

int PhaseText(TransferPhase phase) {
    switch (phase) {
        case TransferPhase::kBackup:
            return kTextPhaseBackup;
        case TransferPhase::kErase:
            return kTextPhaseErase;
        case TransferPhase::kWrite:
            return kTextPhaseWrite;
        case TransferPhase::kVerify:
            return kTextPhaseVerify;
        // Reading shares the return below the switch with values outside the enum; with no default
        // case, compilers can warn when a new phase is not handled here.
        case TransferPhase::kRead:
            break;
    }
    return kTextPhaseRead;
}

std::optional<ProgressStep> TransferProgress::OnMessage(int message, int wParam) {
    std::optional<ProgressStep> step;
    if (IsFinalMessage(message)) {
        // An end without success leaves m_shown alone, so the bar stays where it stopped.
        if (!IsSuccessMessage(message)) return std::nullopt;
        // The maximum last shown wins over the plan's current total, so the bar fills on the scale
        // it was drawn with; the floor of 1 turns an empty plan into 1 of 1.
        const int total = std::max(m_shown ? m_shown->maximum : m_plan().Total(), 1);
        const TransferPhase phase = m_shown                    ? m_shown->phase
                                    : message == kMsgWriteDone ? TransferPhase::kWrite
                                                               : TransferPhase::kRead;
        step = ProgressStep{phase, total, total};
    } else {
        // The plan only shrinks while the positions grow, so the share done
        // only grows.
        step = StepOf(message, wParam, m_plan());
        if (!step) return std::nullopt;
        step->maximum = std::max(step->maximum, 1);
        // The maximum must be raised to 1 first: with 0 the upper bound would be -1, below the
        // lower one, which std::clamp does not allow. Position 40 of 40 becomes 39, leaving the
        // last step to the success message.
        step->position = std::clamp(step->position, 0, step->maximum - 1);
    }
    // The phase is compared too, so a new phase at an unchanged position is still reported.
    if (m_shown && *m_shown == *step) return std::nullopt;
    m_shown = step;
    return step;
}

TransferEngine::MessageCallback TrackProgress(const TransferEngine& engine, ProgressFn progress) {
    // The engine is held by reference and asked for its plan again at each message, so it must
    // outlive the callback. Copies of the callback share this one tracker and its m_shown.
    auto tracker = std::make_shared<TransferProgress>([&engine] { return engine.Plan(); });
    return [progress = std::move(progress), tracker](int message, int wParam) {
        // Calling an empty std::function would throw.
        if (!progress) return;
        if (const auto step = tracker->OnMessage(message, wParam))
            progress(step->phase, step->position, step->maximum);
    };
}

StartResult WriteOnCallerThread(TransferEngine& engine, PortEntry port,
                                std::vector<std::uint8_t> image, const WriteOptions& options,
                                ProgressFn progress) {
    return engine.StartWrite(port, std::move(image), TrackProgress(engine, std::move(progress)),
                             TransferEngine::Threading::kCallerThread, options);
}

}  // namespace parlo::radio
