// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The radio's command set and the layout of its package area: opcodes, reply
// codes, request and reply lengths and offsets, and the flash geometry that
// the transfers use. Everything that talks to a radio takes its numbers from
// here.

#include <cstddef>
#include <cstdint>

#include "audio/voice_package.h"

namespace parlo::radio {

// Opcodes; a reply carries the opcode plus kReplyFlag as its code.
inline constexpr std::uint16_t kOpReadFlash = 450;
inline constexpr std::uint16_t kOpWriteFlash = 451;
inline constexpr std::uint16_t kOpEraseFlash = 452;
inline constexpr std::uint16_t kOpReadRadioInfo = 453;
inline constexpr std::uint16_t kOpEndConnection = 454;
inline constexpr std::uint16_t kReplyFlag = 0x8000;
constexpr std::uint16_t ReplyCode(std::uint16_t opcode) {
    return static_cast<std::uint16_t>(opcode + kReplyFlag);
}

// ReadRadioInfo request: mode byte, then a 16-byte block given by the caller.
inline constexpr std::size_t kInfoRequestLen = 17;
inline constexpr std::size_t kInfoBlockArgLen = 16;
inline constexpr std::uint8_t kInfoModeRead = 0;   // before a flash read
inline constexpr std::uint8_t kInfoModeWrite = 4;  // before a flash write and in the model check
// ReadRadioInfo reply: status, mode echo, block length (u16), block.
inline constexpr std::size_t kInfoReplyLen = 189;
inline constexpr std::size_t kInfoStatusAt = 0;
inline constexpr std::size_t kInfoModeEchoAt = 1;
inline constexpr std::size_t kInfoBlockLenAt = 2;
inline constexpr std::size_t kInfoBlockAt = 4;
inline constexpr std::size_t kInfoBlockLen = 185;
inline constexpr std::uint8_t kInfoStatusRefused = 1;  // the status byte of a refusal
// What ReadRadioInfo returns for any failure (a refusal, no reply, a damaged
// reply): the refusal's status, so that it is never taken for an answer.
inline constexpr std::uint8_t kInfoReadFailed = kInfoStatusRefused;
// The model text inside the information block: 8-bit characters up to the
// first zero byte or the end of the block.
inline constexpr std::size_t kModelTextAt = 49;

// EndConnection: one flag byte out, one status byte back (0 = done).
inline constexpr std::uint8_t kEndAfterSuccess = 0;
inline constexpr std::uint8_t kEndAfterFailure = 1;

// Flash requests: 0, address (u32), data length or erase count (u16), data.
inline constexpr std::size_t kFlashRequestHeaderLen = 7;
inline constexpr std::size_t kFlashReqAddressAt = 1;
inline constexpr std::size_t kFlashReqLengthAt = 5;
// Flash replies: two status bytes, address echo, length echo, data.
inline constexpr std::size_t kFlashReplyHeaderLen = 8;
inline constexpr std::size_t kFlashRepStatusAt = 0;
inline constexpr std::size_t kFlashRepStatus2At = 1;
inline constexpr std::size_t kFlashRepAddressAt = 2;
inline constexpr std::size_t kFlashRepLengthAt = 6;

// The package area of the flash and how the transfers cut it up.
inline constexpr std::uint32_t kFlashBase = 0xB00000;
inline constexpr std::size_t kChunkSize = 1400;
inline constexpr std::uint32_t kEraseBlockSize = 0x20000;
inline constexpr std::uint16_t kEraseCount = 512;
// Read takes the whole package area: the size of a flash image.
inline constexpr std::size_t kReadSize = package::kFlashImageSize;
inline constexpr std::size_t kErasedBlocks = kReadSize / kEraseBlockSize;  // 7
// Nothing is ever written past the blocks that a write erases first.
inline constexpr std::size_t kWritableSize = kErasedBlocks * kEraseBlockSize;

}  // namespace parlo::radio
