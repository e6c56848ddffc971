// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio/transfer_report.h"

#include "i18n/text_numbers.h"

namespace parlo::radio {
namespace {

// Turns the report of an ended transfer into the Problem shown to the user. The end picks the main
// text; a failure then gains a detail and notes, in the order group, cause, place, radio state and
// backup. The helpers that choose notes return 0 for "nothing to say", and DescribeTransfer adds a
// note only for another number. Starts that never became a transfer have no report and are
// described from their StartResult alone.
bool IsSuccess(const TransferReport& report) {
    return report.end == TransferEnd::kDone;
}

int MainText(const TransferReport& report) {
    switch (report.end) {
        case TransferEnd::kDone:
            return report.kind == TransferKind::kRead ? kTextReadDone : kTextWriteDone;
        case TransferEnd::kRefused:
            return kTextModelRefused;
        case TransferEnd::kNoConnection:
            return kTextNoConnection;
        case TransferEnd::kNoAnswer:
            return kTextRadioSilent;
        case TransferEnd::kInfoFailed:
            return kTextInfoFailed;
        // Both failures share one text; the place note from PlaceText tells a block from a chunk.
        case TransferEnd::kEraseFailed:
        case TransferEnd::kWriteFailed:
            return kTextFlashWriteFailed;
        case TransferEnd::kReadFailed:
            return kTextDataNotRead;
        case TransferEnd::kVerifyUnreadable:
            return kTextVerifyUnreadable;
        case TransferEnd::kVerifyMismatch:
            return kTextVerifyFailed;
        case TransferEnd::kBackupReadFailed:
            return kTextBackupReadFailed;
        case TransferEnd::kBackupNotSaved:
            return kTextBackupNotSaved;
        case TransferEnd::kDeviceChanged:
            return kTextDeviceChanged;
        case TransferEnd::kUnexpected:
            return kTextUnexpectedError;
        case TransferEnd::kCancelled:
            break;
    }
    return kTextInterrupted;
}

// The cause as a note. "No reply" says nothing that "the radio did not
// answer" has not said already.
int CauseText(const TransferReport& report) {
    switch (report.cause) {
        case CommandFailure::kNoReply:
            return report.end == TransferEnd::kNoAnswer ? 0 : kTextCauseNoReply;
        case CommandFailure::kDamagedReply:
            return kTextCauseDamaged;
        case CommandFailure::kRefused:
            return kTextCauseRefused;
        case CommandFailure::kLinkLost:
            return kTextCauseLinkLost;
        case CommandFailure::kNone:
            break;
    }
    return 0;
}

// Where the failing command was, as a note.
int PlaceText(const TransferReport& report) {
    // Blocks and chunks count from 1, so 0 can stand for "no place" and must not reach the user as
    // a number.
    if (report.at == 0) return 0;
    switch (report.end) {
        case TransferEnd::kEraseFailed:
            return kTextAtEraseBlock;
        case TransferEnd::kWriteFailed:
            return kTextAtWriteChunk;
        case TransferEnd::kReadFailed:
        case TransferEnd::kVerifyUnreadable:
        case TransferEnd::kBackupReadFailed:
            return kTextAtReadChunk;
        case TransferEnd::kVerifyMismatch:
            return kTextDiffersAtChunk;
        // For the other ends a place is not shown, even if the report carries one.
        default:
            return 0;
    }
}

int StateText(RadioState state) {
    switch (state) {
        case RadioState::kUntouched:
            return kTextRadioUntouched;
        case RadioState::kIncomplete:
            return kTextRadioIncomplete;
        case RadioState::kUnverified:
            return kTextRadioUnverified;
        // The one state without a note: the package is on the radio in full, so there is nothing
        // to warn of.
        case RadioState::kWritten:
            break;
    }
    return 0;
}

}  // namespace

Problem DescribeTransfer(const TransferReport& report) {
    Problem problem = Problem::Text(MainText(report));
    // Success is the main text alone; it returns before any cause, state or backup note can be
    // added.
    if (IsSuccess(report)) {
        problem.errorIcon = false;
        return problem;
    }
    // The whole Problem is replaced, main text included, so this must come before the notes are
    // added or they would be lost. Without a backupProblem the general text stays.
    if (report.end == TransferEnd::kBackupNotSaved && report.backupProblem)
        problem = *report.backupProblem;
    if (report.end == TransferEnd::kNoConnection || report.end == TransferEnd::kDeviceChanged) {
        problem.detail = report.connectionError;
        // Refused for want of permission: say which group to join, or that
        // joining takes a new login.
        if (report.deniedByGroup && !report.deniedByGroup->inSession) {
            problem.textNumber = kTextPortNotPermitted;
            problem.notes.push_back(
                {report.deniedByGroup->inAccount ? kTextGroupNeedsNewLogin : kTextJoinDeviceGroup,
                 report.deniedByGroup->name});
        }
    }
    if (report.end == TransferEnd::kUnexpected) problem.detail = report.unexpected;
    if (const int cause = CauseText(report)) problem.notes.push_back({cause, {}});
    // An erase refused at block 3 that leaves the radio incomplete gives the cause, then the place
    // with "3", then the state, then the backup note.
    if (const int place = PlaceText(report))
        problem.notes.push_back({place, std::to_string(report.at)});
    if (const int state = StateText(report.radio)) problem.notes.push_back({state, {}});
    // Only a backup of the radio while it worked puts it back; one of an
    // erased radio, or of one left incomplete by an earlier write, does not.
    if (report.radio != RadioState::kUntouched) {
        // restoreFile wins when both are set, since it holds a working state. A backupFile alone
        // is still named, but with the text that says it is not a working one.
        if (!report.restoreFile.empty())
            problem.notes.push_back({kTextRestoreFromBackup, report.restoreFile});
        else if (!report.backupFile.empty())
            problem.notes.push_back({kTextNoWorkingBackup, report.backupFile});
    }
    return problem;
}

// Meant for results other than kStarted, which is listed only to complete the switch and would get
// the same text as kBusy.
Problem DescribeStart(StartResult result) {
    switch (result) {
        case StartResult::kBadImage:
            return Problem::Text(kTextPackageTooLarge);
        case StartResult::kBusy:
        case StartResult::kStarted:
            break;
    }
    return Problem::Text(kTextTransferRunning);
}

}  // namespace parlo::radio
