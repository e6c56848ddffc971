// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The protocol trace: every frame sent and received, with a timestamp, written
// to a text file a user can send to support when a radio misbehaves. It is
// switched on by SetTraceFile or by the environment variable PARLO_TRACE
// naming the file; both front ends get it through the protocol layer.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace parlo::radio {

inline constexpr const char* kTraceEnvVar = "PARLO_TRACE";

// Starts tracing into `file` (appending), replacing any earlier choice; an
// empty path stops it. False when the file cannot be opened.
bool SetTraceFile(const std::filesystem::path& file, std::string* error = nullptr);

// True when a trace file is open (the environment is consulted once).
bool TraceEnabled();

// One line per frame: time, port, direction and the frame's bytes in hex.
void TraceFrame(std::string_view port, std::string_view direction,
                std::span<const std::uint8_t> bytes);
// One line of free text, e.g. a timeout or a dropped frame.
void TraceNote(std::string_view port, std::string_view text);

}  // namespace parlo::radio
