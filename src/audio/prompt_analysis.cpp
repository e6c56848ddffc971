// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/prompt_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "audio/voice_package.h"
#include "audio/wav.h"
#include "i18n/text_numbers.h"
#include "project/prompt_header.h"

namespace parlo {
namespace {

constexpr double kFullScale = 32768.0;
constexpr std::int32_t kFullScaleMagnitude = 32767;  // both 32767 and -32768 count
constexpr std::size_t kReadBlock = 64 * 1024;

// The largest magnitude that still counts as silence.
std::int32_t SilenceMagnitude() {
    return static_cast<std::int32_t>(kFullScale * std::pow(10.0, kSilenceLevelDbfs / 20.0));
}

std::uint64_t SamplesPerPeak(std::uint64_t totalFrames) {
    return std::max<std::uint64_t>(1, (totalFrames + kMaxSummaryPeaks - 1) / kMaxSummaryPeaks);
}

double Seconds(std::uint64_t samples, std::uint32_t rate) {
    return rate == 0 ? 0.0 : static_cast<double>(samples) / rate;
}

}  // namespace

double SampleDbfs(double magnitude) {
    return magnitude <= 0.0 ? kSilentDbfs : 20.0 * std::log10(magnitude / kFullScale);
}

double PromptAnalysis::DurationSeconds() const {
    return Seconds(samples, sampleRate);
}
double PromptAnalysis::LeadingSilenceSeconds() const {
    return Seconds(leadingSilentSamples, sampleRate);
}
double PromptAnalysis::TrailingSilenceSeconds() const {
    return Seconds(trailingSilentSamples, sampleRate);
}

std::vector<PromptWarning> PromptAnalysis::Warnings() const {
    std::vector<PromptWarning> warnings;
    if (clippedSamples > 0) warnings.push_back(PromptWarning::kClipped);
    if (peakDbfs < kNearSilentPeakDbfs) warnings.push_back(PromptWarning::kNearSilent);
    if (LeadingSilenceSeconds() > kLongSilenceSeconds)
        warnings.push_back(PromptWarning::kLongLeadingSilence);
    if (TrailingSilenceSeconds() > kLongSilenceSeconds)
        warnings.push_back(PromptWarning::kLongTrailingSilence);
    if (std::fabs(dcOffset) > kStrongDcOffset) warnings.push_back(PromptWarning::kDcOffset);
    if (samples * 2 > package::kMaxPackageSize) warnings.push_back(PromptWarning::kTooLong);
    return warnings;
}

namespace {

// Samples are measured in groups of this many: a loop whose trip count the
// compiler knows is one it turns into vector code at the build's
// optimisation level, with no scalar remainder inside the group.
constexpr std::size_t kGroup = 16;

// Reads sample i of the first channel from frames kStride bytes apart
// (little-endian, as the host). Two-channel frames are read whole and cut
// to their first sample, which keeps the loads contiguous.
template <std::size_t kStride>
struct FirstChannel {
    std::int16_t operator()(const std::uint8_t* first, std::size_t i) const {
        if constexpr (kStride == 4) {
            std::uint32_t frame;
            std::memcpy(&frame, first + i * kStride, sizeof frame);
            return static_cast<std::int16_t>(frame);
        } else {
            std::int16_t value;
            std::memcpy(&value, first + i * kStride, sizeof value);
            return value;
        }
    }
};

// Frames of any other size, read one sample at a time.
struct FirstChannelOfWideFrames {
    std::size_t stride;
    std::int16_t operator()(const std::uint8_t* first, std::size_t i) const {
        std::int16_t value;
        std::memcpy(&value, first + i * stride, sizeof value);
        return value;
    }
};

// Sum, sum of squares and extremes of a run of samples.
struct RunStats {
    std::int64_t sum = 0;
    std::uint64_t squares = 0;
    std::int16_t low = std::numeric_limits<std::int16_t>::max();
    std::int16_t high = std::numeric_limits<std::int16_t>::min();

    void Add(std::int16_t value) {
        const std::int32_t v = value;
        sum += v;
        squares += static_cast<std::uint32_t>(v * v);
        low = std::min(low, value);
        high = std::max(high, value);
    }
    std::int32_t Peak() const {
        return std::max<std::int32_t>(high, -static_cast<std::int32_t>(low));
    }
};

// One pass over `count` samples: their sums and extremes, and with
// kEverySample each sample as its own summary peak at `peaks`. The group is
// copied out first so that the loops over it touch nothing the compiler
// must assume they share with the peaks they store.
template <bool kEverySample, typename Reader>
RunStats MeasureRun(const std::uint8_t* first, std::size_t count, Reader read,
                    WaveformPeak* peaks) {
    RunStats stats;
    std::size_t i = 0;
    for (; i + kGroup <= count; i += kGroup) {
        std::int16_t group[kGroup];
        for (std::size_t k = 0; k < kGroup; ++k) group[k] = read(first, i + k);
        std::int64_t sum = 0;
        std::uint64_t squares = 0;
        std::int16_t low = stats.low;
        std::int16_t high = stats.high;
        for (std::size_t k = 0; k < kGroup; ++k) {
            const std::int32_t v = group[k];
            sum += v;
            squares += static_cast<std::uint32_t>(v * v);
            low = std::min(low, group[k]);
            high = std::max(high, group[k]);
        }
        stats.sum += sum;
        stats.squares += squares;
        stats.low = low;
        stats.high = high;
        if constexpr (kEverySample)
            for (std::size_t k = 0; k < kGroup; ++k) peaks[i + k] = {group[k], group[k]};
    }
    for (; i < count; ++i) {
        const std::int16_t value = read(first, i);
        stats.Add(value);
        if constexpr (kEverySample) peaks[i] = {value, value};
    }
    return stats;
}

}  // namespace

PromptAnalyzer::PromptAnalyzer(std::uint32_t sampleRate, std::uint16_t channels,
                               std::uint64_t totalFrames)
    : m_channels(std::max<std::uint16_t>(channels, 1)), m_silenceMagnitude(SilenceMagnitude()) {
    m_result.sampleRate = sampleRate;
    m_result.samplesPerPeak = SamplesPerPeak(totalFrames);
    // Sized once for every peak the prompt will have; Finish cuts it to
    // the peaks filled.
    const std::uint64_t peaks =
        (totalFrames + m_result.samplesPerPeak - 1) / m_result.samplesPerPeak;
    m_result.summary.resize(
        static_cast<std::size_t>(std::min<std::uint64_t>(peaks, kMaxSummaryPeaks)));
}

void PromptAnalyzer::Frames(const std::uint8_t* first, std::size_t count) {
    switch (m_channels) {
        case 1:
            return Samples<2>(first, count);
        case 2:
            return Samples<4>(first, count);
        default:
            return Samples<0>(first, count);
    }
}

template <std::size_t kStride>
void PromptAnalyzer::Samples(const std::uint8_t* first, std::size_t count) {
    const std::size_t stride = kStride != 0 ? kStride : 2U * m_channels;
    PromptAnalysis& r = m_result;
    if (r.samplesPerPeak == 1) {
        // Every sample is a peak of its own: the whole block is one stretch.
        if (r.summary.size() < m_peaks + count) r.summary.resize(m_peaks + count);
        Stretch<kStride, true>(first, count);
        return;
    }
    // Stretches end where a peak of the summary is complete.
    for (std::size_t i = 0; i < count;) {
        const auto n = static_cast<std::size_t>(
            std::min<std::uint64_t>(count - i, r.samplesPerPeak - m_inCurrent));
        Stretch<kStride, false>(first + i * stride, n);
        i += n;
    }
}

template <std::size_t kStride, bool kEverySample>
void PromptAnalyzer::Stretch(const std::uint8_t* first, std::size_t count) {
    if (count == 0) return;
    const std::size_t stride = kStride != 0 ? kStride : 2U * m_channels;
    PromptAnalysis& r = m_result;
    WaveformPeak* peaks = kEverySample ? r.summary.data() + m_peaks : nullptr;
    RunStats s;
    if constexpr (kStride != 0) {
        s = MeasureRun<kEverySample>(first, count, FirstChannel<kStride>{}, peaks);
    } else {
        s = MeasureRun<kEverySample>(first, count, FirstChannelOfWideFrames{stride}, peaks);
    }
    m_sum += s.sum;
    m_sumOfSquares += s.squares;
    const std::int32_t peak = s.Peak();
    m_peak = std::max(m_peak, peak);

    // Clipping and the loud ends look at the samples again, only in
    // stretches that reach those levels; the last loud sample is looked for
    // from the end, where it usually is.
    if (peak >= kFullScaleMagnitude) {
        CountClipping(first, count, stride);
    } else {
        m_fullScaleRun = 0;
    }
    if (peak > m_silenceMagnitude) FindLoudSamples(first, count, stride, r.samples);
    r.samples += count;

    if constexpr (kEverySample) {
        m_peaks += count;
    } else {
        const WaveformPeak stretch{s.low, s.high};
        m_current = m_inCurrent == 0 ? stretch
                                     : WaveformPeak{std::min(m_current.min, stretch.min),
                                                    std::max(m_current.max, stretch.max)};
        m_inCurrent += count;
        if (m_inCurrent == r.samplesPerPeak) CompletePeak();
    }
}

// Stores the peak of the stretches so far; past the peaks the summary was
// sized for (more audio came than announced), it grows.
void PromptAnalyzer::CompletePeak() {
    std::vector<WaveformPeak>& summary = m_result.summary;
    if (m_peaks < summary.size()) {
        summary[m_peaks] = m_current;
    } else {
        summary.push_back(m_current);
    }
    ++m_peaks;
    m_inCurrent = 0;
}

// Runs of full-scale samples, which may go on from the stretch before.
void PromptAnalyzer::CountClipping(const std::uint8_t* first, std::size_t count,
                                   std::size_t stride) {
    PromptAnalysis& r = m_result;
    const FirstChannelOfWideFrames at{stride};
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t value = at(first, i);
        if (value >= kFullScaleMagnitude || value <= -kFullScaleMagnitude) {
            if (++m_fullScaleRun == kClipRunSamples) r.clippedSamples += kClipRunSamples;
            if (m_fullScaleRun > kClipRunSamples) ++r.clippedSamples;
        } else {
            m_fullScaleRun = 0;
        }
    }
}

// The first sample above silence, once, and the last one of a stretch that
// holds one; `start` is the index of the stretch's first sample.
void PromptAnalyzer::FindLoudSamples(const std::uint8_t* first, std::size_t count,
                                     std::size_t stride, std::uint64_t start) {
    const FirstChannelOfWideFrames at{stride};
    const auto loud = [&](std::size_t i) {
        const std::int32_t value = at(first, i);
        return value > m_silenceMagnitude || value < -m_silenceMagnitude;
    };
    if (m_firstLoud == kNone) {
        for (std::size_t i = 0; i < count; ++i) {
            if (loud(i)) {
                m_firstLoud = start + i;
                break;
            }
        }
    }
    for (std::size_t i = count; i-- > 0;) {
        if (loud(i)) {
            m_lastLoud = start + i;
            break;
        }
    }
}

void PromptAnalyzer::Feed(std::span<const std::uint8_t> bytes) {
    const std::size_t frameBytes = 2U * m_channels;
    std::size_t at = 0;
    // Byte by byte until a frame begins, then whole frames, then the rest.
    for (; at < bytes.size() && m_frameByte != 0; ++at) {
        if (m_frameByte == 1) {
            const std::uint8_t sample[2] = {m_lowByte, bytes[at]};
            Samples<2>(sample, 1);
        }
        if (++m_frameByte == frameBytes) m_frameByte = 0;
    }
    const std::size_t frames = (bytes.size() - at) / frameBytes;
    Frames(bytes.data() + at, frames);
    at += frames * frameBytes;
    for (; at < bytes.size(); ++at) {
        if (m_frameByte == 0) m_lowByte = bytes[at];
        if (m_frameByte == 1) {
            const std::uint8_t sample[2] = {m_lowByte, bytes[at]};
            Samples<2>(sample, 1);
        }
        if (++m_frameByte == frameBytes) m_frameByte = 0;
    }
}

PromptAnalysis PromptAnalyzer::Finish() {
    PromptAnalysis& r = m_result;
    if (m_inCurrent > 0) CompletePeak();
    r.summary.resize(m_peaks);
    if (r.samples > 0) {
        const double n = static_cast<double>(r.samples);
        r.peakDbfs = SampleDbfs(m_peak);
        r.rmsDbfs = SampleDbfs(std::sqrt(static_cast<double>(m_sumOfSquares) / n));
        r.dcOffset = static_cast<double>(m_sum) / n / kFullScale;
    }
    if (m_firstLoud == kNone) {
        r.leadingSilentSamples = r.trailingSilentSamples = r.samples;
    } else {
        r.leadingSilentSamples = m_firstLoud;
        r.trailingSilentSamples = r.samples - 1 - m_lastLoud;
    }
    return std::move(r);
}

PromptAnalysis AnalyzePackagePrompt(std::span<const std::uint8_t> audio) {
    PromptAnalyzer analyzer(kPromptSampleRate, kPromptChannels, audio.size() / 2);
    analyzer.Feed(audio);
    return analyzer.Finish();
}

Outcome<PromptAnalysis> AnalyzePromptFile(const std::filesystem::path& file) {
    const std::string path = file.string();
    Outcome<InputFile> in = InputFile::Open(file);
    if (!in) return Problem::Text(kTextReadFailed, path, in.problem().detail);
    // The chunk walk's window usually holds the whole prompt: it is read once.
    auto head = in->ReadAt(0, wav::kWalkWindow);
    if (!head) return Problem::Text(kTextReadFailed, path, head.problem().detail);
    const std::size_t headerLength =
        head->size() >= wav::kHeader44 && ProbeWavLayout(*head) == WavLayout::kHeader58
            ? wav::kHeader58
            : wav::kHeader44;
    const std::optional<WavInfo> info = WalkWavChunks(*head, in->size(), headerLength);
    if (!info) return Problem::Fixed(kTextNotStandardWav, path);
    const WavFormat& format = info->format;
    if (format.bitsPerSample != kPromptBitsPerSample || format.channels < 1 ||
        format.channels > 2) {
        return Problem::Text(kTextNotMeasurable, path);
    }
    PromptAnalyzer analyzer(format.sampleRate, format.channels,
                            info->audioSize / (2ULL * format.channels));
    const std::uint64_t end = info->audioOffset + info->audioSize;
    std::uint64_t at = info->audioOffset;
    if (at < head->size()) {
        const auto inHead = static_cast<std::size_t>(std::min<std::uint64_t>(end, head->size()));
        analyzer.Feed(std::span(*head).subspan(static_cast<std::size_t>(at), inHead - at));
        at = inHead;
    }
    while (at < end) {
        const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(kReadBlock, end - at));
        auto block = in->ReadAt(at, length);
        if (!block) return Problem::Text(kTextReadFailed, path, block.problem().detail);
        if (block->empty()) break;  // the file shrank while it was read
        analyzer.Feed(*block);
        at += block->size();
    }
    return analyzer.Finish();
}

int WarningText(PromptWarning warning) {
    switch (warning) {
        case PromptWarning::kClipped:
            return kTextWarnClipped;
        case PromptWarning::kNearSilent:
            return kTextWarnNearSilent;
        case PromptWarning::kLongLeadingSilence:
            return kTextWarnLeadingSilence;
        case PromptWarning::kLongTrailingSilence:
            return kTextWarnTrailingSilence;
        case PromptWarning::kDcOffset:
            return kTextWarnDcOffset;
        case PromptWarning::kTooLong:
            break;
    }
    return kTextWarnTooLong;
}

const char* WarningName(PromptWarning warning) {
    switch (warning) {
        case PromptWarning::kClipped:
            return "clipped";
        case PromptWarning::kNearSilent:
            return "near-silent";
        case PromptWarning::kLongLeadingSilence:
            return "leading-silence";
        case PromptWarning::kLongTrailingSilence:
            return "trailing-silence";
        case PromptWarning::kDcOffset:
            return "dc-offset";
        case PromptWarning::kTooLong:
            break;
    }
    return "too-long";
}

std::vector<Problem> PackageWarnings(std::span<const std::uint8_t> image,
                                     const VoiceProject& project) {
    std::vector<Problem> warnings;
    const Outcome<PackageTables> tables = ParseVoicePackage(image);
    if (!tables) return warnings;
    const std::size_t languages = std::min<std::size_t>(
        tables->languages.size(), static_cast<std::size_t>(project.m_nLangCount));
    for (std::size_t i = 0; i < languages; ++i) {
        for (int p = 0; p < kPromptCount; ++p) {
            const PackagePrompt& prompt = tables->languages[i].prompts[p];
            const PromptAnalysis a =
                AnalyzePackagePrompt(image.subspan(prompt.offset, prompt.size));
            for (PromptWarning w : a.Warnings())
                warnings.push_back(
                    Problem::Text(WarningText(w), project.m_langSlots[i].arrWavPath[p]));
        }
    }
    return warnings;
}

std::vector<WaveformPeak> WaveformColumns(const PromptAnalysis& analysis, std::size_t width) {
    const std::vector<WaveformPeak>& peaks = analysis.summary;
    std::vector<WaveformPeak> columns;
    if (width == 0 || peaks.empty()) return columns;
    columns.reserve(width);
    for (std::size_t c = 0; c < width; ++c) {
        // Peaks [first, last) belong to column c; at least the nearest one.
        const std::size_t first = c * peaks.size() / width;
        const std::size_t last = std::max(first + 1, (c + 1) * peaks.size() / width);
        WaveformPeak column = peaks[first];
        for (std::size_t p = first + 1; p < last && p < peaks.size(); ++p) {
            column.min = std::min(column.min, peaks[p].min);
            column.max = std::max(column.max, peaks[p].max);
        }
        columns.push_back(column);
    }
    return columns;
}

}  // namespace parlo
