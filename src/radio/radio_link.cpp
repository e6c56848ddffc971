// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio/radio_link.h"

#include <algorithm>
#include <vector>

#include "base/byte_order.h"

namespace parlo::radio {

// Carries the radio commands over one port. A command builds its request bytes, SendCommand passes
// them through the link to the protocol object chosen by port kind, and the reply is copied into a
// caller's buffer before it is released. Checks run in two layers: SendCommand compares code and
// length, then the command looks at the status and any echoes in its own reply. A failure shows
// both in the return value and as a CommandFailure on the link, which the next SendCommand resets,
// so it must be read before another command is sent.
CUSBCOMReadWrite::CUSBCOMReadWrite(int portNumber, CBaseComm* port, int portKind)
    : m_portKind(portKind), m_portNumber(portNumber) {
    if (portKind == kPortKindUsb10)
        m_trel10 = std::make_unique<CNuk_trel10>(port, nullptr);
    else
        m_trel = std::make_unique<CNuk_trel>(port, nullptr);
}

CUSBCOMReadWrite::~CUSBCOMReadWrite() = default;

// The constructor fills exactly one of the two pointers, so m_trel is set whenever m_trel10 is
// null.
ProtocolLink& CUSBCOMReadWrite::Protocol() {
    if (m_trel10) return *m_trel10;
    return *m_trel;
}

std::uint16_t CUSBCOMReadWrite::OpenPortConnect() {
    return Protocol().OpenPortConnect(PortNumber());
}

RECV_DATA* CUSBCOMReadWrite::WriteDataWithWaitSignal(std::uint16_t opcode, std::uint16_t length,
                                                     const std::uint8_t* request) {
    // Protocol() cannot serve here: the method is not virtual, and the four-argument form exists
    // only on CNuk_trel, where it hides the base's three-argument one.
    if (m_portKind == kPortKindUsb10)
        return m_trel10->WriteDataWithWaitSignal(opcode, length, request);
    return m_trel->WriteDataWithWaitSignal(opcode, length, request, 1);
}

void CUSBCOMReadWrite::ReleaseRecvData() {
    Protocol().ReleaseRecvData();
}

int CUSBCOMReadWrite::ClosePort() {
    return Protocol().ClosePort();
}

namespace {

CommandFailure FailureOf(ReplyFailure failure) {
    switch (failure) {
        case ReplyFailure::kDamaged:
            return CommandFailure::kDamagedReply;
        case ReplyFailure::kPortLost:
            return CommandFailure::kLinkLost;
        // kNone shares the timeout's answer, so a missing reply is never recorded as no failure.
        case ReplyFailure::kNone:
        case ReplyFailure::kTimeout:
            break;
    }
    return CommandFailure::kNoReply;
}

// Records why a command failed and returns false, for one-line failure paths.
bool Fail(CUSBCOMReadWrite& link, CommandFailure failure) {
    link.SetLastFailure(failure);
    return false;
}

}  // namespace

bool SendCommand(CUSBCOMReadWrite& link, std::uint16_t opcode,
                 std::span<const std::uint8_t> request, std::uint16_t expectedCode,
                 std::span<std::uint8_t> destination) {
    link.SetLastFailure(CommandFailure::kNone);
    // An oversized request is reported as kRefused although nothing was sent to the radio.
    if (request.size() > kMaxFramePayload) return Fail(link, CommandFailure::kRefused);
    RECV_DATA* reply = link.WriteDataWithWaitSignal(
        opcode, static_cast<std::uint16_t>(request.size()), request.data());
    if (reply == nullptr) return Fail(link, FailureOf(link.Protocol().LastReplyFailure()));
    // The length must match exactly, so the size of `destination` states the reply the caller
    // expects: a flash read of 1400 bytes passes 1408, header included. On a mismatch
    // `destination` is left as it was.
    const bool ok = reply->code == expectedCode && reply->length == destination.size();
    if (ok) std::copy_n(reply->data, destination.size(), destination.begin());
    // The release comes after the copy because reply->data points into the protocol object's own
    // buffer; nothing may read `reply` from here on.
    link.ReleaseRecvData();
    return ok || Fail(link, CommandFailure::kDamagedReply);
}

std::uint8_t ReadRadioInfo(CUSBCOMReadWrite& link, std::uint8_t mode,
                           std::span<const std::uint8_t, kInfoBlockArgLen> block,
                           InfoBlock& destination) {
    std::vector<std::uint8_t> request(kInfoRequestLen);
    request[0] = mode;
    std::copy(block.begin(), block.end(), request.begin() + 1);
    // 189 bytes: status, mode echo, a two-byte length and the 185-byte block. This scratch buffer
    // keeps `destination` untouched until every check has passed.
    std::vector<std::uint8_t> reply(kInfoReplyLen);
    if (!SendCommand(link, kOpReadRadioInfo, request, ReplyCode(kOpReadRadioInfo), reply))
        return kInfoReadFailed;
    const std::uint8_t status = reply[kInfoStatusAt];
    // Tested before the echoes, so a refusal is reported as such whatever its other fields hold.
    // Any status other than 1 goes back to the caller as an answer.
    if (status == kInfoStatusRefused) {
        Fail(link, CommandFailure::kRefused);
        return kInfoReadFailed;
    }
    if (reply[kInfoModeEchoAt] != mode || GetU16LE(reply, kInfoBlockLenAt) != kInfoBlockLen) {
        Fail(link, CommandFailure::kDamagedReply);
        return kInfoReadFailed;
    }
    std::copy_n(reply.begin() + kInfoBlockAt, kInfoBlockLen, destination.begin());
    return status;
}

std::uint8_t EndConnection(CUSBCOMReadWrite& link, std::uint8_t flag) {
    const std::uint8_t request[1] = {flag};
    std::uint8_t reply[1] = {1};
    if (!SendCommand(link, kOpEndConnection, request, ReplyCode(kOpEndConnection), reply)) return 1;
    // Here every status other than 0 is a refusal, while ReadRadioInfo treats only 1 as one.
    if (reply[0] == 0) return 0;
    Fail(link, CommandFailure::kRefused);
    return 1;
}

namespace {

// Byte 0 stays zero and the numbers are little-endian: address 0xB00000 with length 1400 (0x0578)
// gives 00, 00 00 B0 00, 78 05.
std::vector<std::uint8_t> FlashRequest(std::uint32_t address, std::uint16_t lengthOrCount) {
    std::vector<std::uint8_t> request(kFlashRequestHeaderLen, 0);
    PutU32LE(request, kFlashReqAddressAt, address);
    PutU16LE(request, kFlashReqLengthAt, lengthOrCount);
    return request;
}

// The status bytes and both echoes of a flash command's reply: a status
// other than 0 is a refusal, a wrong echo a damaged reply.
bool FlashReplyMatches(CUSBCOMReadWrite& link, std::span<const std::uint8_t> reply,
                       std::uint32_t address, std::uint16_t lengthOrCount) {
    if (reply[kFlashRepStatusAt] != 0 || reply[kFlashRepStatus2At] != 0)
        return Fail(link, CommandFailure::kRefused);
    if (GetU32LE(reply, kFlashRepAddressAt) != address ||
        GetU16LE(reply, kFlashRepLengthAt) != lengthOrCount)
        return Fail(link, CommandFailure::kDamagedReply);
    return true;
}

}  // namespace

bool ReadFlash(CUSBCOMReadWrite& link, std::uint32_t address, std::uint16_t length,
               std::uint8_t* destination) {
    // The reply's 8-byte header shares the frame with the data, so a read can carry 8 bytes less
    // than a full payload; a write loses 7 to its request header.
    if (length > kMaxFramePayload - kFlashReplyHeaderLen)
        return Fail(link, CommandFailure::kRefused);
    const auto request = FlashRequest(address, length);
    std::vector<std::uint8_t> reply(kFlashReplyHeaderLen + length);
    if (!SendCommand(link, kOpReadFlash, request, ReplyCode(kOpReadFlash), reply)) return false;
    if (!FlashReplyMatches(link, reply, address, length)) return false;
    std::copy_n(reply.begin() + kFlashReplyHeaderLen, length, destination);
    return true;
}

bool WriteFlash(CUSBCOMReadWrite& link, std::uint32_t address, std::uint16_t length,
                const std::uint8_t* source) {
    if (length > kMaxFramePayload - kFlashRequestHeaderLen)
        return Fail(link, CommandFailure::kRefused);
    auto request = FlashRequest(address, length);
    request.insert(request.end(), source, source + length);
    std::vector<std::uint8_t> reply(kFlashReplyHeaderLen);
    // The order matters: after a failed send the reply buffer is still all zeros, and checking it
    // could replace the recorded reason with kDamagedReply.
    return SendCommand(link, kOpWriteFlash, request, ReplyCode(kOpWriteFlash), reply) &&
           FlashReplyMatches(link, reply, address, length);
}

// The request carries no data; `count` travels in the length field and must come back in the
// length echo.
bool EraseFlash(CUSBCOMReadWrite& link, std::uint32_t address, std::uint16_t count) {
    const auto request = FlashRequest(address, count);
    std::vector<std::uint8_t> reply(kFlashReplyHeaderLen);
    return SendCommand(link, kOpEraseFlash, request, ReplyCode(kOpEraseFlash), reply) &&
           FlashReplyMatches(link, reply, address, count);
}

std::string ModelText(const InfoBlock& block) {
    // The text has at most 185 - 49 = 136 characters; without a zero byte it runs to the block's
    // end.
    const auto begin = block.begin() + kModelTextAt;
    return std::string(begin, std::find(begin, block.end(), std::uint8_t{0}));
}

std::string ModelTextForDisplay(std::string_view modelText) {
    std::string out;
    for (unsigned char c : modelText) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // Two bytes carry the upper two and lower six bits: 0xE9 becomes 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace parlo::radio
