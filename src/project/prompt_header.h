// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The header of a prompt file: the byte offsets of the canonical WAV header
// (the one home of that layout), the radio's prompt format, and the header
// test a file must pass to be assigned to a prompt or to come back with a
// project file.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "base/problem.h"

#include "base/file_io.h"

namespace parlo {

// The radio plays prompts of 8000 samples per second, 16 bits, one channel.
inline constexpr std::uint32_t kPromptSampleRate = 8000;
inline constexpr std::uint16_t kPromptBitsPerSample = 16;
inline constexpr std::uint16_t kPromptChannels = 1;

// Byte offsets of the canonical header; the fields up to 36 are the same in
// the 58-byte layout (format chunk of 18 bytes with a 12-byte chunk before
// "data").
namespace wav {
inline constexpr std::size_t kRiffIdAt = 0;
inline constexpr std::size_t kRiffSizeAt = 4;
inline constexpr std::size_t kWaveIdAt = 8;
inline constexpr std::size_t kFirstChunkAt = 12;
inline constexpr std::size_t kFmtSizeAt = 16;
inline constexpr std::size_t kFormatTagAt = 20;
inline constexpr std::size_t kChannelsAt = 22;
inline constexpr std::size_t kSampleRateAt = 24;
inline constexpr std::size_t kByteRateAt = 28;
inline constexpr std::size_t kBlockAlignAt = 32;
inline constexpr std::size_t kBitsAt = 34;
inline constexpr std::size_t kDataIdAt = 36;
inline constexpr std::size_t kDataSizeAt = 40;
inline constexpr std::size_t kHeader44 = 44;
inline constexpr std::size_t kHeader58 = 58;
inline constexpr std::size_t kChunkHeaderSize = 8;
inline constexpr std::size_t kFmtFieldsSize = 16;  // format tag .. bits per sample
inline constexpr std::size_t kCanonicalFmtSize = 16;
}  // namespace wav

// What the first bytes of a file say it is. Only the fields of a plain WAV
// file (its format chunk first) describe its audio.
enum class PromptLayout {
    kPlainWav,     // "RIFF", "WAVE" and the format chunk at byte 12
    kFormatLater,  // a WAV file with another chunk before its format chunk
    kNotWav,       // no "RIFF" ... "WAVE" at the start
};

// Whether the bytes start as a WAV file does: "RIFF", its size, "WAVE".
bool HasWavSignature(std::span<const std::uint8_t> head);

struct PromptHeaderFields {
    std::uint32_t sampleRate = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t channels = 0;
    PromptLayout layout = PromptLayout::kPlainWav;
};

// Reads the channel count, the sample rate and the bits per sample at their
// offsets, and what the file's first bytes say it is; nothing when the file
// cannot be opened or is too short to hold them (such a file is refused like
// a wrong header).
std::optional<PromptHeaderFields> ReadPromptHeaderFields(const std::filesystem::path& file);
// The same for a file already open.
std::optional<PromptHeaderFields> ReadPromptHeaderFields(const InputFile& file);

// Assignment with "..." or "Add Files": 8000 samples per second and 16 bits.
bool PassesAssignmentCheck(const PromptHeaderFields& fields);

// A prompt file that is not 8000 Hz, 16-bit: its path and language text
// 8540 with what it is: "16000 Hz, 16-bit, mono" for a plain WAV file, "not
// a WAV file" (8541) when there are no fields or no WAV header, language
// text 8652 for a WAV file whose format chunk does not come first (its
// fields at the fixed offsets are no format at all). It points to where
// prompt files are made.
Problem PromptFormatProblem(const std::string& path,
                            const std::optional<PromptHeaderFields>& fields);

}  // namespace parlo
