// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio/frame.h"

#include <algorithm>
#include <array>
#include <functional>

#include "base/byte_order.h"

namespace parlo::radio {

namespace {

// Slice-by-4 tables: kCrcTables[k][v] is the CRC register after the byte v
// followed by k zero bytes, starting from a zero register. Four bytes then
// cost four independent lookups instead of a chain of four.
using CrcTables = std::array<std::array<std::uint16_t, 256>, 4>;

constexpr CrcTables MakeCrcTables() {
    CrcTables t{};
    for (unsigned v = 0; v < 256; ++v) {
        std::uint16_t crc = static_cast<std::uint16_t>(v << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021)
                                 : static_cast<std::uint16_t>(crc << 1);
        t[0][v] = crc;
    }
    for (std::size_t k = 1; k < t.size(); ++k)
        for (unsigned v = 0; v < 256; ++v)
            t[k][v] = static_cast<std::uint16_t>((t[k - 1][v] << 8) ^ t[0][t[k - 1][v] >> 8]);
    return t;
}

constexpr CrcTables kCrcTables = MakeCrcTables();

}  // namespace

std::uint16_t Crc16CcittFalse(std::span<const std::uint8_t> bytes, std::uint16_t crc) {
    const auto& t = kCrcTables;
    std::size_t i = 0;
    for (; i + 4 <= bytes.size(); i += 4) {
        const unsigned b0 = bytes[i] ^ (crc >> 8), b1 = bytes[i + 1] ^ (crc & 0xFF);
        crc = static_cast<std::uint16_t>(t[3][b0] ^ t[2][b1] ^ t[1][bytes[i + 2]] ^
                                         t[0][bytes[i + 3]]);
    }
    for (; i < bytes.size(); ++i)
        crc = static_cast<std::uint16_t>((crc << 8) ^ t[0][(crc >> 8) ^ bytes[i]]);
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
        if (m_searchFor == m_start) {
            m_searchFor = 0;
            m_searched -= m_start;
            for (auto& [complete, at] : m_waiting) {
                complete -= m_start;
                at -= m_start;
            }
        } else {
            m_searchFor = kNoSearch;
        }
        m_start = 0;
    }
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
}

namespace {

// The size of the frame at `at` when it is complete and intact there.
std::optional<std::size_t> IntactFrameAt(std::span<const std::uint8_t> buf, std::size_t at) {
    if (buf.size() - at < kFrameHeaderLen || buf[at] != kSync0 || buf[at + 1] != kSync1)
        return std::nullopt;
    const std::size_t length = *GetU16LE(buf, at + 4);
    if (buf.size() - at < kFrameOverhead + length) return std::nullopt;
    if (Crc16CcittFalse(buf.subspan(at + 2, 4 + length)) !=
        *GetU16LE(buf, at + kFrameHeaderLen + length))
        return std::nullopt;
    return kFrameOverhead + length;
}

}  // namespace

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
        if (buf.size() - m_start < total) {
            // Still incomplete: it may be a damaged start whose length field
            // swallows the frames behind it. An intact frame further on wins.
            if (!FindIntactFrameAfter(m_start)) return std::nullopt;
            ++m_dropped;
            continue;
        }
        if (!IntactFrameAt(buf, m_start)) {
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

bool FrameDecoder::FindIntactFrameAfter(std::size_t candidate) {
    const std::span<const std::uint8_t> buf(m_buffer);
    if (m_searchFor != candidate) {
        m_searchFor = candidate;
        m_searched = candidate + 1;
        m_waiting.clear();
    }
    const auto later = std::greater<>();
    // Waiting frames that are complete now; the first intact one wins, and
    // it comes before every byte not looked at yet.
    std::optional<std::size_t> found;
    while (!m_waiting.empty() && m_waiting.front().first <= buf.size()) {
        std::pop_heap(m_waiting.begin(), m_waiting.end(), later);
        const std::size_t at = m_waiting.back().second;
        m_waiting.pop_back();
        if (IntactFrameAt(buf, at) && (!found || at < *found)) found = at;
    }
    for (; !found && m_searched + kFrameOverhead <= buf.size(); ++m_searched) {
        const std::size_t at = m_searched;
        if (buf[at] != kSync0 || buf[at + 1] != kSync1) continue;
        const std::size_t complete = at + kFrameOverhead + *GetU16LE(buf, at + 4);
        if (complete > buf.size()) {
            m_waiting.emplace_back(complete, at);
            std::push_heap(m_waiting.begin(), m_waiting.end(), later);
        } else if (IntactFrameAt(buf, at)) {
            found = at;
        }
    }
    if (!found) return false;
    m_start = *found;
    m_searchFor = kNoSearch;
    return true;
}

void FrameDecoder::Clear() {
    m_buffer.clear();
    m_start = 0;
    m_searchFor = kNoSearch;
}

}  // namespace parlo::radio
