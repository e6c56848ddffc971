// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/prepare.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "base/file_io.h"
#include "i18n/text_numbers.h"
#include "project/prompt_header.h"
#include "support/audio_fixture.h"
#include "support/test_support.h"

namespace parlo {
namespace {

namespace fs = std::filesystem;
using test::AudioSpec;
using test::Tone;
using test::ToneLevel;

// A problem as a line, with the text number in place of its text.
std::string Describe(const std::optional<Problem>& problem) {
    // No problem gives an empty string, so the result can be streamed into an assertion message
    // without a check.
    return problem ? DescribeProblem(*problem, {}) : std::string();
}

// A prompt file as written: header fields at their offsets, and the samples.
struct PromptFile {
    std::vector<std::uint8_t> bytes;
    std::vector<std::int16_t> samples;
};

PromptFile LoadPrompt(const fs::path& file) {
    PromptFile p;
    // A failed read becomes an empty vector, which the size check in ExpectPromptHeader then
    // reports; nothing fails here.
    p.bytes = ReadWholeFile(file, 1 << 24).value_or(std::vector<std::uint8_t>{});
    // Samples follow the 44-byte header. Testing at + 1 keeps both bytes of a sample inside the
    // file, so the dereference below has a value: with 47 bytes the sample at 44 is read and the
    // odd byte at 46 is left out.
    for (std::size_t at = 44; at + 1 < p.bytes.size(); at += 2)
        p.samples.push_back(static_cast<std::int16_t>(*GetU16LE(p.bytes, at)));
    return p;
}

// The canonical header every prompt must carry: PCM, one channel, 8000 Hz,
// 16-bit, "data" at 36 with the exact size of the samples.
void ExpectPromptHeader(const fs::path& file, const PromptFile& p) {
    // A fatal assertion in a helper leaves only the helper, so the calling test goes on. It must
    // come first, because the comparisons below read raw memory up to offset 40.
    ASSERT_GE(p.bytes.size(), 44u);
    auto fields = ReadPromptHeaderFields(file);
    ASSERT_TRUE(fields);
    EXPECT_TRUE(PassesAssignmentCheck(*fields));
    EXPECT_EQ(std::memcmp(p.bytes.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(p.bytes.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(std::memcmp(p.bytes.data() + 36, "data", 4), 0);
    // The RIFF size leaves out its own 8 bytes, the tag and the size field.
    EXPECT_EQ(GetU32LE(p.bytes, 4), p.bytes.size() - 8);
    EXPECT_EQ(GetU32LE(p.bytes, 16), 16u);
    EXPECT_EQ(GetU16LE(p.bytes, 20), 1u);  // PCM
    EXPECT_EQ(GetU16LE(p.bytes, 22), 1u);  // one channel
    // Bytes per second: 8000 samples of 2 bytes. The next field is the size of one frame, 1
    // channel * 2 bytes.
    EXPECT_EQ(GetU32LE(p.bytes, 28), 16000u);
    EXPECT_EQ(GetU16LE(p.bytes, 32), 2u);
    EXPECT_EQ(GetU32LE(p.bytes, 40), p.bytes.size() - 44);
}

// Level of a tone over the middle half second, away from the resampler's edges.
double MidLevel(const PromptFile& p, double frequency) {
    // Samples 2000 to 5999, that is 0.25 s to 0.75 s. The prompt must hold at least 6000 samples
    // for this window.
    return ToneLevel(p.samples, frequency, 8000, 2000, 4000);
}

TEST(PrepareAudio, StereoCdRateSineBecomesMonoPromptAtTheRightPitch) {
    test::TempDir dir;
    // Left and right at different levels: the mixdown must average them
    // (0.4), not keep the first channel (0.6) or add them (0.8). The 6 kHz
    // tone lies above the prompt's Nyquist limit and must be filtered out,
    // not folded down to 2 kHz.
    AudioSpec spec{SF_FORMAT_WAV | SF_FORMAT_PCM_24,
                   44100,
                   1.0,
                   {{{1000, 0.6}, {6000, 0.3}}, {{1000, 0.2}, {6000, 0.3}}}};
    ASSERT_TRUE(test::WriteAudioFile(dir / "tone.wav", spec));

    PrepareReport report = PrepareAudioFiles({dir / "tone.wav"}, dir / "out", {});
    ASSERT_TRUE(report.ok()) << Describe(report.problem);
    ASSERT_EQ(report.files.size(), 1u);
    // A single input keeps its own name in the output folder; a list gets numbers instead, as the
    // list test below expects.
    EXPECT_EQ(report.files[0].output, dir / "out" / "tone.wav");

    PromptFile p = LoadPrompt(dir / "out" / "tone.wav");
    ExpectPromptHeader(dir / "out" / "tone.wav", p);
    // One second is 8000 samples at the prompt rate; the 8 samples of slack leave room for the
    // resampler's rounding at the ends.
    EXPECT_NEAR(static_cast<double>(p.samples.size()), 8000, 8);
    EXPECT_EQ(report.files[0].samples, p.samples.size());
    EXPECT_NEAR(MidLevel(p, 1000), 0.4, 0.01);
    EXPECT_LT(MidLevel(p, 2000), 0.005);  // where naive decimation would alias 6 kHz
    // In the half second measured, 1000 Hz makes 500 whole cycles and 990 Hz makes 495, so a tone
    // of the right pitch adds next to nothing at 990 Hz. A slightly wrong rate would move level
    // there.
    EXPECT_LT(MidLevel(p, 990), 0.05);    // the tone sits exactly at 1 kHz
}

TEST(PrepareAudio, DecodesOtherFormatsRatesWidthsAndChannelCounts) {
    struct Case {
        const char* name;
        AudioSpec spec;
        double tolerance;
    };
    // Every case lasts one second and holds 0.5 in each of its channels, so averaging one, two or
    // three channels leaves 0.5 while adding them would not. The lossy Vorbis file and the coarse
    // 8-bit one get wider tolerances.
    const Case cases[] = {
        {"a.flac", {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 1.0, {{{440, 0.5}}}}, 0.01},
        {"b.ogg",
         {SF_FORMAT_OGG | SF_FORMAT_VORBIS, 22050, 1.0, {{{440, 0.5}}, {{440, 0.5}}}},
         0.05},
        {"c.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 11025, 1.0, {{{440, 0.5}}}}, 0.02},
        {"d.wav",
         {SF_FORMAT_WAV | SF_FORMAT_FLOAT, 16000, 1.0, {{{440, 0.5}}, {{440, 0.5}}, {{440, 0.5}}}},
         0.01},
        {"e.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1.0, {{{440, 0.5}}}}, 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        ASSERT_TRUE(test::WriteAudioFile(dir / c.name, c.spec));
        DecodedPrompt d = DecodeToPrompt(dir / c.name, {});
        ASSERT_FALSE(d.problem) << Describe(d.problem);
        EXPECT_NEAR(static_cast<double>(d.samples.size()), 8000, 8);
        // 440 Hz has a whole number of cycles in 4000 samples at 8 kHz.
        EXPECT_NEAR(ToneLevel(d.samples, 440, 8000, 2000, 4000), 0.5, c.tolerance);
    }
}

TEST(PrepareAudio, NormalizeBringsThePeakToMinusOneDecibel) {
    test::TempDir dir;
    ASSERT_TRUE(test::WriteAudioFile(
        dir / "quiet.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 0.5, {{{500, 0.05}}}}));
    for (bool normalize : {false, true}) {
        SCOPED_TRACE(normalize);
        DecodedPrompt d = DecodeToPrompt(dir / "quiet.wav", {normalize});
        ASSERT_FALSE(d.problem);
        int peak = 0;
        // Widened to int, -32768 has the magnitude 32768, which an int16_t cannot hold.
        for (std::int16_t s : d.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        const double expected = normalize ? kNormalizePeak : 0.05;
        // The tolerance is relative, 2 % of the expected peak: for the untouched file 0.001, or
        // about 33 sample steps around 1638.
        EXPECT_NEAR(peak / 32768.0, expected, expected * 0.02);
    }
}

TEST(PrepareAudio, ListIsNumberedInOrderWithProgress) {
    test::TempDir dir;
    // Each input has its own pitch, which identifies it in the output. Sorted as text, in1100.flac
    // would come before in300.flac, so numbering by name instead of list order would fail below.
    const double freqs[] = {300, 700, 1100};
    std::vector<fs::path> inputs;
    for (double f : freqs) {
        inputs.push_back(dir / ("in" + std::to_string(static_cast<int>(f)) + ".flac"));
        ASSERT_TRUE(test::WriteAudioFile(
            inputs.back(), {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 32000, 0.75, {{{f, 0.5}}}}));
    }
    std::vector<std::size_t> progress;
    PrepareReport report =
        PrepareAudioFiles(inputs, dir / "set", {}, [&](std::size_t done, std::size_t total) {
            EXPECT_EQ(total, 3u);
            progress.push_back(done);
        });
    ASSERT_TRUE(report.ok()) << Describe(report.problem);
    // The callback must run once per file, in order, with a count that includes the file just
    // finished.
    EXPECT_EQ(progress, (std::vector<std::size_t>{1, 2, 3}));
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const fs::path out = dir / "set" / (std::to_string(i + 1) + ".wav");
        PromptFile p = LoadPrompt(out);
        ExpectPromptHeader(out, p);
        // 0.75 s * 8000 Hz = 6000 samples, so the window of 4000 samples from 1000 measured next
        // fits inside.
        EXPECT_NEAR(static_cast<double>(p.samples.size()), 6000, 8);
        EXPECT_NEAR(ToneLevel(p.samples, freqs[i], 8000, 1000, 4000), 0.5, 0.01);
    }
}

TEST(PrepareAudio, BadInputIsReportedAndNothingIsWritten) {
    test::TempDir dir;
    ASSERT_TRUE(test::WriteAudioFile(
        dir / "good.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 0.2, {{{440, 0.5}}}}));
    test::WriteFile(dir / "notes.wav", "these are not audio samples at all, just text\n");
    ASSERT_TRUE(test::WriteAudioFile(dir / "empty.wav",
                                     {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 0.0, {{}}}));
    // One sample past the longest prompt a package can hold.
    ASSERT_TRUE(test::WriteAudioFile(dir / "long.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                                                        8000,
                                                        (kMaxPromptSamples + 1.5) / 8000.0,
                                                        {{{440, 0.5}}}}));
    fs::create_directory(dir / "folder.wav");

    struct Case {
        const char* name;
        int text;
    };
    const Case cases[] = {{"notes.wav", kTextNotDecodable},
                          {"empty.wav", kTextNoAudio},
                          {"long.wav", kTextPromptTooLong},
                          {"missing.wav", kTextReadFailed},
                          {"folder.wav", kTextReadFailed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The good file comes first: it must not be written either.
        PrepareReport report = PrepareAudioFiles({dir / "good.wav", dir / c.name}, dir / "out", {});
        EXPECT_FALSE(report.ok());
        // The report has an entry for each input even when the job fails, in input order, so index
        // 1 is the bad file.
        ASSERT_EQ(report.files.size(), 2u);
        EXPECT_FALSE(report.files[0].problem);
        ASSERT_TRUE(report.files[1].problem);
        EXPECT_EQ(report.files[1].problem->textNumber, c.text);
        EXPECT_EQ(report.files[1].problem->subject, (dir / c.name).string());
        EXPECT_NE(Describe(report.files[1].problem).find(c.name), std::string::npos);
        // Not even the output folder may be created. The cases share this path, so a folder left
        // by one would fail the later ones too.
        EXPECT_FALSE(fs::exists(dir / "out"));
    }
}

TEST(PrepareAudio, RefusesTooManyFilesAndOutputsThatReplaceAnInput) {
    test::TempDir dir;
    ASSERT_TRUE(test::WriteAudioFile(
        dir / "1.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_24, 44100, 0.2, {{{440, 0.5}}}}));
    const std::string original = test::ReadFile(dir / "1.wav");

    std::vector<fs::path> seventeen(kMaxPreparedFiles + 1, dir / "1.wav");
    // Both counts outside the range, one too many and none at all, give the same text. The problem
    // belongs to the whole report, not to one file's entry.
    EXPECT_EQ(PrepareAudioFiles(seventeen, dir / "out", {}).problem->textNumber, kTextTooManyFiles);
    EXPECT_EQ(PrepareAudioFiles({}, dir / "out", {}).problem->textNumber, kTextTooManyFiles);
    EXPECT_FALSE(fs::exists(dir / "out"));

    // Preparing 1.wav into its own folder would turn the original into 1.wav.
    for (const std::vector<fs::path>& inputs :
         {std::vector<fs::path>{dir / "1.wav"},
          std::vector<fs::path>{dir / "1.wav", dir / "1.wav"}}) {
        // One input keeps the name 1.wav and two become 1.wav and 2.wav, so in both rounds an
        // output would land on the input.
        PrepareReport report = PrepareAudioFiles(inputs, dir.path(), {});
        EXPECT_FALSE(report.ok());
        ASSERT_TRUE(report.problem);
        EXPECT_EQ(report.problem->textNumber, kTextWouldReplaceInput);
        // The source is 24-bit at 44100 Hz, so replacing it with a prompt would change its bytes.
        EXPECT_EQ(test::ReadFile(dir / "1.wav"), original);
    }
}

}  // namespace
}  // namespace parlo
