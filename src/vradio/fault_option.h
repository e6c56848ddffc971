// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Faults the virtual radio can be told to show, one --fail FAULT each:
//   WHAT:COMMAND:K   the K-th request of COMMAND (1 = the first since the
//                    radio started, * = every one) gets the fault WHAT
//   vanish:N         after answering N requests the radio disappears
// WHAT and COMMAND are listed in FaultHelp().

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/problem.h"

namespace parlo::vradio {

enum class FaultKind {
    kNoReply,          // the request is carried out, the reply never comes
    kBadChecksum,      // the reply arrives with a damaged checksum
    kWrongCode,        // the reply carries another reply code
    kWrongLength,      // the reply is one byte short
    kWrongEcho,        // address echo (flash commands) or mode echo (information) is off
    kWrongLengthEcho,  // length or count echo (flash) or block length (information) is off
    kStatus,           // the command fails: first status byte 1 (information: refused)
    kStatus2,          // the command fails: second status byte 1
    kLose,             // the reply says done, but the command is not carried out
    kVanish,           // the radio disappears
};

// Which requests a fault applies to.
enum class FaultCommand { kAny, kInfo, kEnd, kRead, kWrite, kErase };

struct Fault {
    FaultKind kind = FaultKind::kNoReply;
    FaultCommand command = FaultCommand::kAny;
    std::uint32_t index = 0;  // 1-based; 0 = every request (or, for vanish, the count N)
};

// The fault a FAULT names; the problem's reason says what is wrong with it.
[[nodiscard]] Outcome<Fault> ParseFault(std::string_view text);

// The help text that documents every FAULT.
std::string FaultHelp();

}  // namespace parlo::vradio
