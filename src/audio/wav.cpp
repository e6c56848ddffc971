// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/wav.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/byte_order.h"
#include "base/file_io.h"
#include "i18n/text_numbers.h"

namespace parlo {
namespace {

using Bytes = std::span<const std::uint8_t>;

// The length check comes first, so an offset near or past the end gives false instead of a read
// outside the span. `id` must have four characters, which is why the format chunk is asked for as
// "fmt " with its blank.
bool HasId(Bytes b, std::size_t at, const char* id) {
    return b.size() >= at + 4 && std::memcmp(b.data() + at, id, 4) == 0;
}

// The optionals are dereferenced unchecked, so the caller must make sure that 16 bytes from `at`
// lie within `b`.
WavFormat ReadFormatFields(Bytes b, std::size_t at) {
    WavFormat f;
    f.formatTag = *GetU16LE(b, at);
    f.channels = *GetU16LE(b, at + 2);
    f.sampleRate = *GetU32LE(b, at + 4);
    f.byteRate = *GetU32LE(b, at + 8);
    f.blockAlign = *GetU16LE(b, at + 12);
    f.bitsPerSample = *GetU16LE(b, at + 14);
    return f;
}

// The check on the file's first bytes; headerLength 0 probes the layout first.
Outcome<WavInfo> ParseHead(Bytes head, std::uint64_t fileSize, std::size_t headerLength) {
    if (headerLength == 0) {
        // A head shorter than 44 bytes is not probed; it takes the 44-byte layout, and the walk
        // then refuses it as too short.
        headerLength = head.size() >= wav::kHeader44 && ProbeWavLayout(head) == WavLayout::kHeader58
                           ? wav::kHeader58
                           : wav::kHeader44;
    }
    auto info = WalkWavChunks(head, fileSize, headerLength);
    if (!info) return Problem::Fixed(kTextNotStandardWav);
    return std::move(*info);
}

// The check on an open file; headerLength 0 probes the layout first.
Outcome<WavInfo> ParseOpen(const InputFile& in, std::size_t headerLength) {
    auto head = in.ReadAt(0, wav::kWalkWindow);
    // The subject stays empty because only an open file is known here; ParseWav fills in the path.
    if (!head) return Problem::Text(kTextReadFailed, {}, head.problem().detail);
    return ParseHead(*head, in.size(), headerLength);
}

Outcome<WavInfo> ParseWav(const std::filesystem::path& file, std::size_t headerLength) {
    auto in = InputFile::Open(file);
    if (!in) return Problem::Text(kTextReadFailed, file.string(), in.problem().detail);
    Outcome<WavInfo> parsed = ParseOpen(*in, headerLength);
    if (parsed) return parsed;
    // Read failures and refusals both arrive without a file name, so the path is set on a copy of
    // the problem.
    Problem problem = parsed.problem();
    problem.subject = file.string();
    return problem;
}

}  // namespace

WavLayout ProbeWavLayout(Bytes head) {
    // A head too short to hold the size field counts as the 58-byte layout.
    auto fmtSize = GetU32LE(head, wav::kFmtSizeAt);
    return fmtSize && *fmtSize == wav::kCanonicalFmtSize ? WavLayout::kHeader44
                                                         : WavLayout::kHeader58;
}

std::optional<WavInfo> WalkWavChunks(Bytes head, std::uint64_t fileSize, std::size_t headerLength) {
    // Both lengths are checked because `head` may be only the start of the file. The reads at
    // fixed header offsets below rely on this.
    if (head.size() < headerLength || fileSize < headerLength) return std::nullopt;
    if (!HasId(head, wav::kRiffIdAt, "RIFF") || !HasId(head, wav::kWaveIdAt, "WAVE"))
        return std::nullopt;
    // The RIFF size leaves out the first 8 bytes of the file. The sum is made in 64 bits so that a
    // size near the 32-bit maximum does not wrap to a small limit.
    const std::uint64_t limit = 8ULL + *GetU32LE(head, wav::kRiffSizeAt);
    WavInfo info;
    info.header.assign(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(headerLength));
    // Stands only until a "fmt " chunk is met before "data".
    info.format = ReadFormatFields(head, wav::kFormatTagAt);
    bool haveFormat = false;
    for (std::uint64_t p = wav::kFirstChunkAt; p < limit;) {
        // A chunk's stated size can carry `p` far past the bytes in hand. Stopping here keeps the
        // cast and the size read below within `head`.
        if (p + wav::kChunkHeaderSize > head.size()) return std::nullopt;
        const auto at = static_cast<std::size_t>(p);
        const std::uint32_t size = *GetU32LE(head, at + 4);
        if (HasId(head, at, "fmt ")) {
            if (size < wav::kFmtFieldsSize) return std::nullopt;
            if (at + wav::kChunkHeaderSize + wav::kFmtFieldsSize > head.size()) return std::nullopt;
            // The first format chunk wins; a later one must still pass the size checks but changes
            // nothing.
            if (!haveFormat) info.format = ReadFormatFields(head, at + wav::kChunkHeaderSize);
            haveFormat = true;
        } else if (HasId(head, at, "data")) {
            info.audioOffset = p + wav::kChunkHeaderSize;
            // The stated size may exceed what the file holds: with audio at 44 in a file of 544
            // bytes, a size of 1000 is cut to 500. The comparison keeps the unsigned subtraction
            // from wrapping.
            const std::uint64_t available =
                fileSize > info.audioOffset ? fileSize - info.audioOffset : 0;
            info.audioSize = std::min<std::uint64_t>(size, available);
            return info;
        }
        // Chunks of odd size are followed by a pad byte that their size does not count: size 5
        // advances by 8 + 5 + 1 = 14.
        p += wav::kChunkHeaderSize + size + (size & 1U);
    }
    return std::nullopt;
}

Outcome<WavInfo> ParseWav44(const std::filesystem::path& file) {
    return ParseWav(file, wav::kHeader44);
}

// The layout is not compared with the file's format chunk size; it sets only the least length and
// the size of the header record. A 50-byte file can thus pass ParseWav44 but not this check.
Outcome<WavInfo> ParseWav58(const std::filesystem::path& file) {
    return ParseWav(file, wav::kHeader58);
}

Outcome<WavInfo> ParseWavFile(const std::filesystem::path& file) {
    return ParseWav(file, 0);
}

Outcome<WavInfo> ParseWavFile(const InputFile& in) {
    return ParseOpen(in, 0);
}

Outcome<WavInfo> ParseWavHead(std::span<const std::uint8_t> head, std::uint64_t fileSize) {
    return ParseHead(head, fileSize, 0);
}

void WriteWavHeader(std::span<std::uint8_t, wav::kHeader44> out, Bytes headerRecord,
                    std::uint32_t riffSize, std::uint32_t dataSize) {
    // Built in a vector because the Put functions take one, then copied out whole.
    std::vector<std::uint8_t> h(wav::kHeader44, 0);
    std::memcpy(h.data() + wav::kRiffIdAt, "RIFF", 4);
    PutU32LE(h, wav::kRiffSizeAt, riffSize);
    std::memcpy(h.data() + wav::kWaveIdAt, "WAVEfmt ", 8);
    PutU32LE(h, wav::kFmtSizeAt, wav::kCanonicalFmtSize);
    // A record shorter than 36 bytes leaves the format fields zero. From a 58-byte record only
    // bytes 20-35 are taken, so the result has the 44-byte layout either way.
    if (headerRecord.size() >= wav::kFormatTagAt + wav::kFmtFieldsSize) {
        std::copy_n(headerRecord.begin() + wav::kFormatTagAt, wav::kFmtFieldsSize,
                    h.begin() + wav::kFormatTagAt);
    }
    std::memcpy(h.data() + wav::kDataIdAt, "data", 4);
    PutU32LE(h, wav::kDataSizeAt, dataSize);
    std::copy(h.begin(), h.end(), out.begin());
}

// Only the format fields of `record` matter, since WriteWavHeader writes the rest itself. One
// 16-bit channel gives a block of 2 bytes and, at 8000 samples per second, 16000 bytes per second.
std::vector<std::uint8_t> MakePromptWav(Bytes audio) {
    constexpr std::uint16_t kPcm = 1;
    constexpr std::uint16_t kBlockAlign = kPromptChannels * kPromptBitsPerSample / 8;
    constexpr std::uint32_t kByteRate = kPromptSampleRate * kBlockAlign;
    std::vector<std::uint8_t> record(wav::kHeader44, 0);
    PutU16LE(record, wav::kFormatTagAt, kPcm);
    PutU16LE(record, wav::kChannelsAt, kPromptChannels);
    PutU32LE(record, wav::kSampleRateAt, kPromptSampleRate);
    PutU32LE(record, wav::kByteRateAt, kByteRate);
    PutU16LE(record, wav::kBlockAlignAt, kBlockAlign);
    PutU16LE(record, wav::kBitsAt, kPromptBitsPerSample);
    const auto size = static_cast<std::uint32_t>(audio.size());
    // 1000 bytes of audio give a data size of 1000, a RIFF size of 1036 (the 44-byte header less
    // its first 8 bytes, plus the audio) and a file of 1044 bytes.
    std::vector<std::uint8_t> file(wav::kHeader44 + audio.size());
    WriteWavHeader(std::span<std::uint8_t, wav::kHeader44>(file.data(), wav::kHeader44), record,
                   size + 36, size);
    std::copy(audio.begin(), audio.end(), file.begin() + wav::kHeader44);
    return file;
}

}  // namespace parlo
