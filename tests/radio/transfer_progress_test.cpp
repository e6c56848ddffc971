// SPDX-License-Identifier: GPL-3.0-or-later
// The progress of a whole transfer as the front ends show it, fed with the
// engine's messages: the phases in order, a share done that never goes back,
// and the end reached exactly once, at a success only.

#include "radio/transfer_progress.h"

#include <gtest/gtest.h>

namespace parlo::radio {
namespace {

// A message, or a change of the plan before the messages that follow it.
struct Event {
    // Zero in an event that carries a plan; the test reads neither number there.
    int message = 0;
    int wParam = 0;
    std::optional<ProgressPlan> plan;
};

// Both ends are included: 1 to 658 gives 658 events.
std::vector<Event> Repeat(int message, int from, int to) {
    std::vector<Event> events;
    for (int w = from; w <= to; ++w) events.push_back({message, w});
    return events;
}

struct ProgressCase {
    const char* name;
    ProgressPlan start;
    std::vector<Event> events;
    // Neighbouring repeats count once, so a phase that came back after another one would appear
    // twice and fail the comparison.
    std::vector<TransferPhase> phases;  // in the order shown
    bool succeeds;
};

std::vector<ProgressCase> ProgressCases() {
    auto join = [](std::initializer_list<std::vector<Event>> parts) {
        std::vector<Event> all;
        for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    // The plan before the decision, with the full 7 erases and 72 chunks. A case may swap in other
    // counts after its backup messages, such as 1 erase and 10 chunks.
    const ProgressPlan differential{659, 7, 72, 72, true};
    // Write messages go on counting from the erases: with 7 erases and 3 chunks they are numbered
    // 8 and 9, and chunk 10 sends none. Verify messages do reach their last chunk, 3 of 3, and
    // kMsgWriteDone still follows, so only one of the two may show the end.
    return {
        {"a differential write",
         differential,
         join({Repeat(kMsgBackupProgress, 1, 658),
               {{0, 0, ProgressPlan{659, 1, 10, 10, true}}},
               {{kMsgEraseProgress, 1}},
               Repeat(kMsgWriteProgress, 2, 10),
               Repeat(kMsgVerifyProgress, 1, 10),
               {{kMsgWriteDone, 0}}}),
         {TransferPhase::kBackup, TransferPhase::kErase, TransferPhase::kWrite,
          TransferPhase::kVerify},
         true},
        {"nothing to change",
         differential,
         join({Repeat(kMsgBackupProgress, 1, 658),
               {{0, 0, ProgressPlan{659, 0, 0, 0, true}}},
               {{kMsgWriteDone, 0}}}),
         {TransferPhase::kBackup},
         true},
        {"read for the decision only, no verify",
         {659, 7, 72, 0, false},
         join({Repeat(kMsgBackupProgress, 1, 658),
               {{0, 0, ProgressPlan{659, 0, 72, 0, false}}},
               Repeat(kMsgWriteProgress, 1, 71),
               {{kMsgWriteDone, 0}}}),
         {TransferPhase::kRead, TransferPhase::kWrite},
         true},
        {"the full sequence, verified to its last chunk",
         {0, 7, 3, 3, false},
         join({Repeat(kMsgEraseProgress, 1, 7),
               Repeat(kMsgWriteProgress, 8, 9),
               Repeat(kMsgVerifyProgress, 1, 3),
               {{kMsgWriteDone, 0}}}),
         {TransferPhase::kErase, TransferPhase::kWrite, TransferPhase::kVerify},
         true},
        {"a read",
         {659, 0, 0, 0, false},
         join({Repeat(kMsgReadProgress, 1, 658), {{kMsgReadDone, 659}}}),
         {TransferPhase::kRead},
         true},
        {"an erase that fails",
         differential,
         join({Repeat(kMsgBackupProgress, 1, 658),
               {{0, 0, ProgressPlan{659, 7, 72, 72, true}}},
               Repeat(kMsgEraseProgress, 1, 2),
               {{kMsgEraseFailed, 0}}}),
         {TransferPhase::kBackup, TransferPhase::kErase},
         false},
        {"a backup that cannot be saved",
         differential,
         join({Repeat(kMsgBackupProgress, 1, 658), {{kMsgBackupFailed, 0}}}),
         {TransferPhase::kBackup},
         false},
    };
}

TEST(TransferProgress, MovesForwardThroughThePhasesAndEndsFullOnlyOnSuccess) {
    for (const ProgressCase& c : ProgressCases()) {
        SCOPED_TRACE(c.name);
        ProgressPlan plan = c.start;
        // The callback reads plan by reference, so a plan assigned later in the loop is what its
        // next call returns. plan is declared first and so outlives progress.
        TransferProgress progress([&plan] { return plan; });
        std::vector<TransferPhase> phases;
        double lastShare = 0;
        int full = 0;
        for (const Event& e : c.events) {
            // lastShare is kept across a change of plan, so new totals must not pull the share
            // back.
            if (e.plan) {
                plan = *e.plan;
                continue;
            }
            const auto step = progress.OnMessage(e.message, e.wParam);
            if (!step) continue;
            // Guards the division below; a failure here ends the whole test, not just the case.
            ASSERT_GT(step->maximum, 0);
            const double share = static_cast<double>(step->position) / step->maximum;
            EXPECT_GE(share, lastShare) << "at message " << e.message << " " << e.wParam;
            lastShare = share;
            // Compared as integers, so rounding cannot make a step count as full.
            if (step->position == step->maximum) ++full;
            if (phases.empty() || phases.back() != step->phase) phases.push_back(step->phase);
        }
        EXPECT_EQ(phases, c.phases);
        // Two full steps would pass the share check, which allows equal shares; the count catches
        // them.
        EXPECT_EQ(full, c.succeeds ? 1 : 0);
    }
}

}  // namespace
}  // namespace parlo::radio
