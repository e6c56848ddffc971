// SPDX-License-Identifier: GPL-3.0-or-later
// A few transfers end to end over real pseudo-terminals: parlo-vradio in a
// device folder of its own and the engine on the serial ports there, as the
// programs run them. The in-process radio stands in everywhere else.

#include <gtest/gtest.h>

#include "radio/radio_rig.h"
#include "radio/transfer_engine.h"

namespace parlo::radio {
namespace {

using test::Bytes;
using test::MessageLog;

struct PtyRig {
    explicit PtyRig(std::vector<std::string> args, const Bytes& flash) {
        test::WriteFile(FlashPath(), std::string(flash.begin(), flash.end()));
        args.insert(args.begin(), {"--flash", FlashPath().string()});
        radio = std::make_unique<test::VirtualRadioProcess>(dir.path(), args);
        EXPECT_TRUE(radio->Started());
    }
    std::filesystem::path FlashPath() const { return dir / "flash.bin"; }
    Bytes Flash() const {
        const std::string s = test::ReadFile(FlashPath());
        return Bytes(s.begin(), s.end());
    }
    PortEntry Port() { return engine.ScanPorts().front().entry; }

    test::TempDir dir;
    std::unique_ptr<test::VirtualRadioProcess> radio;
    // Silence costs little here; erases wait four times as long.
    TransferEngine engine{std::make_shared<SerialPortProvider>(dir.path()),
                          std::chrono::milliseconds(300)};
};

Bytes PtyPattern(std::size_t n, std::uint8_t seed) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7 + i / 253);
    return b;
}

// A read, then a write that changes one block (backup, erase, write,
// verify), each on the window's worker thread over the pseudo-terminal.
TEST(PtyTransfer, ReadsAndWritesThroughTheVirtualRadioDevice) {
    Bytes flash(0x100000, 0xFF);
    const Bytes old = PtyPattern(2 * kEraseBlockSize, 3);
    std::copy(old.begin(), old.end(), flash.begin());
    PtyRig rig({}, flash);

    MessageLog read;
    ASSERT_EQ(rig.engine.StartRead(rig.Port(), read.Callback()), StartResult::kStarted);
    ASSERT_TRUE(read.WaitForEnd());
    EXPECT_EQ(read.Final(), kMsgReadDone);
    EXPECT_TRUE(rig.engine.TakeImage() == test::Area(flash, 0, kReadSize));

    Bytes image = old;
    image[kEraseBlockSize + 5] ^= 0x80;
    MessageLog write;
    ASSERT_EQ(rig.engine.StartWrite(rig.Port(), image, write.Callback(),
                                    TransferEngine::Threading::kWorkerThread,
                                    {.backupDir = rig.dir / "backups"}),
              StartResult::kStarted);
    ASSERT_TRUE(write.WaitForEnd());
    EXPECT_EQ(write.Final(), kMsgWriteDone);
    const TransferReport& report = rig.engine.LastReport();
    EXPECT_EQ(report.radio, RadioState::kWritten);
    EXPECT_TRUE(report.connectionEnded);
    EXPECT_EQ(rig.engine.Plan().erases, 1);
    EXPECT_TRUE(test::Area(rig.Flash(), 0, image.size()) == image);
    EXPECT_TRUE(test::ReadFile(report.backupFile) ==
                std::string(flash.begin(), flash.begin() + kReadSize));
}

// A radio that stops answering and one that goes away in the middle of a
// write: the engine's reply timeout ends the first, the device's hang-up
// the second, and the radio program removes its device.
TEST(PtyTransfer, ARadioThatFallsSilentOrVanishesEndsTheWrite) {
    struct Case {
        const char* fault;
        int message;
        bool vanishes;
    };
    const Case cases[] = {
        {"no-reply:write:2", kMsgWriteFailed, false},
        {"vanish:11", kMsgWriteFailed, true},  // answers the model check, info, 7 erases, a write
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        PtyRig rig({"--fail", c.fault}, Bytes(0x100000, 0x00));
        MessageLog log;
        ASSERT_EQ(rig.engine.StartWrite(rig.Port(), PtyPattern(5000, 1), log.Callback(),
                                        TransferEngine::Threading::kWorkerThread, {.full = true}),
                  StartResult::kStarted);
        ASSERT_TRUE(log.WaitForEnd());
        EXPECT_EQ(log.Final(), c.message);
        const TransferReport& report = rig.engine.LastReport();
        EXPECT_EQ(report.at, 2u);
        EXPECT_EQ(report.radio, RadioState::kIncomplete);
        EXPECT_EQ(report.connectionEnded, !c.vanishes);
        if (c.vanishes) {
            EXPECT_EQ(rig.radio->WaitForExit(5000), 0);
            EXPECT_FALSE(std::filesystem::exists(rig.dir / "ttyACM0"));
        }
    }
}

}  // namespace
}  // namespace parlo::radio
