// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The protocol trace: every frame sent and received, with a timestamp, written
// to a text file a user can send to support when a radio misbehaves. It is
// switched on by SetTraceFile or by the environment variable PARLO_TRACE
// naming the file; both front ends get it through the protocol layer.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/problem.h"

namespace parlo::radio {

inline constexpr const char* kTraceEnvVar = "PARLO_TRACE";

// Starts tracing into `file` (appending), replacing any earlier choice; an
// empty path stops it. A trace file is an output: it must be a regular file
// (or not exist yet) and is opened without waiting, so a FIFO or a device is
// refused at once. False when the file cannot be used; `problem` then holds
// its path with language text 8460 and the reason.
bool SetTraceFile(const std::filesystem::path& file, Problem* problem = nullptr);

// True when a trace file is open (the environment is consulted once).
bool TraceEnabled();

// Why the file PARLO_TRACE names is not traced into, once the environment
// has been consulted; nothing when it is, or when none is named.
[[nodiscard]] std::optional<Problem> TraceEnvironmentProblem();

// One line per frame: time, port, direction and the frame's bytes in hex.
void TraceFrame(std::string_view port, std::string_view direction,
                std::span<const std::uint8_t> bytes);
// One line of free text, e.g. a timeout or a dropped frame.
void TraceNote(std::string_view port, std::string_view text);

}  // namespace parlo::radio
