// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A port for protocol tests: it decodes each request frame written to it and
// answers with whatever the test's responder returns for it.

#include <algorithm>
#include <deque>
#include <functional>
#include <thread>
#include <vector>

#include "radio/frame.h"
#include "radio/usb_port.h"

namespace parlo::test {

class ScriptedPort : public radio::CBaseComm {
public:
    using Responder = std::function<std::vector<std::uint8_t>(const radio::Frame& request)>;
    explicit ScriptedPort(Responder responder) : m_responder(std::move(responder)) {}

    std::uint16_t GetPortCount(unsigned char*) override { return 0; }
    bool OpenPort(unsigned char) override { return true; }
    int ClosePort() override { return 0; }
    std::string PortName() const override { return "scripted"; }

    long WritePortData(unsigned char* buffer, unsigned long length) override {
        radio::FrameDecoder decoder;
        decoder.Feed(std::span(buffer, length));
        while (auto frame = decoder.Next()) {
            requests.push_back(*frame);
            const auto reply = m_responder(*frame);
            pending.insert(pending.end(), reply.begin(), reply.end());
        }
        return static_cast<long>(length);
    }

    // Hands out the pending bytes a few at a time, so replies arrive in pieces.
    long ReadPortData(unsigned char* buffer, unsigned long length) override {
        if (pending.empty()) {
            std::this_thread::sleep_for(WaitTimeout());
            return 0;
        }
        const std::size_t n = std::min<std::size_t>({length, pending.size(), 97});
        std::copy_n(pending.begin(), n, buffer);
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(n));
        return static_cast<long>(n);
    }

    std::vector<radio::Frame> requests;
    std::deque<std::uint8_t> pending;

private:
    Responder m_responder;
};

}  // namespace parlo::test
