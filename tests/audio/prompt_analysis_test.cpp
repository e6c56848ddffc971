// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/prompt_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "i18n/text_numbers.h"
#include "support/test_support.h"
#include "support/wav_fixture.h"

namespace parlo {
namespace {

using Samples = std::vector<std::int16_t>;
using Warnings = std::vector<PromptWarning>;

constexpr int kRate = 8000;

// `seconds` of samples from f(t), t the sample's time, rounded and clamped.
Samples Make(double seconds, const std::function<double(double)>& f) {
    Samples s(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Scaling by 32767 puts 1.0 at 32767 and -1.0 at -32767, so both halves of the square wave
        // below count as full scale.
        const double v = std::round(f(static_cast<double>(i) / kRate) * 32767.0);
        // Converting a double outside the range of int16_t is undefined behaviour, so the clamp
        // must come before the cast.
        s[i] = static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0));
    }
    return s;
}

// At 1000 Hz a period is 8 samples, and the third of them falls on the crest, so the peak sample
// equals the amplitude. The first sample is 0 and therefore silent, which matters where leading
// silence is counted exactly.
Samples Sine(double seconds, double amplitude, double hz = 1000.0) {
    return Make(seconds,
                [=](double t) { return amplitude * std::sin(2 * std::numbers::pi * hz * t); });
}

Samples Join(std::initializer_list<Samples> parts) {
    Samples all;
    for (const Samples& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::string PcmBytes(const Samples& s) {
    std::string b;
    for (std::int16_t v : s) b += test::U16(static_cast<std::uint16_t>(v));
    return b;
}

// The analysis gets a view of the bytes in b, which lives until the return, and hands back its
// figures by value.
PromptAnalysis Analyze(const Samples& s) {
    const std::string b = PcmBytes(s);
    return AnalyzePackagePrompt({reinterpret_cast<const std::uint8_t*>(b.data()), b.size()});
}

// Generated signals whose levels and faults are known.
TEST(PromptAnalysis, KnownSignalsGiveKnownLevelsAndWarnings) {
    struct Case {
        const char* name;
        Samples samples;
        double peakDbfs;
        double rmsDbfs;
        Warnings warnings;
    };
    // A square wave at full scale: four samples high, four low (1 kHz).
    const Samples square =
        Make(1.0, [](double t) { return std::fmod(t * 1000.0, 1.0) < 0.5 ? 1.0 : -1.0; });
    // Worked levels: the DC case peaks at 0.2 + 0.1 = 0.3, or -10.46 dBFS, and its RMS is the root
    // of 0.04 + 0.005, or -13.47. In the last case the tone fills 4000 of 9600 samples, which
    // lowers its RMS of -9.03 by 3.80 dB. The warnings are compared as vectors, so their order
    // counts.
    const Case cases[] = {
        // A sine of amplitude 0.5: peak -6.02 dBFS, RMS 3.01 dB lower.
        {"sine at half scale", Sine(1.0, 0.5), -6.02, -9.03, {}},
        {"clipped square", square, 0.0, 0.0, {PromptWarning::kClipped}},
        {"silence",
         Samples(8000, 0),
         kSilentDbfs,
         kSilentDbfs,
         {PromptWarning::kNearSilent, PromptWarning::kLongLeadingSilence,
          PromptWarning::kLongTrailingSilence}},
        {"quiet sine", Sine(1.0, 0.005), -46.0, -49.0, {PromptWarning::kNearSilent}},
        {"DC offset",
         Make(1.0, [](double t) { return 0.2 + 0.1 * std::sin(2 * std::numbers::pi * 440 * t); }),
         -10.46,
         -13.47,
         {PromptWarning::kDcOffset}},
        {"long silence before, short after",
         Join({Samples(4800, 0), Sine(0.5, 0.5), Samples(800, 0)}),
         -6.02,
         -12.83,
         {PromptWarning::kLongLeadingSilence}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PromptAnalysis a = Analyze(c.samples);
        EXPECT_EQ(a.samples, c.samples.size());
        EXPECT_DOUBLE_EQ(a.DurationSeconds(), c.samples.size() / 8000.0);
        // The difference of two infinities is not a number, so the levels of pure silence are
        // checked by sign instead of by tolerance.
        if (std::isinf(c.peakDbfs)) {
            EXPECT_TRUE(std::isinf(a.peakDbfs) && a.peakDbfs < 0);
            EXPECT_TRUE(std::isinf(a.rmsDbfs) && a.rmsDbfs < 0);
        } else {
            EXPECT_NEAR(a.peakDbfs, c.peakDbfs, 0.1);
            EXPECT_NEAR(a.rmsDbfs, c.rmsDbfs, 0.3);
        }
        EXPECT_EQ(a.Warnings(), c.warnings);
    }
}

TEST(PromptAnalysis, CountsClippingOnlyInRunsOfFullScaleSamples) {
    Samples s = Sine(0.2, 0.5);
    s[100] = 32767;  // a single full-scale sample is a peak, not clipping
    // Two neighbours at full scale are still too short a run, and the peak at 100 is not added to
    // them because a run ends at the first lower sample.
    s[200] = s[201] = -32768;
    EXPECT_EQ(Analyze(s).clippedSamples, 0u);
    s[300] = s[301] = s[302] = s[303] = 32767;  // four in a row
    const PromptAnalysis a = Analyze(s);
    EXPECT_EQ(a.clippedSamples, 4u);
    EXPECT_EQ(a.Warnings(), Warnings{PromptWarning::kClipped});
}

TEST(PromptAnalysis, SilenceAtTheEndsAndTheDcOffsetAreMeasured) {
    // A cosine starts on its crest, and its last sample here is at seven eighths of a period, also
    // loud. The quiet stretches therefore end exactly at the joins, while a sine would add a
    // silent sample. Their values 5 and -7 show that silence need not be zero.
    const Samples tone =
        Make(0.25, [](double t) { return 0.3 * std::cos(2 * std::numbers::pi * 1000 * t); });
    const PromptAnalysis a = Analyze(Join({Samples(2000, 5), tone, Samples(6000, -7)}));
    EXPECT_EQ(a.leadingSilentSamples, 2000u);
    EXPECT_EQ(a.trailingSilentSamples, 6000u);
    EXPECT_DOUBLE_EQ(a.TrailingSilenceSeconds(), 0.75);
    EXPECT_EQ(a.Warnings(), Warnings{PromptWarning::kLongTrailingSilence});
    EXPECT_NEAR(Analyze(Samples(100, -16384)).dcOffset, -0.5, 1e-9);
}

TEST(PromptAnalysis, WaveformColumnsKeepEveryPeakAtAnyWidth) {
    // 10 s: the summary holds at most kMaxSummaryPeaks peaks of 20 samples.
    Samples s = Sine(10.0, 0.25);
    s[40000] = 30000;
    s[70001] = -31000;
    const PromptAnalysis a = Analyze(s);
    ASSERT_LE(a.summary.size(), kMaxSummaryPeaks);
    EXPECT_EQ(a.samplesPerPeak, 20u);
    // 80000 samples at 20 to a peak give 4000 peaks, so these widths ask for fewer columns than
    // peaks, exactly as many, and more. In each case both spikes must survive.
    for (std::size_t width : {1u, 7u, 300u, 4000u, 10000u}) {
        SCOPED_TRACE(width);
        const std::vector<WaveformPeak> columns = WaveformColumns(a, width);
        ASSERT_EQ(columns.size(), width);
        std::int16_t low = 0, high = 0;
        for (const WaveformPeak& p : columns) {
            low = std::min(low, p.min);
            high = std::max(high, p.max);
        }
        EXPECT_EQ(high, 30000);
        EXPECT_EQ(low, -31000);
    }
    // A spike at 40 % of the prompt lands in the column at 40 %.
    const std::vector<WaveformPeak> ten = WaveformColumns(a, 10);
    // Sample 40000 of 80000 is halfway, which is column 5 of ten counted from 0. Sample 70001 lies
    // just past 87.5 %, in column 8.
    EXPECT_EQ(ten[5].max, 30000);
    EXPECT_EQ(ten[8].min, -31000);
    EXPECT_TRUE(WaveformColumns(a, 0).empty());
    EXPECT_TRUE(WaveformColumns(Analyze({}), 50).empty());
}

TEST(PromptAnalysis, BytesFedInPiecesMeasureAsTheWhole) {
    const Samples s = Join({Samples(123, 0), Sine(0.3, 0.7), Samples(77, 1)});
    const std::string b = PcmBytes(s);
    const auto* data = reinterpret_cast<const std::uint8_t*>(b.data());
    PromptAnalyzer pieces(8000, 1, s.size());
    // 333 is odd, so a piece can end between the two bytes of a sample, and the analyzer has to
    // carry the first byte over to the next Feed. The last piece is the 205 bytes that remain of
    // 5200.
    for (std::size_t at = 0; at < b.size(); at += 333)
        pieces.Feed({data + at, std::min<std::size_t>(333, b.size() - at)});
    const PromptAnalysis a = pieces.Finish();
    const PromptAnalysis whole = Analyze(s);
    EXPECT_EQ(a.samples, whole.samples);
    EXPECT_EQ(a.summary, whole.summary);
    EXPECT_DOUBLE_EQ(a.rmsDbfs, whole.rmsDbfs);
    EXPECT_EQ(a.leadingSilentSamples, whole.leadingSilentSamples);
}

// Every figure worked out sample by sample from its definition: what the
// measuring in one pass must agree with.
PromptAnalysis Reference(const Samples& s) {
    PromptAnalysis r;
    r.samples = s.size();
    // Dividing with rounding up keeps the summary within kMaxSummaryPeaks. The lower bound of 1 is
    // for an empty prompt, where the division gives 0.
    r.samplesPerPeak =
        std::max<std::uint64_t>(1, (s.size() + kMaxSummaryPeaks - 1) / kMaxSummaryPeaks);
    std::int64_t sum = 0;
    std::uint64_t squares = 0;
    std::int32_t peak = 0;
    std::size_t run = 0;
    std::optional<std::size_t> firstLoud, lastLoud;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // In 32 bits the magnitude of -32768 can be held, and so can its square, 1073741824. The
        // sum of squares needs 64 bits, since four such samples already pass the 32-bit range.
        const std::int32_t v = s[i];
        sum += v;
        squares += static_cast<std::uint64_t>(v * v);
        peak = std::max(peak, std::abs(v));
        run = std::abs(v) >= 32767 ? run + 1 : 0;
        // A run counts for nothing until it is long enough. Then its earlier samples are added in
        // one go, and each further sample adds one, so a long run is counted in full.
        if (run == kClipRunSamples) r.clippedSamples += kClipRunSamples;
        if (run > kClipRunSamples) ++r.clippedSamples;
        if (SampleDbfs(std::abs(v)) > kSilenceLevelDbfs) {
            if (!firstLoud) firstLoud = i;
            lastLoud = i;
        }
        // A new peak starts from its first sample rather than from 0, so a stretch that stays
        // above or below zero keeps its true minimum and maximum.
        if (i % r.samplesPerPeak == 0) r.summary.push_back({s[i], s[i]});
        r.summary.back().min = std::min(r.summary.back().min, s[i]);
        r.summary.back().max = std::max(r.summary.back().max, s[i]);
    }
    // Without samples the mean would divide by zero, so levels and offset keep the defaults of
    // PromptAnalysis.
    if (!s.empty()) {
        const double n = static_cast<double>(s.size());
        r.peakDbfs = SampleDbfs(peak);
        r.rmsDbfs = SampleDbfs(std::sqrt(static_cast<double>(squares) / n));
        r.dcOffset = static_cast<double>(sum) / n / 32768.0;
    }
    // With no loud sample the whole length counts as leading and as trailing silence alike, which
    // is why pure silence earns both warnings. Otherwise the tail is what follows lastLoud: of
    // 10000 samples with the last loud one at 3999, 6000 remain.
    r.leadingSilentSamples = firstLoud.value_or(s.size());
    r.trailingSilentSamples = lastLoud ? s.size() - 1 - *lastLoud : s.size();
    return r;
}

// Noise between quiet ends, with runs of full-scale samples of 2, 3 and 5
// that fall across the measuring's groups; the same every run.
Samples Noise(std::size_t length) {
    Samples s(length);
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < length; ++i) {
        // Unsigned arithmetic wraps at 32 bits by definition, so the fixed seed gives the same
        // sequence on each platform.
        state = state * 1664525u + 1013904223u;
        const auto noise = static_cast<std::int16_t>(state >> 16);
        const bool quiet = i < length / 10 || i >= length - length / 7;
        // The loud part ranges from -13384 to 19383: never full scale by itself, so clipping comes
        // from the runs placed below, and off centre, so the DC offset is not trivially zero.
        s[i] = quiet ? static_cast<std::int16_t>(noise % 90)
                     : static_cast<std::int16_t>(noise / 2 + 3000);
    }
    // Run lengths cycle through 2, 3, 4, 5 and 1, and the sign flips from run to run. As 37 shares
    // no factor with 16, the starts shift against blocks of 16 samples. The loop condition keeps
    // runs out of the quiet tail and skips lengths too short for one.
    for (std::size_t at = length / 5, n = 2; at + n < length - length / 7; at += 37, n = n % 5 + 1)
        for (std::size_t k = 0; k < n; ++k) s[at + k] = (at / 37) % 2 ? 32767 : -32768;
    return s;
}

// Mono and two-channel audio of lengths around the group of samples measured
// at once and around the summary's limit, fed whole and in pieces that split
// samples and frames: every figure as its definition gives it.
TEST(PromptAnalysis, MeasuresAsTheDefinitionsSayWhateverTheLayoutAndPieces) {
    for (std::size_t length : {0u, 1u, 15u, 16u, 17u, 33u, 1600u, 4097u, 40003u}) {
        const Samples s = Noise(length);
        const PromptAnalysis want = Reference(s);
        for (std::uint16_t channels : {1, 2}) {
            std::string bytes;
            for (std::int16_t v : s) {
                bytes += test::U16(static_cast<std::uint16_t>(v));
                if (channels == 2) bytes += test::U16(32767);  // a right channel that never counts
            }
            const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
            // The added 1 makes the first choice a single piece and keeps the step above zero when
            // there are no bytes. In that case Feed is not called at all, and Finish must still
            // give the figures of an empty prompt.
            for (std::size_t piece : {bytes.size() + 1, std::size_t{333}, std::size_t{7}}) {
                SCOPED_TRACE(testing::Message() << length << " samples, " << channels
                                                << " channels, pieces of " << piece);
                PromptAnalyzer analyzer(8000, channels, length);
                for (std::size_t at = 0; at < bytes.size(); at += piece)
                    analyzer.Feed({data + at, std::min(piece, bytes.size() - at)});
                const PromptAnalysis a = analyzer.Finish();
                EXPECT_EQ(a.samples, want.samples);
                // No tolerance is allowed on these doubles: the one-pass result must match
                // Reference to the last bit, however the bytes were cut.
                EXPECT_EQ(a.peakDbfs, want.peakDbfs);
                EXPECT_EQ(a.rmsDbfs, want.rmsDbfs);
                EXPECT_EQ(a.dcOffset, want.dcOffset);
                EXPECT_EQ(a.clippedSamples, want.clippedSamples);
                EXPECT_EQ(a.leadingSilentSamples, want.leadingSilentSamples);
                EXPECT_EQ(a.trailingSilentSamples, want.trailingSilentSamples);
                EXPECT_EQ(a.samplesPerPeak, want.samplesPerPeak);
                EXPECT_EQ(a.summary, want.summary);
            }
        }
    }
}

// Prompt files, good and hostile: measured when they hold 16-bit audio,
// refused with a reason otherwise, never read past their data.
TEST(PromptAnalysis, PromptFilesAreMeasuredOrRefusedWithAReason) {
    test::TempDir dir;
    const std::string tone = PcmBytes(Sine(0.5, 0.5));
    // Stereo: left is the tone, right is full-scale noise that must not count.
    std::string stereo;
    for (std::size_t i = 0; i < tone.size(); i += 2) stereo += tone.substr(i, 2) + test::U16(32767);
    struct Case {
        const char* name;
        std::string bytes;
        // A positive value is the text number expected in the refusal, and -1 stands for the fixed
        // text kTextNotStandardWav.
        int problem;  // 0: measured
        std::uint64_t samples;
    };
    const Case cases[] = {
        {"mono.wav", test::CanonicalWav(tone), 0, 4000},
        {"stereo.wav", test::CanonicalWav(stereo, 2), 0, 4000},
        {"odd.wav", test::CanonicalWav(tone + "x"), 0, 4000},
        {"empty-data.wav", test::CanonicalWav(""), 0, 0},
        // The data chunk claims 100000 bytes; the file ends after 2000.
        {"truncated.wav",
         test::Riff(test::Chunk("fmt ", test::FmtContent(1, 8000, 16)) + "data" +
                    test::U32(100000) + tone.substr(0, 2000)),
         0, 1000},
        {"8bit.wav", test::CanonicalWav(std::string(800, '\x80'), 1, 8000, 8), kTextNotMeasurable,
         0},
        {"four-channels.wav", test::CanonicalWav(tone, 4), kTextNotMeasurable, 0},
        {"text.wav", "this is not audio", -1, 0},
        {"empty.wav", "", -1, 0},
        {"missing.wav", {}, kTextReadFailed, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This file is left unwritten so that opening it fails. The name is wrapped in a string
        // because comparing two char pointers would compare addresses.
        if (std::string(c.name) != "missing.wav") test::WriteFile(dir / c.name, c.bytes);
        const Outcome<PromptAnalysis> a = AnalyzePromptFile(dir / c.name);
        if (c.problem == 0) {
            ASSERT_TRUE(a) << DescribeProblem(a.problem(), {});
            EXPECT_EQ(a->samples, c.samples);
            if (c.samples > 0) {
                // The measured files with samples hold the tone or its beginning, so one peak fits
                // them. Had the stereo file's right channel counted, its peak would be 0 dBFS.
                EXPECT_NEAR(a->peakDbfs, -6.02, 0.1);
            }
        } else {
            ASSERT_FALSE(a);
            EXPECT_EQ(a.problem().subject, (dir / c.name).string());
            if (c.problem > 0) {
                EXPECT_EQ(a.problem().textNumber, c.problem);
            } else {
                EXPECT_EQ(a.problem().fixedText, kTextNotStandardWav);
            }
        }
    }
}

TEST(PromptAnalysis, APromptLongerThanAPackageIsReported) {
    const PromptAnalysis a = Analyze(Sine(40.0, 0.3));
    const Warnings w = a.Warnings();
    // The search asks for this one warning and leaves room for others. 40 s at 8000 samples of two
    // bytes come to 640000 bytes.
    EXPECT_NE(std::find(w.begin(), w.end(), PromptWarning::kTooLong), w.end());
    EXPECT_EQ(WarningText(PromptWarning::kTooLong), kTextWarnTooLong);
}

}  // namespace
}  // namespace parlo
