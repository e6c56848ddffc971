// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio/transfer_engine.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <thread>

#include "radio/radio_rig.h"
#include "radio/trace.h"

namespace parlo::radio {
namespace {

using test::Bytes;
using test::MessageLog;
using test::RadioRig;

Bytes Pattern(std::size_t n, std::uint8_t seed) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 31 + i / 251);
    return b;
}

// The requests in a trace file: opcode and payload of every TX line.
std::vector<std::pair<int, Bytes>> TracedRequests(const std::filesystem::path& file) {
    std::vector<std::pair<int, Bytes>> requests;
    std::istringstream in(test::ReadFile(file));
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find(" TX ");
        if (at == std::string::npos) continue;
        std::istringstream hex(line.substr(line.find(':', at) + 1));
        Bytes frame;
        for (std::string byte; hex >> byte;)
            frame.push_back(static_cast<std::uint8_t>(std::stoi(byte, nullptr, 16)));
        requests.emplace_back(frame[2] | frame[3] << 8, Bytes(frame.begin() + 6, frame.end() - 2));
    }
    return requests;
}

TEST(TransferEngine, ReadsTheAreaIn658ChunksAndOneOf400) {
    const Bytes flash = Pattern(0x100000, 7);
    RadioRig rig({}, flash);
    const auto trace = rig.dir / "trace.txt";
    ASSERT_TRUE(SetTraceFile(trace));
    MessageLog log;
    const auto caller = std::this_thread::get_id();
    std::thread::id worker;
    auto callback = [&, inner = log.Callback()](int m, int w) {
        worker = std::this_thread::get_id();
        inner(m, w);
    };
    ASSERT_EQ(rig.engine->StartRead(rig.Port(), callback), StartResult::kStarted);
    EXPECT_EQ(rig.engine->ProgressMaximum(), 659);
    ASSERT_TRUE(log.WaitForEnd());
    EXPECT_EQ(rig.engine->EndConnection(kEndAfterSuccess), 0);
    rig.engine->ClosePort();
    SetTraceFile({});
    EXPECT_NE(worker, caller) << "messages come from the worker thread";

    std::vector<std::pair<int, int>> expected;
    for (int i = 1; i <= 658; ++i) expected.emplace_back(kMsgReadProgress, i);
    expected.emplace_back(kMsgReadDone, 659);
    EXPECT_EQ(log.Messages(), expected);
    EXPECT_EQ(rig.engine->TakeImage(), test::Area(flash, 0, kReadSize));

    // Model check (info 4, end 1), start (info 0), 659 reads, end 0.
    const auto requests = TracedRequests(trace);
    ASSERT_EQ(requests.size(), 2u + 1 + 659 + 1);
    EXPECT_EQ(requests[0],
              (std::pair<int, Bytes>{kOpReadRadioInfo,
                                     Bytes{4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}));
    EXPECT_EQ(requests[1], (std::pair<int, Bytes>{kOpEndConnection, Bytes{1}}));
    EXPECT_EQ(requests[2].second[0], 0) << "mode 0 before a read";
    EXPECT_EQ(requests[661],
              (std::pair<int, Bytes>{kOpReadFlash, Bytes{0, 0x70, 0x0E, 0xBE, 0x00, 0x90, 0x01}}));
    EXPECT_EQ(requests[662], (std::pair<int, Bytes>{kOpEndConnection, Bytes{0}}));
}

TEST(TransferEngine, WriteErasesSevenBlocksThenWritesChunks) {
    struct Case {
        std::size_t size;
        int progressMax;
        int lastChunkMessage;  // wParam of the last 1135
    };
    for (const Case c : {Case{100000, 79, 78}, Case{2800, 10, 9}}) {
        SCOPED_TRACE(c.size);
        RadioRig rig({}, Bytes(0x100000, 0x00));
        const Bytes image = Pattern(c.size, 3);
        MessageLog log;
        ASSERT_EQ(rig.engine->StartWrite(rig.Port(), image, log.Callback()), StartResult::kStarted);
        EXPECT_EQ(rig.engine->ProgressMaximum(), c.progressMax);
        ASSERT_TRUE(log.WaitForEnd());
        EXPECT_EQ(rig.engine->EndConnection(kEndAfterSuccess), 0);
        rig.engine->ClosePort();

        std::vector<std::pair<int, int>> expected;
        for (int k = 1; k <= 7; ++k) expected.emplace_back(kMsgEraseProgress, k);
        for (int w = 8; w <= c.lastChunkMessage; ++w) expected.emplace_back(kMsgWriteProgress, w);
        expected.emplace_back(kMsgWriteDone, 0);
        EXPECT_EQ(log.Messages(), expected);

        const Bytes flash = rig.Flash();
        EXPECT_EQ(test::Area(flash, 0, c.size), image);
        EXPECT_EQ(test::Area(flash, c.size, kWritableSize - c.size),
                  Bytes(kWritableSize - c.size, 0xFF));
        EXPECT_EQ(test::Area(flash, kWritableSize, 0x100000 - kWritableSize),
                  Bytes(0x100000 - kWritableSize, 0));
    }
}

TEST(TransferEngine, ModelCheckRefusesOnlyTheOneModel) {
    const std::pair<const char*, bool> cases[] = {
        {"KV93-123456789E", false},   {"KV93ABCDEFGHIE", true}, {"KV93ABCDEFGHIX", false},
        {"kv93ABCDEFGHIE", false},    {"KV9", false},           {"", false},
        {"KV93ABCDEFGHIEXTRA", true},
    };
    for (const auto& [model, refused] : cases) {
        SCOPED_TRACE(model);
        EXPECT_EQ(IsRefusedModel(model), refused);
    }

    RadioRig rig({"--model", "KV93ABCDEFGHIE"}, Bytes(0x100000, 0x00));
    MessageLog log;
    EXPECT_EQ(rig.engine->CheckRadioModel(rig.Port()).result, ModelCheckResult::kRefused);
    EXPECT_EQ(rig.engine->StartWrite(rig.Port(), Bytes(5000, 1), log.Callback()),
              StartResult::kRefused);
    EXPECT_EQ(rig.engine->StartRead(rig.Port(), log.Callback()), StartResult::kRefused);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(rig.Flash(), Bytes(0x100000, 0x00));
}

TEST(TransferEngine, StartsThatCannotConnectOrGetNoAnswer) {
    RadioRig rig({"--port-number", "4", "--fail", "status:info:2"});
    MessageLog log;
    EXPECT_EQ(rig.engine->StartRead(PortEntry{kPortKindUsb20, 9}, log.Callback()),
              StartResult::kNoConnection);
    EXPECT_EQ(rig.engine->StartRead(PortEntry{}, log.Callback()), StartResult::kNoConnection)
        << "the None entry";
    EXPECT_EQ(rig.engine->StartRead(rig.Port(), log.Callback()), StartResult::kNoRadioInfo);
    EXPECT_EQ(rig.engine->StartWrite(rig.Port(), {}, log.Callback()), StartResult::kBadImage);
    EXPECT_EQ(rig.engine->StartWrite(rig.Port(), Bytes(kWritableSize + 1), log.Callback()),
              StartResult::kBadImage);
    EXPECT_TRUE(log.Messages().empty());
}

TEST(TransferEngine, CancelStopsTheWorkerWithItsFailureMessage) {
    RadioRig rig({"--link-speed", "usb-fs"});
    MessageLog log;
    auto callback = [&, inner = log.Callback()](int m, int w) {
        if (m == kMsgReadProgress && w == 3) rig.engine->Cancel();
        inner(m, w);
    };
    ASSERT_EQ(rig.engine->StartRead(rig.Port(), callback), StartResult::kStarted);
    ASSERT_TRUE(log.WaitForEnd());
    EXPECT_EQ(log.Messages().back(), (std::pair<int, int>{kMsgReadFailed, 0}));
    EXPECT_EQ(log.Messages().size(), 4u);
    EXPECT_EQ(rig.engine->EndConnection(kEndAfterFailure), 0);
    rig.engine->ClosePort();
}

}  // namespace
}  // namespace parlo::radio
