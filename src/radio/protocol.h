// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The protocol layer over a port: one request frame out, one reply frame back,
// with a timeout on every wait. CNuk_trel serves the USB 2.0 ports and
// CNuk_trel10 the USB 1.0 ports; both share ProtocolLink.

#include <chrono>
#include <cstdint>
#include <vector>

#include "radio/frame.h"
#include "radio/usb_port.h"

namespace parlo::radio {

// One reply: its code, the length of its data and the data itself. Valid
// until ReleaseRecvData or the next request.
struct RECV_DATA {
    std::uint16_t code = 0;
    std::uint16_t length = 0;
    std::uint8_t* data = nullptr;
};

// How long a request waits for its reply. PARLO_REPLY_TIMEOUT_MS overrides
// the normal wait (for slow radios, and for tests that provoke timeouts);
// an erase, which takes the radio longest, waits four times as long.
inline constexpr const char* kReplyTimeoutEnvVar = "PARLO_REPLY_TIMEOUT_MS";
inline constexpr std::chrono::milliseconds kDefaultReplyTimeout{3000};
inline constexpr int kEraseTimeoutFactor = 4;
std::chrono::milliseconds ReplyTimeout();

// Why the last request got no reply.
enum class ReplyFailure {
    kNone,
    kTimeout,   // nothing came in time
    kDamaged,   // only frames with a bad checksum came in time
    kPortLost,  // the port failed or went away
};

class ProtocolLink {
public:
    // `port` is not owned; `unused` is kept for the call contract (always null).
    explicit ProtocolLink(CBaseComm* port, const char* unused = nullptr);
    virtual ~ProtocolLink() = default;
    ProtocolLink(const ProtocolLink&) = delete;
    ProtocolLink& operator=(const ProtocolLink&) = delete;

    // 0 when the port opened, anything else on failure.
    std::uint16_t OpenPortConnect(unsigned char portNumber);
    // Sends one request and waits for the reply; null when none came in time
    // (nothing, only damaged frames, or the port went away).
    RECV_DATA* WriteDataWithWaitSignal(std::uint16_t opcode, std::uint16_t length,
                                       const std::uint8_t* request);
    void ReleaseRecvData();
    int ClosePort();
    // Why the last WriteDataWithWaitSignal returned null.
    ReplyFailure LastReplyFailure() const { return m_replyFailure; }

    CBaseComm* Port() const { return m_port; }
    // True from a reply's arrival until it is released.
    bool HoldsReply() const { return m_reply.data != nullptr; }
    // Replaces the reply timeout taken from ReplyTimeout().
    void SetReplyTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

private:
    bool SendFrame(std::uint16_t opcode, std::uint16_t length, const std::uint8_t* request);
    bool AwaitFrame(std::chrono::milliseconds timeout);

    CBaseComm* m_port;
    std::chrono::milliseconds m_timeout;
    FrameDecoder m_decoder;
    std::vector<std::uint8_t> m_readBuffer;
    std::vector<std::uint8_t> m_replyData;  // what m_reply.data points into
    RECV_DATA m_reply;
    bool m_discardBeforeNext = false;  // the last exchange failed: drop what is still in flight
    ReplyFailure m_replyFailure = ReplyFailure::kNone;
};

// Protocol object for USB 2.0 ports; its request takes a fourth argument (always 1).
class CNuk_trel : public ProtocolLink {
public:
    using ProtocolLink::ProtocolLink;
    RECV_DATA* WriteDataWithWaitSignal(std::uint16_t opcode, std::uint16_t length,
                                       const std::uint8_t* request, int wait) {
        (void)wait;
        return ProtocolLink::WriteDataWithWaitSignal(opcode, length, request);
    }
};

// Protocol object for USB 1.0 ports.
class CNuk_trel10 : public ProtocolLink {
public:
    using ProtocolLink::ProtocolLink;
};

}  // namespace parlo::radio
