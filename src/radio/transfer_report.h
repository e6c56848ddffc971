// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a transfer ended and what that means for its user: the one mapping
// from an outcome to its message (a Problem naming the cause and the state
// the radio is left in). The window and the command line both show what
// this says; the command line's exit status follows from the end.

#include <cstddef>
#include <optional>
#include <string>

#include "base/problem.h"
#include "radio/device_access.h"
#include "radio/device_identity.h"
#include "radio/radio_link.h"

namespace parlo::radio {

// Why a start did not start a transfer; everything that needs the port
// arrives as the transfer's messages instead.
enum class [[nodiscard]] StartResult{
    kStarted,   // the worker runs (or, on the caller's thread, has run)
    kBadImage,  // nothing to write, or more than the erased blocks hold
    kBusy,      // a transfer is still running
};

enum class TransferKind { kRead, kWrite };

enum class TransferEnd {
    kDone,              // read, or written (and read back equal when verified)
    kRefused,           // the radio's model is one Parlo does not write to
    kNoConnection,      // the port could not be opened
    kNoAnswer,          // the radio answered nothing, not even its first information request
    kInfoFailed,        // an information request failed otherwise (cause: refused, damaged
                        // reply, no reply after earlier answers, link lost)
    kEraseFailed,       // an EraseFlash failed (at: the block)
    kWriteFailed,       // a WriteFlash failed (at: the chunk)
    kReadFailed,        // a ReadFlash of a read failed (at: the chunk)
    kVerifyUnreadable,  // the written range could not be read back (at: the chunk)
    kVerifyMismatch,    // the written range read back different (at: the first such chunk)
    kCancelled,         // stopped on request at a command boundary
    kBackupReadFailed,  // the package area could not be read before the write (at: the chunk)
    kBackupNotSaved,    // the backup could not be saved (backupProblem says why)
    kDeviceChanged,     // another device or radio than the one the transfer began with
                        // answered on the port; nothing more was sent
    kUnexpected,        // an error nothing below the engine expected (unexpected says what)
};

// What the radio's package area holds when the transfer has ended.
enum class RadioState {
    kUntouched,   // nothing was erased or written
    kIncomplete,  // erased or partly written: the prompts are broken until written again
    kUnverified,  // written in full, but the read-back that checks it did not come
    kWritten,     // written in full (and read back equal when verified)
};

struct TransferReport {
    TransferKind kind = TransferKind::kRead;
    TransferEnd end = TransferEnd::kDone;
    CommandFailure cause = CommandFailure::kNone;  // why the failing command failed
    std::size_t at = 0;                            // 1-based block or chunk, 0 when none
    RadioState radio = RadioState::kUntouched;
    std::string port;             // the port's entry text, e.g. "USB3"
    std::string connectionError;  // why the port did not open
    // The group owning the port's device, when the system would not let the
    // user open it.
    std::optional<DeviceGroup> deniedByGroup;
    std::string modelText;   // as the radio sent it; empty when it did not answer
    DeviceIdentity device;   // the device the port was resolved to, once
    std::string infoDigest;  // of the information block of the model check
    // What the radio held before the write, as the journal tells it.
    RadioState radioBefore = RadioState::kWritten;
    // The backup that brings back the radio's last working state after a
    // failed write: this write's backup when the radio was working, else an
    // earlier one of this radio; empty when there is none.
    std::string restoreFile;
    bool connectionEnded = false;  // the radio confirmed the end of the connection
    // The backup of what the radio held before the write, once it is on
    // disk, and whether it holds a package that can be written back.
    std::string backupFile;
    bool backupHoldsPackage = false;
    std::optional<Problem> backupProblem;   // why the backup could not be saved
    std::optional<Problem> journalProblem;  // why the write's journal record was not kept
    std::string unexpected;                 // kUnexpected: the error's own text
};

// The message of a transfer's end: the success text, or the failure's text
// with the cause, the place and, for every failure, the radio's state as
// notes; after a write that changed the radio and failed, the backup that
// puts it back.
Problem DescribeTransfer(const TransferReport& report);

// The message of a start that did not start.
Problem DescribeStart(StartResult result);

}  // namespace parlo::radio
