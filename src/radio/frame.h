// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The framing on the wire, kept in this one place:
//   A5 5A | code (u16 LE) | payload length (u16 LE) | payload | CRC (u16 LE)
// The code is the opcode in a request and the reply code in a reply. The CRC
// is CRC-16/CCITT-FALSE (poly 0x1021, init 0xFFFF) over code, length and
// payload. A reader resynchronises on the sync bytes and drops frames whose
// checksum does not match.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace parlo::radio {

inline constexpr std::uint8_t kSync0 = 0xA5;
inline constexpr std::uint8_t kSync1 = 0x5A;
inline constexpr std::size_t kFrameHeaderLen = 6;  // sync, code, length
inline constexpr std::size_t kFrameCrcLen = 2;
inline constexpr std::size_t kFrameOverhead = kFrameHeaderLen + kFrameCrcLen;
inline constexpr std::size_t kMaxFramePayload = 0xFFFF;

std::uint16_t Crc16CcittFalse(std::span<const std::uint8_t> bytes, std::uint16_t crc = 0xFFFF);

struct Frame {
    std::uint16_t code = 0;
    std::vector<std::uint8_t> payload;
};

// The bytes of one frame. The payload must not exceed kMaxFramePayload.
std::vector<std::uint8_t> EncodeFrame(std::uint16_t code, std::span<const std::uint8_t> payload);

// Collects bytes as they arrive and hands out the complete frames found in
// them. Noise before a sync pair is skipped; a frame with a bad checksum is
// dropped and the search goes on from the byte after its sync pair, so a good
// frame hidden inside a damaged one is still found, also when the damaged
// start announces a length that would reach past it.
class FrameDecoder {
public:
    void Feed(std::span<const std::uint8_t> bytes);
    // The next complete, intact frame, or nothing until more bytes arrive.
    std::optional<Frame> Next();
    // Frames dropped for a bad checksum since construction.
    std::size_t DroppedFrames() const { return m_dropped; }
    void Clear();

private:
    // Moves m_start to an intact frame after `candidate`; false when there is none.
    bool FindIntactFrameAfter(std::size_t candidate);

    std::vector<std::uint8_t> m_buffer;
    std::size_t m_start = 0;  // first byte not yet examined
    std::size_t m_dropped = 0;

    // The search behind an incomplete frame at m_searchFor, kept while more
    // bytes arrive: the bytes before m_searched have been looked at, and the
    // frames that start there but are not complete yet wait in m_waiting (a
    // heap on the buffer size that completes them, then their start). So
    // each byte is looked at once, and each waiting frame once more when its
    // last byte has come, however small the pieces the bytes come in.
    static constexpr std::size_t kNoSearch = static_cast<std::size_t>(-1);
    std::size_t m_searchFor = kNoSearch;
    std::size_t m_searched = 0;
    std::vector<std::pair<std::size_t, std::size_t>> m_waiting;
};

}  // namespace parlo::radio
