// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns audio a user already has (WAV of any rate, width and channel count,
// FLAC, Ogg and whatever else the decoder knows) into prompt files in the
// radio's format: 8000 Hz, 16-bit, one channel, canonical 44-byte header.
// Decoding is done by libsndfile, resampling by libsoxr.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "audio/voice_package.h"
#include "base/problem.h"
#include "project/prompt_header.h"

namespace parlo {

// Prompt numbers run from 1 to 16, so a numbered set has at most 16 files.
inline constexpr std::size_t kMaxPreparedFiles = 16;
// A package holds at most 512 KiB of audio; a longer prompt could never be
// converted, and the limit also bounds the memory a hostile file can claim.
inline constexpr std::size_t kMaxPromptSamples =
    package::kMaxPackageSize / (kPromptBitsPerSample / 8);
// Peak level of --normalize: -1 dBFS leaves headroom for the radio's codec.
inline constexpr double kNormalizePeak = 0.8912509381337456;

struct PrepareOptions {
    bool normalize = false;  // scale each file so its peak reaches kNormalizePeak
    // Replace files in the folder that hold other bytes. Without it such
    // files stop the run before anything is written, and are listed.
    bool replace = false;
};

// Decoded, mixed to one channel and resampled: the samples of one prompt.
struct DecodedPrompt {
    std::vector<std::int16_t> samples;
    std::optional<Problem> problem;  // the path, a language text, the decoder's reason
};

DecodedPrompt DecodeToPrompt(const std::filesystem::path& input, const PrepareOptions& options);

// Samples already in memory (16-bit, one channel, `rate` per second) made a
// prompt the way a decoded file is: resampled to 8000 Hz and, when asked,
// normalised. `source` stands where a file's path would in the problems.
DecodedPrompt SamplesToPrompt(std::span<const std::int16_t> samples, double rate,
                              const PrepareOptions& options, const std::string& source);

// Where the prompt files go: one input keeps its own name with ".wav" (so
// "3.flac" becomes "3.wav"); a list is numbered 1.wav, 2.wav, ... in the
// order given.
std::vector<std::filesystem::path> PreparedFileNames(
    const std::vector<std::filesystem::path>& inputs, const std::filesystem::path& outFolder);

struct PreparedFile {
    std::filesystem::path input;
    std::filesystem::path output;
    std::size_t samples = 0;  // length at 8000 Hz
    std::optional<Problem> problem;
};

// The outcome of a run. Files are written only when every input decoded, so
// a bad file never leaves a half-numbered set behind.
struct PrepareReport {
    std::optional<Problem> problem;  // a problem of the run as a whole
    std::vector<PreparedFile> files;
    bool written = false;  // every output file is in place
    // Files of the folder that hold other bytes and were not replaced (the
    // problem is then the folder with language text 8572); nothing was written.
    std::vector<std::filesystem::path> inTheWay;
    // After a failed write: what the run created or replaced and could not
    // take back. Empty means nothing was written.
    std::vector<std::filesystem::path> leftBehind;

    bool ok() const { return written; }
};

// Called after each input is decoded (done of total).
using PrepareProgress = std::function<void(std::size_t done, std::size_t total)>;

// The whole job for the command line and the window: decode every input,
// then write the prompt files into outFolder (created when missing) as one
// batch: none of them is named before all are written, and a failure removes
// what the run created. A symbolic link in the way is refused, not followed;
// files holding other bytes are replaced only with `options.replace`.
PrepareReport PrepareAudioFiles(const std::vector<std::filesystem::path>& inputs,
                                const std::filesystem::path& outFolder,
                                const PrepareOptions& options,
                                const PrepareProgress& progress = {});

// The second half of that job for prompts made some other way: `files`
// names each output (and its input, which is never written over, when it
// has one) and `prompts` holds their samples, in the same order.
PrepareReport WritePreparedPrompts(std::vector<PreparedFile> files,
                                   const std::vector<std::vector<std::int16_t>>& prompts,
                                   const std::filesystem::path& outFolder, bool replace);

}  // namespace parlo
