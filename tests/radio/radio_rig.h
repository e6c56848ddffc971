// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A virtual radio in a temporary device folder with a transfer engine on it,
// and a recorder for the engine's messages.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

#include "radio/transfer_engine.h"
#include "support/test_support.h"
#include "vradio/flash_file.h"

namespace parlo::test {

using Bytes = std::vector<std::uint8_t>;

struct RadioRig {
    // Starts a radio whose flash file holds `flash` (1 MiB; empty: created erased).
    explicit RadioRig(std::vector<std::string> args = {}, const Bytes& flash = {}) {
        // Silence costs little in tests; erases wait four times as long.
        ::setenv("PARLO_REPLY_TIMEOUT_MS", "150", 1);
        if (!flash.empty()) WriteFile(FlashPath(), std::string(flash.begin(), flash.end()));
        args.insert(args.begin(), {"--flash", FlashPath().string()});
        radio = std::make_unique<VirtualRadioProcess>(dir.path(), args);
        EXPECT_TRUE(radio->Started());
        engine = std::make_unique<radio::TransferEngine>(dir.path());
    }

    std::filesystem::path FlashPath() const { return dir / "flash.bin"; }
    Bytes Flash() const {
        const std::string s = ReadFile(FlashPath());
        return Bytes(s.begin(), s.end());
    }
    radio::PortEntry Port() const { return engine->ScanPorts().front().entry; }

    TempDir dir;
    std::unique_ptr<VirtualRadioProcess> radio;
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

}  // namespace parlo::test
