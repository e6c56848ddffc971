// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Little-endian reads and writes at byte offsets, for the binary layouts of
// packages, project files, WAV headers and radio messages. Readers take the
// bounds from the span and answer nothing when the field does not fit.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace parlo {

inline std::optional<std::uint16_t> GetU16LE(std::span<const std::uint8_t> b, std::size_t at) {
    if (at > b.size() || b.size() - at < 2) return std::nullopt;
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

inline std::optional<std::uint32_t> GetU32LE(std::span<const std::uint8_t> b, std::size_t at) {
    if (at > b.size() || b.size() - at < 4) return std::nullopt;
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Writers grow the buffer when the field reaches past its end.
inline void PutU16LE(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    if (b.size() < at + 2) b.resize(at + 2);
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline void PutU32LE(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    if (b.size() < at + 4) b.resize(at + 4);
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace parlo
