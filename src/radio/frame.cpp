#include "radio/frame.h"

#include <algorithm>

#include "project/byte_order.h"

namespace parlo::radio {

std::uint16_t Crc16CcittFalse(std::span<const std::uint8_t> bytes, std::uint16_t crc) {
    for (std::uint8_t b : bytes) {
        crc ^= static_cast<std::uint16_t>(b << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021)
                                 : static_cast<std::uint16_t>(crc << 1);
    }
    return crc;
}

std::vector<std::uint8_t> EncodeFrame(std::uint16_t code, std::span<const std::uint8_t> payload) {
    std::vector<std::uint8_t> out;
    out.reserve(payload.size() + kFrameOverhead);
    out.push_back(kSync0);
    out.push_back(kSync1);
    PutU16LE(out, 2, code);
    PutU16LE(out, 4, static_cast<std::uint16_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    const auto crc = Crc16CcittFalse(std::span(out).subspan(2));
    PutU16LE(out, out.size(), crc);
    return out;
}

void FrameDecoder::Feed(std::span<const std::uint8_t> bytes) {
    // Drop what has been consumed before growing, so the buffer stays small.
    if (m_start > 0 && m_start >= m_buffer.size() / 2) {
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_start));
        m_start = 0;
    }
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
}

std::optional<Frame> FrameDecoder::Next() {
    const std::span<const std::uint8_t> buf(m_buffer);
    while (m_start < buf.size()) {
        // Find the next sync pair; keep a lone trailing A5, it may be half of one.
        auto it = std::find(buf.begin() + static_cast<std::ptrdiff_t>(m_start), buf.end(), kSync0);
        m_start = static_cast<std::size_t>(it - buf.begin());
        if (m_start + 1 >= buf.size()) return std::nullopt;
        if (buf[m_start + 1] != kSync1) {
            ++m_start;
            continue;
        }
        if (buf.size() - m_start < kFrameHeaderLen) return std::nullopt;
        const std::size_t length = *GetU16LE(buf, m_start + 4);
        const std::size_t total = kFrameOverhead + length;
        if (buf.size() - m_start < total) return std::nullopt;

        const auto covered = buf.subspan(m_start + 2, 4 + length);
        if (Crc16CcittFalse(covered) != *GetU16LE(buf, m_start + kFrameHeaderLen + length)) {
            ++m_dropped;
            ++m_start;
            continue;
        }
        Frame frame;
        frame.code = *GetU16LE(buf, m_start + 2);
        const auto payload = buf.subspan(m_start + kFrameHeaderLen, length);
        frame.payload.assign(payload.begin(), payload.end());
        m_start += total;
        return frame;
    }
    return std::nullopt;
}

void FrameDecoder::Clear() {
    m_buffer.clear();
    m_start = 0;
}

}  // namespace parlo::radio
