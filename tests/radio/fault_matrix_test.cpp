// SPDX-License-Identifier: GPL-3.0-or-later
// Every injected fault at the first, a middle and the last chunk or block of
// a read, an erase sequence, a write and the verify that follows it: the
// transfer ends with the right message, without hanging, names the cause and
// the radio's state, ends the connection itself, and the flash is in the
// state that the commands carried out left it.

#include <gtest/gtest.h>

#include "radio/radio_rig.h"

namespace parlo::radio {
namespace {

using test::Bytes;
using test::MessageLog;
using test::RadioRig;

enum class Phase { kRead, kErase, kWrite, kVerify };

// Requests before the transfer's first flash command: model check (info,
// end), then the start's info.
constexpr std::uint32_t kRequestsBeforeTransfer = 3;
// A small image: three full chunks and one of 100 bytes.
constexpr std::size_t kImageSize = 3 * kChunkSize + 100;
constexpr std::uint32_t kImageChunks = 4;
constexpr std::uint32_t kFullImageChunks = 3;

struct FaultCase {
    std::string what;  // fault kind as parlo-vradio names it, or "vanish"
    Phase phase;
    std::uint32_t at;  // 1-based chunk or block

    std::string FailOption() const {
        if (what != "vanish") {
            const char* command = phase == Phase::kErase   ? "erase"
                                  : phase == Phase::kWrite ? "write"
                                                           : "read";
            return what + ":" + command + ":" + std::to_string(at);
        }
        return "vanish:" + std::to_string(RequestsBefore() + at - 1);
    }
    // Requests the radio answers before the phase's first command.
    std::uint32_t RequestsBefore() const {
        switch (phase) {
            case Phase::kRead:
            case Phase::kErase:
                return kRequestsBeforeTransfer;
            case Phase::kWrite:
                return kRequestsBeforeTransfer + kErasedBlocks;
            case Phase::kVerify:
                break;
        }
        // The verify starts with the radio information for a read.
        return kRequestsBeforeTransfer + kErasedBlocks + kImageChunks + 1;
    }
    // Whether the radio carried the failing command out before the fault showed.
    bool Executed() const {
        return what != "status" && what != "status2" && what != "vanish" && what != "lose";
    }
    // A lost write shows only when the verify reads it back.
    bool Silent() const { return what == "lose"; }
    int FailureMessage() const {
        if (Silent()) return kMsgVerifyFailed;
        switch (phase) {
            case Phase::kRead:
                return kMsgReadFailed;
            case Phase::kErase:
                return kMsgEraseFailed;
            case Phase::kWrite:
                return kMsgWriteFailed;
            case Phase::kVerify:
                break;
        }
        return kMsgVerifyFailed;
    }
    // Progress messages before the failure, and the failure's own.
    std::size_t MessageCount() const {
        switch (phase) {
            case Phase::kRead:
            case Phase::kErase:
                return at;
            case Phase::kWrite:
                return Silent() ? kErasedBlocks + kFullImageChunks + at : kErasedBlocks + at;
            case Phase::kVerify:
                break;
        }
        return kErasedBlocks + kFullImageChunks + at;
    }
    CommandFailure Cause() const {
        if (what == "no-reply") return CommandFailure::kNoReply;
        if (what == "status" || what == "status2") return CommandFailure::kRefused;
        // A radio that vanishes is found gone, or silent when it goes slowly.
        if (what == "vanish") return CommandFailure::kLinkLost;
        if (what == "lose") return CommandFailure::kNone;
        return CommandFailure::kDamagedReply;
    }
    RadioState State() const {
        switch (phase) {
            case Phase::kRead:
                return RadioState::kUntouched;
            case Phase::kErase:
                return at == 1 && !Executed() && what != "vanish" ? RadioState::kUntouched
                                                                  : RadioState::kIncomplete;
            case Phase::kWrite:
                return RadioState::kIncomplete;
            case Phase::kVerify:
                break;
        }
        return RadioState::kUnverified;
    }
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.FailOption() << " at " << c.at;
}

std::string CaseName(const testing::TestParamInfo<FaultCase>& info) {
    std::string name = info.param.FailOption() + "_" +
                       std::to_string(static_cast<int>(info.param.phase)) + "_" +
                       std::to_string(info.param.at);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

std::vector<FaultCase> AllCases() {
    const char* kinds[] = {"no-reply",     "bad-crc",    "wrong-code",
                           "wrong-length", "wrong-echo", "wrong-length-echo",
                           "status",       "status2",    "vanish"};
    std::vector<FaultCase> cases;
    for (const char* kind : kinds) {
        for (std::uint32_t at : {1u, 330u, 659u}) cases.push_back({kind, Phase::kRead, at});
        for (std::uint32_t at : {1u, 4u, 7u}) cases.push_back({kind, Phase::kErase, at});
        for (std::uint32_t at : {1u, 2u, kImageChunks}) cases.push_back({kind, Phase::kWrite, at});
        for (std::uint32_t at : {1u, kImageChunks}) cases.push_back({kind, Phase::kVerify, at});
    }
    for (std::uint32_t at : {1u, 2u, kImageChunks}) cases.push_back({"lose", Phase::kWrite, at});
    return cases;
}

Bytes Image() {
    Bytes image(kImageSize);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(0x40 + i % 61);
    return image;
}

// The flash after the commands up to the failing one (that one included when
// the radio carried it out); it starts as all zero bytes.
Bytes ExpectedFlash(const FaultCase& c) {
    Bytes flash(0x100000, 0x00);
    if (c.phase == Phase::kRead) return flash;
    const std::uint32_t done = c.at - (c.Executed() ? 0 : 1);
    const std::uint32_t blocks = c.phase == Phase::kErase ? done : kErasedBlocks;
    std::fill_n(flash.begin(), blocks * kEraseBlockSize, 0xFF);
    if (c.phase == Phase::kErase) return flash;
    const Bytes image = Image();
    const std::size_t written = c.phase == Phase::kWrite && !c.Silent()
                                    ? std::min(kImageSize, done * kChunkSize)
                                    : kImageSize;
    std::copy_n(image.begin(), written, flash.begin());
    if (c.Silent()) {
        const std::size_t lost = (c.at - 1) * kChunkSize;
        std::fill_n(flash.begin() + static_cast<std::ptrdiff_t>(lost),
                    std::min(kChunkSize, kImageSize - lost), 0xFF);
    }
    return flash;
}

class FaultMatrix : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultMatrix, EndsWithTheFailureMessageAndLeavesTheFlashAsCommanded) {
    const FaultCase& c = GetParam();
    RadioRig rig({"--fail", c.FailOption()}, Bytes(0x100000, 0x00));
    const Bytes image = Image();
    MessageLog log;
    const StartResult started = c.phase == Phase::kRead
                                    ? rig.engine->StartRead(rig.Port(), log.Callback())
                                    : rig.engine->StartWrite(rig.Port(), image, log.Callback());
    ASSERT_EQ(started, StartResult::kStarted);
    ASSERT_TRUE(log.WaitForEnd()) << "the transfer hung";
    EXPECT_EQ(log.Final(), c.FailureMessage());
    EXPECT_EQ(log.Messages().back().second, 0);
    EXPECT_EQ(log.Messages().size(), c.MessageCount());

    const TransferReport& report = rig.engine->LastReport();
    EXPECT_EQ(report.at, c.at);
    if (c.what == "vanish" && report.cause == CommandFailure::kNoReply) {
        SUCCEED() << "the radio was still going when its reply was due";
    } else {
        EXPECT_EQ(report.cause, c.Cause());
    }
    EXPECT_EQ(report.radio, c.State());
    // The engine ends the connection with flag 1 itself. A radio that
    // vanished cannot confirm the end.
    EXPECT_EQ(report.connectionEnded, c.what != "vanish");
    if (c.what == "vanish") {
        EXPECT_EQ(rig.radio->WaitForExit(5000), 0);
        EXPECT_FALSE(std::filesystem::exists(rig.dir / "ttyACM0"))
            << "the radio removes its device";
    }
    EXPECT_EQ(rig.Flash(), ExpectedFlash(c));
}

INSTANTIATE_TEST_SUITE_P(AllFaults, FaultMatrix, testing::ValuesIn(AllCases()), CaseName);

}  // namespace
}  // namespace parlo::radio
