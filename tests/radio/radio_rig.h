// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A virtual radio in the test's own process with a transfer engine on it,
// and a recorder for the engine's messages. The radio keeps time on a
// virtual clock: its link speed, its flash timing and every reply timeout
// (the programs' own, 3 s) cost no real time.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "radio/transfer_engine.h"
#include "support/test_support.h"
#include "vradio/in_process_radio.h"

namespace parlo::test {

using Bytes = std::vector<std::uint8_t>;

struct RadioRig {
    // Starts a radio set up by parlo-vradio's options in `args` whose flash
    // holds `flash` (1 MiB; empty: erased).
    explicit RadioRig(const std::vector<std::string>& args = {}, const Bytes& flash = {}) {
        const auto setup = vradio::ParseRadioSetup(args);
        EXPECT_TRUE(setup) << setup.problem().detail;
        radio = std::make_shared<vradio::InProcessRadio>(setup.value_or(vradio::RadioSetup{}),
                                                         flash, clock);
        ports->Add(radio);
        engine = std::make_unique<radio::TransferEngine>(ports, radio::kDefaultReplyTimeout);
    }

    Bytes Flash() const { return radio->Flash(); }
    radio::PortEntry Port() const { return engine->ScanPorts().front().entry; }

    TempDir dir;  // for backups and traces
    std::shared_ptr<vradio::VirtualClock> clock = std::make_shared<vradio::VirtualClock>();
    std::shared_ptr<vradio::InProcessRadio> radio;
    std::shared_ptr<vradio::InProcessPorts> ports = std::make_shared<vradio::InProcessPorts>();
    std::unique_ptr<radio::TransferEngine> engine;
};

// Collects the messages of one transfer, from whichever thread sends them.
class MessageLog {
public:
    radio::TransferEngine::MessageCallback Callback() {
        return [this](int message, int wParam) {
            std::lock_guard lock(m_mutex);
            m_messages.emplace_back(message, wParam);
            if (radio::IsFinalMessage(message)) m_done.notify_all();
        };
    }
    // Waits for the final message; false when it did not come in `timeout`.
    bool WaitForEnd(std::chrono::seconds timeout = std::chrono::seconds(30)) {
        std::unique_lock lock(m_mutex);
        return m_done.wait_for(lock, timeout, [this] {
            return !m_messages.empty() && radio::IsFinalMessage(m_messages.back().first);
        });
    }
    std::vector<std::pair<int, int>> Messages() {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }
    int Final() {
        std::lock_guard lock(m_mutex);
        return m_messages.empty() ? 0 : m_messages.back().first;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    std::vector<std::pair<int, int>> m_messages;
};

// The package area of a flash file's contents.
inline Bytes Area(const Bytes& flash, std::size_t from, std::size_t length) {
    return Bytes(flash.begin() + static_cast<std::ptrdiff_t>(from),
                 flash.begin() + static_cast<std::ptrdiff_t>(from + length));
}

// A 1 MiB flash holding `area` from its start (a package as a write leaves
// it), erased (FF) after it.
inline Bytes FlashHolding(const Bytes& area) {
    Bytes flash(0x100000, 0xFF);
    std::copy(area.begin(), area.end(), flash.begin());
    return flash;
}

}  // namespace parlo::test
