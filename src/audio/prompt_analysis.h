// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a prompt sounds like, measured in one pass over its samples: length,
// peak and RMS level, clipping, silence at either end, DC offset, and a
// summary of its peaks from which a waveform of any width is drawn. Works on
// a prompt file (its "data" chunk, read in blocks) and on a prompt's bytes
// inside a package or flash image.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <span>
#include <vector>

#include "base/file_io.h"
#include "base/problem.h"
#include "project/voice_project.h"

namespace parlo {

// The thresholds of the warnings.
// Clipped: this many samples in a row at full scale (a single full-scale
// sample is a loud peak, a run of them a flattened wave).
inline constexpr int kClipRunSamples = 3;
// Near silent: the loudest sample stays below this level.
inline constexpr double kNearSilentPeakDbfs = -40.0;
// Leading and trailing silence: samples quieter than this level...
inline constexpr double kSilenceLevelDbfs = -50.0;
// ...for longer than this at the start or the end.
inline constexpr double kLongSilenceSeconds = 0.5;
// Strong DC offset: the mean of the samples lies further from zero than this
// share of full scale (about -26 dBFS).
inline constexpr double kStrongDcOffset = 0.05;

// The level of a silent prompt (no sample other than zero).
inline constexpr double kSilentDbfs = -std::numeric_limits<double>::infinity();

enum class PromptWarning {
    kClipped,
    kNearSilent,
    kLongLeadingSilence,
    kLongTrailingSilence,
    kDcOffset,
    kTooLong,  // more audio than a whole package can hold
};

// The lowest and highest sample of a stretch of the prompt.
struct WaveformPeak {
    std::int16_t min = 0;
    std::int16_t max = 0;
    bool operator==(const WaveformPeak&) const = default;
};

struct PromptAnalysis {
    std::uint32_t sampleRate = 0;
    std::uint64_t samples = 0;
    double peakDbfs = kSilentDbfs;
    double rmsDbfs = kSilentDbfs;
    std::uint64_t clippedSamples = 0;  // full-scale samples in runs of kClipRunSamples or more
    std::uint64_t leadingSilentSamples = 0;
    std::uint64_t trailingSilentSamples = 0;
    double dcOffset = 0.0;  // mean sample as a share of full scale, signed
    // Peaks of consecutive stretches of samplesPerPeak samples each (the last
    // one may be shorter); at most kMaxSummaryPeaks of them.
    std::vector<WaveformPeak> summary;
    std::uint64_t samplesPerPeak = 1;

    double DurationSeconds() const;
    double LeadingSilenceSeconds() const;
    double TrailingSilenceSeconds() const;
    std::vector<PromptWarning> Warnings() const;
};

inline constexpr std::size_t kMaxSummaryPeaks = 4096;

// Measures a prompt as it arrives, block by block: 16-bit little-endian
// samples of `channels` interleaved channels, of which the first is measured
// (the one a package keeps). `totalFrames` sizes the peak summary.
class PromptAnalyzer {
public:
    PromptAnalyzer(std::uint32_t sampleRate, std::uint16_t channels, std::uint64_t totalFrames);

    // Bytes of the audio in order; a sample split across two calls is joined.
    void Feed(std::span<const std::uint8_t> bytes);
    PromptAnalysis Finish();

private:
    // Measures `count` whole frames.
    void Frames(const std::uint8_t* first, std::size_t count);
    // Measures `count` first-channel samples, `kStride` bytes apart (0: the
    // size of a frame, read one sample at a time).
    template <std::size_t kStride>
    void Samples(const std::uint8_t* first, std::size_t count);
    // One stretch of samples within a peak of the summary, or, with
    // kEverySample, samples that are each a peak of their own.
    template <std::size_t kStride, bool kEverySample>
    void Stretch(const std::uint8_t* first, std::size_t count);
    void FindLoudSamples(const std::uint8_t* first, std::size_t count, std::size_t stride,
                         std::uint64_t start);
    void CountClipping(const std::uint8_t* first, std::size_t count, std::size_t stride);
    void CompletePeak();

    PromptAnalysis m_result;
    std::uint16_t m_channels;
    std::int32_t m_silenceMagnitude;  // the largest magnitude that counts as silence
    std::uint64_t m_frameByte = 0;    // position of the next byte within its frame
    std::uint8_t m_lowByte = 0;       // first byte of a first-channel sample
    std::int64_t m_sum = 0;
    std::uint64_t m_sumOfSquares = 0;
    std::int32_t m_peak = 0;
    int m_fullScaleRun = 0;
    std::uint64_t m_firstLoud = kNone;  // index of the first sample above silence
    std::uint64_t m_lastLoud = kNone;   // ... and of the last one
    WaveformPeak m_current;
    std::uint64_t m_inCurrent = 0;
    std::size_t m_peaks = 0;  // peaks of the summary filled so far

    static constexpr std::uint64_t kNone = ~std::uint64_t{0};
};

// A prompt's audio in the package's own format (8000 Hz, 16-bit, one channel).
PromptAnalysis AnalyzePackagePrompt(std::span<const std::uint8_t> audio);

// A prompt file: its "data" chunk, read in blocks. Problems: the path with
// language text 8463 (cannot be read), "Not standard wave file", or 8590 (not
// 16-bit audio of one or two channels, which cannot be measured).
Outcome<PromptAnalysis> AnalyzePromptFile(const std::filesystem::path& file);

// The summary spread over `width` columns: each column the lowest and
// highest sample of the samples it covers; a column between two peaks of a
// short prompt repeats the nearer one. Empty for a width of 0 or no samples.
std::vector<WaveformPeak> WaveformColumns(const PromptAnalysis& analysis, std::size_t width);

// dBFS of a sample magnitude (0..32768); kSilentDbfs for 0.
double SampleDbfs(double magnitude);

// The language text of a warning (shown after the prompt's path).
int WarningText(PromptWarning warning);

// A short name of a warning for machine-readable output ("clipped", ...).
const char* WarningName(PromptWarning warning);

// The warnings of every prompt of a package built from `project`, measured
// in the package itself, each naming the prompt's file. Nothing when the
// image holds no readable package.
std::vector<Problem> PackageWarnings(std::span<const std::uint8_t> image,
                                     const VoiceProject& project);

}  // namespace parlo
