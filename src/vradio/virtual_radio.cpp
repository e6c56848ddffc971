// SPDX-License-Identifier: GPL-3.0-or-later
#include "vradio/virtual_radio.h"

#include <algorithm>

#include "base/byte_order.h"
#include "radio/radio_constants.h"

namespace parlo::vradio {
namespace {

using namespace parlo::radio;

// Answers one request frame at a time from the flash file, with faults put in where asked. Handle
// counts the request, picks at most one fault for it, has Execute build the payload and encodes
// the reply. Faults in a status or an echoed field take effect while the payload is built, those
// in the frame's code, length or checksum in Handle. The time a flash command takes travels
// through m_busy into the Response; nothing here sleeps, so the caller does the waiting.
constexpr std::size_t kMaxModelLen = kInfoBlockLen - kModelTextAt;
static_assert(kSerialAt + kMaxSerialLength <= kModelTextAt,
              "the serial number ends before the model text");
constexpr std::uint8_t kFailed = 1;

// An unknown opcode gives kAny, which is also the slot that counts all requests, so callers must
// test for it before using the result as a command of its own.
FaultCommand CommandOf(std::uint16_t opcode) {
    switch (opcode) {
        case kOpReadRadioInfo:
            return FaultCommand::kInfo;
        case kOpEndConnection:
            return FaultCommand::kEnd;
        case kOpReadFlash:
            return FaultCommand::kRead;
        case kOpWriteFlash:
            return FaultCommand::kWrite;
        case kOpEraseFlash:
            return FaultCommand::kErase;
        default:
            return FaultCommand::kAny;
    }
}

bool Is(const Fault* fault, FaultKind kind) {
    return fault != nullptr && fault->kind == kind;
}

}  // namespace

VirtualRadio::VirtualRadio(FlashFile& flash, std::string model, std::vector<Fault> faults,
                           FlashTiming timing, std::string serial)
    : m_flash(flash),
      m_model(std::move(model)),
      m_serial(std::move(serial)),
      m_faults(std::move(faults)),
      m_timing(timing) {
    // ReadInfo copies both texts without checking their length, so they are cut here to stay
    // inside their fields.
    if (m_model.size() > kMaxModelLen) m_model.resize(kMaxModelLen);
    if (m_serial.size() > kMaxSerialLength) m_serial.resize(kMaxSerialLength);
}

// The first match in the list wins. Index 0 matches every time; otherwise it is compared with the
// count of that command, or of all requests for kAny. A status fault on erase with index 3 hits
// the third erase, however many reads came between.
const Fault* VirtualRadio::FaultFor(FaultCommand command, std::uint32_t index) const {
    const std::uint32_t total = m_counts[static_cast<int>(FaultCommand::kAny)];
    for (const Fault& f : m_faults) {
        if (f.kind == FaultKind::kVanish) continue;
        if (f.command == FaultCommand::kAny && (f.index == 0 || f.index == total)) return &f;
        if (f.command == command && command != FaultCommand::kAny &&
            (f.index == 0 || f.index == index))
            return &f;
    }
    return nullptr;
}

Response VirtualRadio::Handle(const Frame& request) {
    // The index is the number of requests handled before the radio goes: with 2, the third request
    // finds m_answered at 2 and vanishes, neither counted nor carried out.
    for (const Fault& f : m_faults)
        if (f.kind == FaultKind::kVanish && m_answered >= f.index)
            return Response{std::nullopt, true};
    const FaultCommand command = CommandOf(request.code);
    ++m_counts[static_cast<int>(FaultCommand::kAny)];
    const std::uint32_t index =
        command == FaultCommand::kAny ? 0 : ++m_counts[static_cast<int>(command)];
    const Fault* fault = FaultFor(command, index);

    // Only a flash command that succeeds sets this again; without the reset a read would inherit
    // the time of the erase before it.
    m_busy = std::chrono::microseconds(0);
    std::vector<std::uint8_t> payload = Execute(request, fault);
    ++m_answered;
    // The command has been carried out by now, so an erase takes effect although no reply tells of
    // it.
    if (Is(fault, FaultKind::kNoReply)) return Response{};
    // Cut before encoding, so the frame is built around the shorter payload.
    if (Is(fault, FaultKind::kWrongLength) && !payload.empty()) payload.pop_back();
    const std::uint16_t code = Is(fault, FaultKind::kWrongCode)
                                   ? static_cast<std::uint16_t>(ReplyCode(request.code) + 1)
                                   : ReplyCode(request.code);
    std::vector<std::uint8_t> frame = EncodeFrame(code, payload);
    // Done on the encoded frame; XOR with a nonzero value changes the byte whatever it was.
    if (Is(fault, FaultKind::kBadChecksum)) frame.back() ^= 0x5A;
    return Response{std::move(frame), false, m_busy};
}

std::vector<std::uint8_t> VirtualRadio::Execute(const Frame& request, const Fault* fault) {
    switch (request.code) {
        case kOpReadRadioInfo:
            return ReadInfo(request.payload, fault);
        case kOpEndConnection:
            // Only the payload's length is checked, not the value of its byte.
            return {static_cast<std::uint8_t>(
                request.payload.size() == 1 && !Is(fault, FaultKind::kStatus) ? 0 : kFailed)};
        case kOpReadFlash:
        case kOpWriteFlash:
        case kOpEraseFlash:
            return FlashCommand(request.code, request.payload, fault);
        default:
            return {0xFF};
    }
}

std::vector<std::uint8_t> VirtualRadio::ReadInfo(std::span<const std::uint8_t> request,
                                                 const Fault* fault) {
    // Zero-filled at full length, so a shorter text is followed by zeros and a refused request
    // still gets a reply of the usual size.
    std::vector<std::uint8_t> reply(kInfoReplyLen, 0);
    const std::uint8_t mode = request.empty() ? 0 : request[0];
    reply[kInfoStatusAt] = (request.size() != kInfoRequestLen || Is(fault, FaultKind::kStatus))
                               ? kInfoStatusRefused
                               : 0;
    reply[kInfoModeEchoAt] =
        Is(fault, FaultKind::kWrongEcho) ? static_cast<std::uint8_t>(mode + 1) : mode;
    PutU16LE(reply, kInfoBlockLenAt,
             static_cast<std::uint16_t>(Is(fault, FaultKind::kWrongLengthEcho) ? kInfoBlockLen - 1
                                                                               : kInfoBlockLen));
    std::copy(m_model.begin(), m_model.end(), reply.begin() + kInfoBlockAt + kModelTextAt);
    std::copy(m_serial.begin(), m_serial.end(), reply.begin() + kInfoBlockAt + kSerialAt);
    return reply;
}

std::vector<std::uint8_t> VirtualRadio::FlashCommand(std::uint16_t opcode,
                                                     std::span<const std::uint8_t> request,
                                                     const Fault* fault) {
    // A request too short to hold these fields reads as 0 here and is refused by the length check
    // below.
    const auto address = GetU32LE(request, kFlashReqAddressAt).value_or(0);
    const auto length = GetU16LE(request, kFlashReqLengthAt).value_or(0);
    std::vector<std::uint8_t> reply(kFlashReplyHeaderLen, 0);
    const bool wellFormed = request.size() >= kFlashRequestHeaderLen && request[0] == 0;
    const auto data =
        wellFormed ? request.subspan(kFlashRequestHeaderLen) : std::span<const std::uint8_t>();
    bool ok = wellFormed && !Is(fault, FaultKind::kStatus) && !Is(fault, FaultKind::kStatus2);
    // A lost erase or write reports success if its range exists, but leaves the flash unchanged
    // and takes no time.
    if (ok && Is(fault, FaultKind::kLose) && opcode != kOpReadFlash) {
        ok = m_flash.Range(address, opcode == kOpEraseFlash ? kEraseBlockSize : length).has_value();
    } else if (ok) {
        ok = RunFlashCommand(opcode, address, length, data, reply);
        if (ok) m_busy = FlashTime(opcode, address, length);
    }
    if (!ok) {
        // A refused read keeps the length of a good one, with zeros for data, as long as that fits
        // a frame.
        if (opcode == kOpReadFlash && length <= kMaxFramePayload - kFlashReplyHeaderLen)
            reply.assign(kFlashReplyHeaderLen + length, 0);
        reply[Is(fault, FaultKind::kStatus2) ? kFlashRepStatus2At : kFlashRepStatusAt] = kFailed;
    }
    // Written last, since the assign above zeroes the whole header.
    PutU32LE(reply, kFlashRepAddressAt, Is(fault, FaultKind::kWrongEcho) ? address + 1 : address);
    PutU16LE(
        reply, kFlashRepLengthAt,
        Is(fault, FaultKind::kWrongLengthEcho) ? static_cast<std::uint16_t>(length + 1) : length);
    return reply;
}

// The time an erase or a program that was carried out keeps the flash busy.
std::chrono::microseconds VirtualRadio::FlashTime(std::uint16_t opcode, std::uint32_t address,
                                                  std::uint16_t length) const {
    if (opcode == kOpEraseFlash) return m_timing.perErasedBlock;
    if (opcode != kOpWriteFlash || length == 0) return std::chrono::microseconds(0);
    // Counts the pages touched, from the first byte's to the last byte's. With 256-byte pages,
    // 0x20 bytes at 0x1F0 end at 0x20F: 2 - 1 + 1 = 2 pages. Length 0 has returned above, so the
    // subtraction can't wrap.
    const std::size_t pages =
        (address + length - 1) / kFlashPageSize - address / kFlashPageSize + 1;
    return m_timing.perProgrammedPage * static_cast<long>(pages);
}

// Carries out a well-formed flash command; false when the radio would refuse it.
bool VirtualRadio::RunFlashCommand(std::uint16_t opcode, std::uint32_t address,
                                   std::uint16_t length, std::span<const std::uint8_t> data,
                                   std::vector<std::uint8_t>& reply) {
    if (opcode == kOpEraseFlash) {
        const auto block = m_flash.Range(address, kEraseBlockSize);
        // For an erase the length field is a count that must equal kEraseCount, not a number of
        // bytes. The address must be the start of a block that lies wholly in the flash.
        if (length != kEraseCount || address % kEraseBlockSize != 0 || !block || !data.empty())
            return false;
        std::fill(block->begin(), block->end(), 0xFF);
        return true;
    }
    const auto range = m_flash.Range(address, length);
    if (!range) return false;
    if (opcode == kOpReadFlash) {
        if (!data.empty() || length > kMaxFramePayload - kFlashReplyHeaderLen) return false;
        // Appended behind the header that the caller has already placed in reply; the refusals
        // above leave reply untouched.
        reply.insert(reply.end(), range->begin(), range->end());
        return true;
    }
    // The transform below walks data by the range's length, so a shorter data would be read past
    // its end.
    if (data.size() != length) return false;
    // NOR flash: programming can only clear bits.
    std::transform(range->begin(), range->end(), data.begin(), range->begin(),
                   [](std::uint8_t old, std::uint8_t value) {
                       // Writing 0x3C over 0xF0 leaves 0x30; bits come back to 1 only through an
                       // erase, which fills the block with 0xFF.
                       return static_cast<std::uint8_t>(old & value);
                   });
    return true;
}

}  // namespace parlo::vradio
