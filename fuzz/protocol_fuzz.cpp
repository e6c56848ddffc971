// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds hostile reply bytes to the protocol layer and the five commands: the
// first input byte picks the command, the second how many bytes the port
// hands out per read, and the rest is what the "radio" sends back.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "radio/frame.h"
#include "radio/radio_link.h"

namespace {

using namespace parlo::radio;

class FuzzPort : public CBaseComm {
public:
    FuzzPort(const std::uint8_t* data, std::size_t size, std::size_t piece)
        : m_data(data), m_size(size), m_piece(piece) {}
    std::uint16_t GetPortCount(unsigned char*) override { return 0; }
    bool OpenPort(unsigned char) override { return true; }
    int ClosePort() override { return 0; }
    std::string PortName() const override { return "fuzz"; }
    long WritePortData(unsigned char*, unsigned long length) override {
        return static_cast<long>(length);
    }
    // The bytes at hand, then "the device is gone" so no wait is spent on silence.
    long ReadPortData(unsigned char* buffer, unsigned long length) override {
        if (m_at >= m_size) return -1;
        const std::size_t n = std::min<std::size_t>({length, m_piece, m_size - m_at});
        std::memcpy(buffer, m_data + m_at, n);
        m_at += n;
        return static_cast<long>(n);
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_piece;
    std::size_t m_at = 0;
};

void RunCommand(CUSBCOMReadWrite& link, std::uint8_t which) {
    std::vector<std::uint8_t> buffer(kChunkSize, 0x5A);
    switch (which % 5) {
        case 0: {
            InfoBlock block{};
            const std::array<std::uint8_t, kInfoBlockArgLen> zeros{};
            if (ReadRadioInfo(link, kInfoModeWrite, zeros, block) != kInfoReadFailed)
                (void)ModelText(block);
            break;
        }
        case 1:
            (void)EndConnection(link, kEndAfterSuccess);
            break;
        case 2:
            (void)ReadFlash(link, kFlashBase, kChunkSize, buffer.data());
            break;
        case 3:
            (void)WriteFlash(link, kFlashBase, kChunkSize, buffer.data());
            break;
        default:
            (void)EraseFlash(link, kFlashBase, kEraseCount);
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint8_t which = data[0];
    const std::size_t piece = std::max<std::size_t>(1, data[1]);
    FuzzPort port(data + 2, size - 2, piece);
    CUSBCOMReadWrite link(1, &port, which & 0x80 ? kPortKindUsb10 : kPortKindUsb20);
    link.OpenPortConnect();
    // Two commands on one link: leftovers of the first reply must not confuse the second.
    RunCommand(link, which);
    RunCommand(link, static_cast<std::uint8_t>(which >> 3));
    link.ClosePort();

    FrameDecoder decoder;
    decoder.Feed(std::span(data, size));
    while (decoder.Next()) {
    }
    return 0;
}
