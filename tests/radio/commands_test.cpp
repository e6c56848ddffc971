// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "base/byte_order.h"
#include "radio/radio_link.h"
#include "radio/radio_test_support.h"

namespace parlo::radio {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::ScriptedPort;

// A link over a scripted port whose answer to every request is `reply`
// (empty: no answer), with a short timeout so silence is cheap.
struct Rig {
    // Setting the timeout before the open means that whatever the open does already runs under it.
    // EXPECT_EQ rather than ASSERT_EQ, because ASSERT returns from the function and a constructor
    // cannot use it.
    explicit Rig(std::function<Bytes(const Frame&)> reply)
        : port(std::move(reply)), link(3, &port, kPortKindUsb20) {
        link.Protocol().SetReplyTimeout(std::chrono::milliseconds(30));
        EXPECT_EQ(link.OpenPortConnect(), 0);
    }
    // Declared before link, which keeps its address: members are built in this order and destroyed
    // in reverse, so the port outlives the link.
    ScriptedPort port;
    CUSBCOMReadWrite link;
};

// Builds a well-formed reply unless told otherwise: status, echo, a little-endian block length at
// bytes 2 and 3, then the block from byte 4. blockLen changes only the field, not the size of the
// reply, so a case can spoil one without the other.
Bytes InfoReply(std::uint8_t status, std::uint8_t echo, std::uint16_t blockLen = kInfoBlockLen) {
    Bytes r(kInfoReplyLen, 0);
    r[0] = status;
    r[1] = echo;
    PutU16LE(r, 2, blockLen);
    const std::string model = "KV93-TEST";
    std::copy(model.begin(), model.end(), r.begin() + 4 + kModelTextAt);
    return r;
}

// Works on its own copy. The argument must not be empty, as pop_back needs an element.
Bytes Shortened(Bytes b) {
    b.pop_back();
    return b;
}

// The header is two status bytes, the address at byte 2 and the length at byte 6, both
// little-endian. `data` sets how many 0x33 bytes follow, independently of the length field.
Bytes FlashReply(std::uint8_t s0, std::uint8_t s1, std::uint32_t address, std::uint16_t length,
                 std::size_t data = 0) {
    Bytes r(kFlashReplyHeaderLen + data, 0x33);
    r[0] = s0;
    r[1] = s1;
    PutU32LE(r, 2, address);
    PutU16LE(r, 6, length);
    return r;
}

TEST(RadioCommands, ReadRadioInfoChecksStatusEchoAndLength) {
    struct Case {
        const char* name;
        Bytes reply;
        std::uint8_t result;
        bool blockWritten;
    };
    // Each failing row departs from the good reply in one respect. Statuses 0 and 2 come back
    // unchanged, and every rejected reply comes back as 1.
    const Case cases[] = {
        {"status 0", InfoReply(0, 4), 0, true},
        {"status 2 passes", InfoReply(2, 4), 2, true},
        {"status 1 refused", InfoReply(1, 4), 1, false},
        {"echo differs", InfoReply(0, 0), 1, false},
        {"block length 184", InfoReply(0, 4, 184), 1, false},
        {"reply one byte short", Shortened(InfoReply(0, 4)), 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig([&](const Frame&) { return EncodeFrame(ReplyCode(kOpReadRadioInfo), c.reply); });
        InfoBlock block{};
        // A marker that the reply does not have in the block's first byte, so block[0] shows
        // whether anything was copied.
        block.fill(0xEE);
        const std::array<std::uint8_t, 16> zeros{};
        EXPECT_EQ(ReadRadioInfo(rig.link, 4, zeros, block), c.result);
        EXPECT_EQ(block[0] != 0xEE, c.blockWritten);
        if (c.blockWritten) {
            EXPECT_EQ(ModelText(block), "KV93-TEST");
        }
        // Exactly one request even when the reply is rejected, so a refusal is not retried. ASSERT
        // guards the indexing below.
        ASSERT_EQ(rig.port.requests.size(), 1u);
        EXPECT_EQ(rig.port.requests[0].code, kOpReadRadioInfo);
        EXPECT_EQ(rig.port.requests[0].payload,
                  (Bytes{4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        EXPECT_FALSE(rig.link.Protocol().HoldsReply());
    }
}

TEST(RadioCommands, FlashRequestsCarryAddressAndLength) {
    // Echoes the address and length found at bytes 1 and 5 of the request, so the commands' echo
    // checks pass. Only a read gets data back.
    Rig rig([](const Frame& f) {
        const auto address = *GetU32LE(f.payload, 1);
        const auto length = *GetU16LE(f.payload, 5);
        const std::size_t data = f.code == kOpReadFlash ? length : 0;
        return EncodeFrame(ReplyCode(f.code), FlashReply(0, 0, address, length, data));
    });
    Bytes buffer(1400);
    EXPECT_TRUE(ReadFlash(rig.link, 0xB00000, 1400, buffer.data()));
    EXPECT_EQ(buffer, Bytes(1400, 0x33));
    EXPECT_TRUE(EraseFlash(rig.link, 0xB20000, 512));
    const Bytes data(400, 0x5C);
    EXPECT_TRUE(WriteFlash(rig.link, 0xB00578, 400, data.data()));

    ASSERT_EQ(rig.port.requests.size(), 3u);
    EXPECT_EQ(rig.port.requests[0].code, kOpReadFlash);
    // One zero byte, then 0xB00000 as 00 00 B0 00 and 1400 (0x0578) as 78 05, low byte first.
    EXPECT_EQ(rig.port.requests[0].payload, (Bytes{0x00, 0x00, 0x00, 0xB0, 0x00, 0x78, 0x05}));
    EXPECT_EQ(rig.port.requests[1].code, kOpEraseFlash);
    EXPECT_EQ(rig.port.requests[1].payload, (Bytes{0x00, 0x00, 0x00, 0xB2, 0x00, 0x00, 0x02}));
    EXPECT_EQ(rig.port.requests[2].code, kOpWriteFlash);
    // Seven bytes of header as in the other requests, plus the 400 data bytes.
    ASSERT_EQ(rig.port.requests[2].payload.size(), 407u);
    EXPECT_EQ(Bytes(rig.port.requests[2].payload.begin() + 7, rig.port.requests[2].payload.end()),
              data);
}

TEST(RadioCommands, FlashRepliesFailEveryCheck) {
    const std::uint32_t at = 0xB00000;
    struct Case {
        const char* name;
        std::uint16_t code;
        Bytes reply;
    };
    // Each row breaks one check. The first carries 8 + 1399 = 1407 bytes where 1408 are due; the
    // last has the full size but a length field of 1399.
    const Case cases[] = {
        {"reply of 1407 bytes", ReplyCode(kOpReadFlash), FlashReply(0, 0, at, 1400, 1399)},
        {"wrong reply code", ReplyCode(kOpWriteFlash), FlashReply(0, 0, at, 1400, 1400)},
        {"first status byte", ReplyCode(kOpReadFlash), FlashReply(1, 0, at, 1400, 1400)},
        {"second status byte", ReplyCode(kOpReadFlash), FlashReply(0, 1, at, 1400, 1400)},
        {"address echo", ReplyCode(kOpReadFlash), FlashReply(0, 0, at + 1400, 1400, 1400)},
        {"length echo", ReplyCode(kOpReadFlash), FlashReply(0, 0, at, 1399, 1400)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig([&](const Frame&) { return EncodeFrame(c.code, c.reply); });
        Bytes buffer(1400, 0xEE);
        EXPECT_FALSE(ReadFlash(rig.link, at, 1400, buffer.data()));
        // A rejected reply must leave the caller's buffer alone; its 0x33 bytes would show here.
        EXPECT_EQ(buffer, Bytes(1400, 0xEE));
        EXPECT_FALSE(rig.link.Protocol().HoldsReply());
    }
}

TEST(RadioCommands, SilenceAndEndConnection) {
    Rig silent([](const Frame&) { return Bytes{}; });
    // Silence gives 1, the same value as an answer of 1 in the loop below.
    EXPECT_EQ(EndConnection(silent.link, 0), 1);
    EXPECT_FALSE(EraseFlash(silent.link, 0xB00000, 512));

    for (std::uint8_t answer : {0, 1}) {
        Rig rig(
            [&](const Frame&) { return EncodeFrame(ReplyCode(kOpEndConnection), Bytes{answer}); });
        EXPECT_EQ(EndConnection(rig.link, 1), answer);
        EXPECT_EQ(rig.port.requests.at(0).payload, Bytes{1});
    }
}

TEST(RadioCommands, UsbOnePortsUseTheirOwnProtocolObject) {
    ScriptedPort port(
        [](const Frame&) { return EncodeFrame(ReplyCode(kOpEndConnection), Bytes{0}); });
    // Built by hand because Rig always uses kPortKindUsb20.
    CUSBCOMReadWrite link(1, &port, kPortKindUsb10);
    EXPECT_EQ(link.OpenPortConnect(), 0);
    // The pointer form of dynamic_cast gives null on a mismatch instead of throwing, so a wrong
    // type is an ordinary test failure.
    EXPECT_NE(dynamic_cast<CNuk_trel10*>(&link.Protocol()), nullptr);
    EXPECT_EQ(EndConnection(link, 0), 0);
}

}  // namespace
}  // namespace parlo::radio
