// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio/frame.h"

#include <gtest/gtest.h>

namespace parlo::radio {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(Frame, CrcIsCcittFalse) {
    const std::string check = "123456789";
    EXPECT_EQ(Crc16CcittFalse(
                  std::span(reinterpret_cast<const std::uint8_t*>(check.data()), check.size())),
              0x29B1);

    // Every length against the bit-by-bit definition.
    auto reference = [](const Bytes& bytes) {
        // Starts from all ones and takes each byte from its top bit down, with no final inversion.
        std::uint16_t crc = 0xFFFF;
        for (std::uint8_t b : bytes)
            for (int bit = 7; bit >= 0; --bit) {
                // The bit about to leave the register, combined with the message bit, decides
                // whether the polynomial is applied. For a first byte of 0x05 the message bit is 0
                // and the register's is 1, so 0xFFFF becomes 0xFFFE ^ 0x1021 = 0xEFDF.
                const bool top = ((crc >> 15) ^ (b >> bit)) & 1;
                crc = static_cast<std::uint16_t>((crc << 1) ^ (top ? 0x1021 : 0));
            }
        return crc;
    };
    Bytes data;
    // The comparison comes before the push, so lengths 0 to 39 are covered, the empty input
    // included.
    for (int n = 0; n < 40; ++n) {
        EXPECT_EQ(Crc16CcittFalse(data), reference(data)) << n;
        data.push_back(static_cast<std::uint8_t>(n * 73 + 5));
    }
}

TEST(Frame, EncodesSyncCodeLengthPayloadAndCrc) {
    const Bytes payload = {0x01};
    const Bytes frame = EncodeFrame(0x01C6, payload);
    // The checksum covers code, length and payload but not the two sync bytes. Code, length and
    // checksum all travel low byte first.
    const std::uint16_t crc = Crc16CcittFalse(Bytes{0xC6, 0x01, 0x01, 0x00, 0x01});
    EXPECT_EQ(frame, (Bytes{0xA5, 0x5A, 0xC6, 0x01, 0x01, 0x00, 0x01,
                            static_cast<std::uint8_t>(crc), static_cast<std::uint8_t>(crc >> 8)}));
}

// Feeds `stream` one byte at a time and collects the codes of the frames found.
std::vector<std::uint16_t> DecodeBytewise(const Bytes& stream) {
    // One decoder lives through the whole stream, since a frame's bytes arrive over many Feed
    // calls.
    FrameDecoder decoder;
    std::vector<std::uint16_t> codes;
    for (std::uint8_t b : stream) {
        decoder.Feed(std::span(&b, 1));
        while (auto f = decoder.Next()) codes.push_back(f->code);
    }
    return codes;
}

// Sync pairs announcing the longest payload, none of them ever complete.
Bytes ManyDamagedStarts(std::size_t count) {
    // Each start claims 65535 payload bytes, more than a thousand of them plus a short frame
    // supply, so the decoder must find that frame without waiting for the claimed length.
    Bytes out;
    for (std::size_t i = 0; i < count; ++i)
        out.insert(out.end(), {0xA5, 0x5A, 0x00, 0x00, 0xFF, 0xFF});
    return out;
}

TEST(Frame, DecoderResynchronisesAfterNoiseAndDamage) {
    // The payload repeats the first sync byte, so a lone 0xA5 must not be taken for a frame start.
    const Bytes good1 = EncodeFrame(0x81C2, Bytes(1408, 0xA5));
    const Bytes good2 = EncodeFrame(0x81C3, Bytes{0, 0, 0, 0, 0xB0, 0, 0x78, 0x05});
    Bytes damaged = EncodeFrame(0x81C4, Bytes{1, 2, 3});
    // Flips the checksum's high byte only; the length stays right, so the checksum alone gives the
    // damage away.
    damaged.back() ^= 0xFF;
    struct Case {
        const char* name;
        Bytes stream;
        std::vector<std::uint16_t> codes;
    };
    auto cat = [](std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    const Case cases[] = {
        {"noise before", cat({{0x00, 0xA5, 0xA5, 0x13, 0x5A}, good1}), {0x81C2}},
        {"two frames back to back", cat({good1, good2}), {0x81C2, 0x81C3}},
        {"bad checksum dropped", cat({damaged, good2}), {0x81C3}},
        {"good frame inside a damaged header", cat({{0xA5, 0x5A, 0x01}, good2}), {0x81C3}},
        {"truncated frame yields nothing", Bytes(good2.begin(), good2.end() - 1), {}},
        {"two long damaged starts before a good frame",
         cat({{0xA5, 0x5A, 0xC2, 0x81, 0xFF, 0xFF}, {0xA5, 0x5A, 0xC3, 0x81, 0x00, 0xF0}, good1}),
         {0x81C2}},
        {"a damaged start reaching over two good frames",
         cat({{0xA5, 0x5A, 0xC2, 0x81, 0x10, 0x00}, good1, good2}),
         {0x81C2, 0x81C3}},
        {"a thousand long damaged starts", cat({ManyDamagedStarts(1000), good2}), {0x81C3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeBytewise(c.stream), c.codes);
        // The same stream in a single Feed must give the same codes, so results cannot depend on
        // how the bytes are split up.
        FrameDecoder whole;
        whole.Feed(c.stream);
        std::vector<std::uint16_t> codes;
        while (auto f = whole.Next()) codes.push_back(f->code);
        EXPECT_EQ(codes, c.codes);
    }
}

TEST(Frame, PayloadSurvivesRoundTrip) {
    Bytes payload(1400);
    // 7 is odd, so any 256 bytes in a row hold every byte value once, sync bytes included.
    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i * 7);
    FrameDecoder decoder;
    decoder.Feed(EncodeFrame(0x01C3, payload));
    const auto frame = decoder.Next();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->code, 0x01C3);
    EXPECT_EQ(frame->payload, payload);
    // An intact frame must not count as a drop.
    EXPECT_EQ(decoder.DroppedFrames(), 0u);
}

}  // namespace
}  // namespace parlo::radio
