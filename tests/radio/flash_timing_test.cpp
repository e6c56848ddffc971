// SPDX-License-Identifier: GPL-3.0-or-later
// The virtual radio's flash timing: how long it holds back each reply, as
// a figure of the radio's logic (no clock is read).

#include <gtest/gtest.h>

#include "base/byte_order.h"
#include "support/test_support.h"
#include "vradio/virtual_radio.h"

namespace parlo::vradio {
namespace {

using std::chrono::microseconds;
using namespace parlo::radio;

// Builds a request whose header holds the absolute address, kFlashBase plus the offset, and the
// length; the header's other bytes stay zero.
Frame FlashRequest(std::uint16_t opcode, std::uint32_t offset, std::uint16_t length) {
    std::vector<std::uint8_t> payload(kFlashRequestHeaderLen, 0);
    PutU32LE(payload, kFlashReqAddressAt, kFlashBase + offset);
    PutU16LE(payload, kFlashReqLengthAt, length);
    // Only a write carries data behind the header, so its payload grows by the length; for a read
    // or an erase the length is just a header field.
    if (opcode == kOpWriteFlash) payload.resize(payload.size() + length, 0x5A);
    return Frame{opcode, payload};
}

TEST(FlashTiming, ErasesAndProgramsTakeTheTimeOfATypicalNorFlash) {
    struct Case {
        const char* name;
        Frame request;
        microseconds typical;
    };
    // Program time counts the 256-byte pages touched, not the bytes: 1400 bytes from 0 end at 1399
    // in the sixth page, but from 200 they end at 1599 in the seventh. Three bytes cost a whole
    // page's 700.
    const Case cases[] = {
        {"erase of a block", FlashRequest(kOpEraseFlash, 0x20000, kEraseCount),
         microseconds(300000)},
        {"a chunk over 6 pages", FlashRequest(kOpWriteFlash, 0, 1400), microseconds(6 * 700)},
        {"a chunk over 7 pages", FlashRequest(kOpWriteFlash, 200, 1400), microseconds(7 * 700)},
        {"one whole page", FlashRequest(kOpWriteFlash, 512, 256), microseconds(700)},
        {"a partial page", FlashRequest(kOpWriteFlash, 10, 3), microseconds(700)},
        {"a read", FlashRequest(kOpReadFlash, 0, 1400), microseconds(0)},
    };
    test::TempDir dir;
    FlashFile flash;
    ASSERT_FALSE(flash.Open(dir / "flash.bin"));
    VirtualRadio typical(flash, kDefaultModel, {}, kTypicalNorTiming);
    // Both radios work on the one flash, so each request reaches it twice; the expected times
    // depend on the request alone.
    VirtualRadio instant(flash, kDefaultModel, {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(typical.Handle(c.request).busy, c.typical);
        EXPECT_EQ(instant.Handle(c.request).busy, microseconds(0));
    }
    // A command the flash does not carry out costs it nothing.
    VirtualRadio failing(flash, kDefaultModel, {{FaultKind::kStatus, FaultCommand::kErase, 0}},
                         kTypicalNorTiming);
    // With the same timing, an erase that is carried out takes 300000 microseconds, so the zero
    // comes from the injected status.
    EXPECT_EQ(failing.Handle(FlashRequest(kOpEraseFlash, 0, kEraseCount)).busy, microseconds(0));
}

}  // namespace
}  // namespace parlo::vradio
