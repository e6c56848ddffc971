// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading WAV prompt files: the header probe, the chunk walk that finds the
// format and the audio ("data" chunk), and the canonical 44-byte header.
//
// A prompt's audio is the content of its "data" chunk and nothing else: the
// header, LIST and other chunks before or after it are never audio. For a
// canonical file (format chunk of 16 bytes, "data" at 36, nothing after the
// audio) that is everything from byte 44 to the end of the file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "base/problem.h"
#include "project/prompt_header.h"

namespace parlo {

// Chunk headers are looked for in this many bytes at the start of a file;
// "data" must begin within them.
namespace wav {
inline constexpr std::size_t kWalkWindow = 64 * 1024;
}  // namespace wav

enum class WavLayout { kHeader44, kHeader58 };

// The header probe: the 44-byte layout when the format chunk size (byte 16)
// is 16, else the 58-byte layout. `head` holds at least the first 20 bytes.
WavLayout ProbeWavLayout(std::span<const std::uint8_t> head);

struct WavFormat {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t byteRate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    bool operator==(const WavFormat&) const = default;
};

struct WavInfo {
    std::vector<std::uint8_t> header;  // header record: the first 44 or 58 bytes
    WavFormat format;                  // from the "fmt " chunk (header bytes 20-35 without one)
    std::uint64_t audioOffset = 0;     // first byte of the "data" chunk's content
    std::uint64_t audioSize = 0;       // its size, cut at the end of the file
};

// The chunk walk over the first bytes of a file (`head`, up to kWalkWindow)
// whose full length is `fileSize`. `headerLength` (44 or 58) is the least the
// file must hold and the size of the header record. Refused (nothing) when
// the file is too short, lacks "RIFF"/"WAVE", has a format chunk shorter than
// 16 bytes, or no "data" chunk begins before the end of the RIFF chunk.
std::optional<WavInfo> WalkWavChunks(std::span<const std::uint8_t> head, std::uint64_t fileSize,
                                     std::size_t headerLength);

// The checks of a prompt file in the 44-byte and the 58-byte layout: the
// file's chunks, or the file with language text 8463 and the system's reason
// when it cannot be opened or read, or with "Not standard wave file" when
// it is refused.
Outcome<WavInfo> ParseWav44(const std::filesystem::path& file);
Outcome<WavInfo> ParseWav58(const std::filesystem::path& file);
// Probes the layout and runs the matching check.
Outcome<WavInfo> ParseWavFile(const std::filesystem::path& file);
// The same on a file already open; the problem names no file.
Outcome<WavInfo> ParseWavFile(const InputFile& in);
// The same on the first wav::kWalkWindow bytes of a file of `fileSize`
// bytes (all of it when it is shorter), read already.
Outcome<WavInfo> ParseWavHead(std::span<const std::uint8_t> head, std::uint64_t fileSize);

// Writes the canonical 44-byte header into out[0..44): "RIFF", the RIFF size,
// "WAVEfmt ", 16, the format fields (bytes 20-35) of the header record (44 or
// 58 bytes), "data", the data size.
void WriteWavHeader(std::span<std::uint8_t, wav::kHeader44> out,
                    std::span<const std::uint8_t> headerRecord, std::uint32_t riffSize,
                    std::uint32_t dataSize);

// A whole prompt file for audio in the package's format: 8000 samples per
// second, 16 bits, one channel.
std::vector<std::uint8_t> MakePromptWav(std::span<const std::uint8_t> audio);

}  // namespace parlo
