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

PromptAnalyzer::PromptAnalyzer(std::uint32_t sampleRate, std::uint16_t channels,
                               std::uint64_t totalFrames)
    : m_channels(std::max<std::uint16_t>(channels, 1)), m_silenceMagnitude(SilenceMagnitude()) {
    m_result.sampleRate = sampleRate;
    m_result.samplesPerPeak = SamplesPerPeak(totalFrames);
    m_result.summary.reserve(
        static_cast<std::size_t>(std::min<std::uint64_t>(totalFrames, kMaxSummaryPeaks)));
}

void PromptAnalyzer::Samples(const std::uint8_t* first, std::size_t count, std::size_t stride) {
    if (count == 0) return;
    const auto at = [first, stride](std::size_t i) {
        std::int16_t value;  // little-endian, as the host
        std::memcpy(&value, first + i * stride, sizeof value);
        return value;
    };
    PromptAnalysis& r = m_result;
    const std::uint64_t start = r.samples;

    // Sums and extremes in one simple loop the compiler can vectorise.
    std::int64_t sum = 0;
    std::uint64_t squares = 0;
    std::int16_t low = std::numeric_limits<std::int16_t>::max();
    std::int16_t high = std::numeric_limits<std::int16_t>::min();
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t value = at(i);
        sum += value;
        squares += static_cast<std::uint64_t>(value * value);
        low = std::min<std::int16_t>(low, static_cast<std::int16_t>(value));
        high = std::max<std::int16_t>(high, static_cast<std::int16_t>(value));
    }
    m_sum += sum;
    m_sumOfSquares += squares;
    const std::int32_t blockPeak = std::max<std::int32_t>(high, -static_cast<std::int32_t>(low));
    m_peak = std::max(m_peak, blockPeak);

    // Runs of full-scale samples, looked for only where the block reaches it.
    if (blockPeak >= kFullScaleMagnitude) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::int32_t value = at(i);
            if (value >= kFullScaleMagnitude || value <= -kFullScaleMagnitude) {
                if (++m_fullScaleRun == kClipRunSamples) r.clippedSamples += kClipRunSamples;
                if (m_fullScaleRun > kClipRunSamples) ++r.clippedSamples;
            } else {
                m_fullScaleRun = 0;
            }
        }
    } else {
        m_fullScaleRun = 0;
    }

    // Silence at the ends: the first sample above it, and the last one.
    const auto loud = [&](std::size_t i) {
        const std::int32_t value = at(i);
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
    r.samples += count;

    // The summary: the lowest and highest sample of each stretch.
    if (r.samplesPerPeak == 1) {
        const std::size_t old = r.summary.size();
        r.summary.resize(old + count);
        for (std::size_t i = 0; i < count; ++i) r.summary[old + i] = {at(i), at(i)};
        return;
    }
    for (std::size_t i = 0; i < count;) {
        const auto n = static_cast<std::size_t>(
            std::min<std::uint64_t>(count - i, r.samplesPerPeak - m_inCurrent));
        WaveformPeak stretch = m_inCurrent == 0 ? WaveformPeak{at(i), at(i)} : m_current;
        for (const std::size_t end = i + n; i < end; ++i) {
            stretch.min = std::min(stretch.min, at(i));
            stretch.max = std::max(stretch.max, at(i));
        }
        m_current = stretch;
        m_inCurrent += n;
        if (m_inCurrent == r.samplesPerPeak) {
            r.summary.push_back(m_current);
            m_inCurrent = 0;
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
            Samples(sample, 1, frameBytes);
        }
        if (++m_frameByte == frameBytes) m_frameByte = 0;
    }
    const std::size_t frames = (bytes.size() - at) / frameBytes;
    Samples(bytes.data() + at, frames, frameBytes);
    at += frames * frameBytes;
    for (; at < bytes.size(); ++at) {
        if (m_frameByte == 0) m_lowByte = bytes[at];
        if (m_frameByte == 1) {
            const std::uint8_t sample[2] = {m_lowByte, bytes[at]};
            Samples(sample, 1, frameBytes);
        }
        if (++m_frameByte == frameBytes) m_frameByte = 0;
    }
}

PromptAnalysis PromptAnalyzer::Finish() {
    PromptAnalysis& r = m_result;
    if (m_inCurrent > 0) {
        r.summary.push_back(m_current);
        m_inCurrent = 0;
    }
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
    std::string error;
    std::optional<InputFile> in = InputFile::Open(file, &error);
    if (!in) return Problem::Text(kTextReadFailed, path, error);
    // The chunk walk's window usually holds the whole prompt: it is read once.
    auto head = in->ReadAt(0, wav::kWalkWindow, &error);
    if (!head) return Problem::Text(kTextReadFailed, path, error);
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
        auto block = in->ReadAt(at, length, &error);
        if (!block) return Problem::Text(kTextReadFailed, path, error);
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
