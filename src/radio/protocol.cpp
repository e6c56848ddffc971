// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio/protocol.h"

#include <cstdlib>
#include <string>

#include "radio/radio_constants.h"
#include "radio/trace.h"

namespace parlo::radio {

// Runs one request and reply exchange at a time over a port. WriteDataWithWaitSignal sends the
// encoded request, then AwaitFrame feeds what the port reads into the decoder until a frame comes
// out, the deadline passes or the port fails. The reply stays in the link: m_reply points into
// m_replyData, so the pointer handed out holds good only until the next exchange or ClosePort.
// After a null result m_replyFailure tells the reason.
std::chrono::milliseconds ReplyTimeout() {
    if (const char* env = std::getenv(kReplyTimeoutEnvVar); env != nullptr && *env != '\0') {
        char* end = nullptr;
        const long ms = std::strtol(env, &end, 10);
        // The whole text must be a number from 1 to 600000: "500ms", "0" and values too large for
        // a long all fall back to the default.
        if (end != env && *end == '\0' && ms > 0 && ms <= 600000)
            return std::chrono::milliseconds(ms);
    }
    return kDefaultReplyTimeout;
}

// The timeout is read once here, so a later change of the environment variable does not reach an
// existing link.
ProtocolLink::ProtocolLink(CBaseComm* port, const char* /*unused*/)
    : m_port(port), m_timeout(ReplyTimeout()), m_readBuffer(4096) {}

std::uint16_t ProtocolLink::OpenPortConnect(unsigned char portNumber) {
    if (m_port == nullptr) return 1;
    const bool ok = m_port->OpenPort(portNumber);
    m_discardBeforeNext = false;
    TraceNote(m_port->PortName(), ok ? "connected" : "connection failed: " + m_port->LastError());
    return ok ? 0 : 1;
}

int ProtocolLink::ClosePort() {
    ReleaseRecvData();
    if (m_port == nullptr) return 0;
    TraceNote(m_port->PortName(), "closed");
    return m_port->ClosePort();
}

void ProtocolLink::ReleaseRecvData() {
    // Reset together with the buffer, as its data pointer would otherwise refer to cleared bytes.
    m_reply = RECV_DATA{};
    m_replyData.clear();
}

bool ProtocolLink::SendFrame(std::uint16_t opcode, std::uint16_t length,
                             const std::uint8_t* request) {
    std::vector<std::uint8_t> frame = EncodeFrame(opcode, std::span(request, length));
    TraceFrame(m_port->PortName(), "TX", frame);
    // A partial write counts as a failure.
    return m_port->WritePortData(frame.data(), frame.size()) == static_cast<long>(frame.size());
}

// Reads until a whole intact frame is decoded, the timeout passes or the
// port fails. The frame is left in m_reply.
bool ProtocolLink::AwaitFrame(std::chrono::milliseconds timeout) {
    // One deadline covers the whole wait, so a reply trickling in does not extend it: with 1000 ms
    // allowed and 300 ms gone, the next read may wait 700 ms.
    const auto deadline = m_port->Now() + timeout;
    // The decoder's count runs on across exchanges and survives Clear(), so only its growth from
    // here on belongs to this one.
    const std::size_t droppedBefore = m_decoder.DroppedFrames();
    std::size_t droppedSeen = droppedBefore;
    for (;;) {
        // Asked before the clock is checked, so a frame completed by the last read is still
        // delivered when the deadline has just passed.
        if (auto frame = m_decoder.Next()) {
            if (TraceEnabled())
                TraceFrame(m_port->PortName(), "RX", EncodeFrame(frame->code, frame->payload));
            // The payload moves first, because m_reply takes its size and pointer from
            // m_replyData.
            m_replyData = std::move(frame->payload);
            m_reply = RECV_DATA{frame->code, static_cast<std::uint16_t>(m_replyData.size()),
                                m_replyData.data()};
            return true;
        }
        if (m_decoder.DroppedFrames() != droppedSeen) {
            droppedSeen = m_decoder.DroppedFrames();
            TraceNote(m_port->PortName(), "dropped a frame with a bad checksum");
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - m_port->Now());
        if (left.count() <= 0) {
            TraceNote(m_port->PortName(),
                      "no reply within " + std::to_string(timeout.count()) + " ms");
            m_replyFailure =
                droppedSeen != droppedBefore ? ReplyFailure::kDamaged : ReplyFailure::kTimeout;
            return false;
        }
        m_port->SetWaitTimeout(left);
        const long n = m_port->ReadPortData(m_readBuffer.data(), m_readBuffer.size());
        if (n < 0) {
            TraceNote(m_port->PortName(), "port closed or gone while waiting for a reply");
            m_replyFailure = ReplyFailure::kPortLost;
            return false;
        }
        // A read of zero bytes feeds nothing and the loop goes round until the deadline ends it.
        m_decoder.Feed(std::span(m_readBuffer.data(), static_cast<std::size_t>(n)));
    }
}

RECV_DATA* ProtocolLink::WriteDataWithWaitSignal(std::uint16_t opcode, std::uint16_t length,
                                                 const std::uint8_t* request) {
    ReleaseRecvData();
    // Set in advance for the early returns on a null port or a failed send; AwaitFrame replaces it
    // with its own reason.
    m_replyFailure = ReplyFailure::kPortLost;
    if (m_port == nullptr) return nullptr;
    // A late reply to an earlier request must not pass for this one's. Only
    // an exchange that went wrong can leave one behind.
    if (m_discardBeforeNext) m_port->DiscardInput();
    // Raised before sending and lowered only after a reply, so every failing return leaves it set
    // for the next call.
    m_discardBeforeNext = true;
    // Bytes already read from the port sit in the decoder, out of reach of DiscardInput, and are
    // dropped here on every request.
    m_decoder.Clear();
    if (!SendFrame(opcode, length, request)) {
        TraceNote(m_port->PortName(), "sending the request failed");
        return nullptr;
    }
    const auto timeout = opcode == kOpEraseFlash ? m_timeout * kEraseTimeoutFactor : m_timeout;
    if (!AwaitFrame(timeout)) return nullptr;
    m_discardBeforeNext = false;
    m_replyFailure = ReplyFailure::kNone;
    // A frame with any code ends up here; the code is not compared with the request, so judging it
    // is left to the caller.
    return &m_reply;
}

}  // namespace parlo::radio
