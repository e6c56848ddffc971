// SPDX-License-Identifier: GPL-3.0-or-later
// The in-process radio keeps the pace parlo-vradio keeps on its
// pseudo-terminal, on a clock of its own: a slow link and the flash's own
// time come out exactly as the link model says, a silent radio costs the
// engine its whole reply timeout, and none of it takes real time.

#include "vradio/in_process_radio.h"

#include <gtest/gtest.h>

#include "radio/radio_rig.h"

namespace parlo::vradio {
namespace {

using radio::kUsbFullSpeed;
using radio::TransferEngine;
using std::chrono::nanoseconds;
using test::Bytes;
using test::MessageLog;
using test::RadioRig;

struct Command {
    std::size_t request;
    std::size_t reply;
    std::chrono::microseconds busy{0};
};

// How long the commands take on a link that answers each one a wire time
// after the last: the first only its bytes' time, the others a whole
// command's each, and the flash's time on top.
nanoseconds PacedTime(const std::vector<Command>& commands) {
    nanoseconds total{0};
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const Command& c = commands[i];
        total += (i == 0 ? kUsbFullSpeed.ByteTime(c.request, c.reply)
                         : kUsbFullSpeed.WireTime(c.request, c.reply)) +
                 c.busy;
    }
    return total;
}

// The model check and the start before a transfer's flash commands.
std::vector<Command> Opening() {
    using namespace radio;
    return {{kInfoRequestLen, kInfoReplyLen}, {1, 1}, {kInfoRequestLen, kInfoReplyLen}};
}

TEST(InProcessRadio, KeepsThePaceOfTheLinkAndTheFlashOnItsClock) {
    using namespace radio;
    // A read of the whole area.
    std::vector<Command> read = Opening();
    for (std::size_t at = 0; at < kReadSize; at += kChunkSize)
        read.push_back(
            {kFlashRequestHeaderLen, kFlashReplyHeaderLen + std::min(kChunkSize, kReadSize - at)});
    read.push_back({1, 1});
    // A full write of two chunks and a piece without a verify: seven erases,
    // then 1400 bytes over 6 pages, 1400 over 6 pages (from 1400) and 100
    // bytes over 2 pages (from 2800).
    std::vector<Command> write = Opening();
    for (std::size_t block = 0; block < kErasedBlocks; ++block)
        write.push_back(
            {kFlashRequestHeaderLen, kFlashReplyHeaderLen, kTypicalNorTiming.perErasedBlock});
    for (const auto& [length, pages] : {std::pair{1400, 6}, {1400, 6}, {100, 2}})
        write.push_back({kFlashRequestHeaderLen + length, kFlashReplyHeaderLen,
                         kTypicalNorTiming.perProgrammedPage * pages});
    write.push_back({1, 1});

    RadioRig rig({"--link-speed", "usb-fs", "--flash-timing", "typical"});
    MessageLog log;
    ASSERT_EQ(
        rig.engine->StartRead(rig.Port(), log.Callback(), TransferEngine::Threading::kCallerThread),
        radio::StartResult::kStarted);
    ASSERT_EQ(log.Final(), kMsgReadDone);
    EXPECT_EQ(rig.clock->Elapsed(), PacedTime(read));

    RadioRig writing({"--link-speed", "usb-fs", "--flash-timing", "typical"});
    MessageLog written;
    ASSERT_EQ(writing.engine->StartWrite(writing.Port(), Bytes(2900, 0x11), written.Callback(),
                                         TransferEngine::Threading::kCallerThread,
                                         {.verify = false, .full = true}),
              radio::StartResult::kStarted);
    ASSERT_EQ(written.Final(), kMsgWriteDone);
    EXPECT_EQ(writing.clock->Elapsed(), PacedTime(write));
}

// Each request waits the engine's own reply timeout; an erase waits four
// times as long. No environment variable is involved.
TEST(InProcessRadio, ASilentRadioCostsTheReplyTimeoutTheEngineWasGiven) {
    using namespace radio;
    struct Case {
        const char* fault;
        std::chrono::milliseconds timeout;
        int message;
        nanoseconds waited;
    };
    const Case cases[] = {
        {"no-reply:info:1", std::chrono::milliseconds(3000), kMsgNoAnswer, std::chrono::seconds(3)},
        {"no-reply:info:1", std::chrono::milliseconds(250), kMsgNoAnswer,
         std::chrono::milliseconds(250)},
        {"no-reply:erase:1", std::chrono::milliseconds(500), kMsgEraseFailed,
         std::chrono::seconds(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        RadioRig rig({"--fail", c.fault});
        TransferEngine engine(rig.ports, c.timeout);
        MessageLog log;
        ASSERT_EQ(engine.StartWrite(rig.Port(), Bytes(100, 1), log.Callback(),
                                    TransferEngine::Threading::kCallerThread, {.full = true}),
                  radio::StartResult::kStarted);
        EXPECT_EQ(log.Final(), c.message);
        EXPECT_EQ(rig.clock->Elapsed(), c.waited);
    }
}

// One connection at a time, as the lock on a serial device allows; a
// radio that vanished is no port until it starts again.
TEST(InProcessRadio, OpensOnceAndNotAfterItVanished) {
    RadioRig rig({"--fail", "vanish:1"});
    const auto port = rig.ports->PortFor(rig.Port());
    const auto second = rig.ports->PortFor(rig.Port());
    ASSERT_TRUE(port->OpenPort(0));
    EXPECT_FALSE(second->OpenPort(0));
    EXPECT_NE(second->LastError().find("in use"), std::string::npos) << second->LastError();
    port->ClosePort();
    EXPECT_TRUE(second->OpenPort(0));
    second->ClosePort();

    MessageLog log;
    ASSERT_EQ(
        rig.engine->StartRead(rig.Port(), log.Callback(), TransferEngine::Threading::kCallerThread),
        radio::StartResult::kStarted);
    EXPECT_EQ(log.Final(), radio::kMsgNoConnection) << "it vanished at the model check's end";
    EXPECT_TRUE(rig.radio->Vanished());
    EXPECT_EQ(rig.engine->ScanPorts().front().text, "None");
    EXPECT_FALSE(port->OpenPort(0));

    rig.radio->Restart({});
    EXPECT_EQ(rig.engine->ScanPorts().front().text, "USB0");
    MessageLog again;
    ASSERT_EQ(rig.engine->StartRead(rig.Port(), again.Callback(),
                                    TransferEngine::Threading::kCallerThread),
              radio::StartResult::kStarted);
    EXPECT_EQ(again.Final(), radio::kMsgReadDone);
}

TEST(InProcessRadio, IsListedWhereParloVradioWouldBe) {
    InProcessPorts ports;
    const auto radio = [](std::vector<std::string> args) {
        return std::make_shared<InProcessRadio>(*ParseRadioSetup(std::move(args)));
    };
    EXPECT_EQ(ports.Add(radio({})), (radio::PortEntry{radio::kPortKindUsb20, 0}));
    EXPECT_EQ(ports.Add(radio({})), (radio::PortEntry{radio::kPortKindUsb20, 1}));
    EXPECT_EQ(ports.Add(radio({"--port-number", "7"})),
              (radio::PortEntry{radio::kPortKindUsb20, 7}));
    EXPECT_EQ(ports.Add(radio({"--usb1"})), (radio::PortEntry{radio::kPortKindUsb10, 1}));
    std::vector<std::string> texts;
    for (const auto& e : ports.ScanPorts()) texts.push_back(e.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"USB0", "USB1", "USB1 (1.0)", "USB7"}));
    EXPECT_EQ(ports.PortFor({}), nullptr);
    EXPECT_EQ(ports.PortFor({radio::kPortKindUsb10, 1})->PortName(), "ttyUSB0");

    const Outcome<RadioSetup> melt = ParseRadioSetup({"--fail", "melt:erase:1"});
    ASSERT_FALSE(melt);
    EXPECT_NE(melt.problem().detail.find("unknown fault 'melt'"), std::string::npos)
        << melt.problem().detail;
    EXPECT_FALSE(ParseRadioSetup({"--link-speed", "warp"}));
}

}  // namespace
}  // namespace parlo::vradio
