// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/prepare.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "audio/codec_libraries.h"
#include "audio/wav.h"
#include "base/file_io.h"
#include "base/output_batch.h"
#include "i18n/text_numbers.h"
#include "project/output_problem.h"
#include "project/voice_project.h"

namespace parlo {
namespace {

namespace fs = std::filesystem;

// Decodes audio to 8000 Hz mono 16-bit samples and writes them as numbered prompt files.
// PrepareAudioFiles decodes each input first, through DecodeToPrompt, DecodeFrames and a MonoSink,
// and only then hands the lot to WritePreparedPrompts, which commits one batch. SamplesToPrompt
// feeds the same sink from memory. Samples travel as floats in blocks of this many frames and
// become integers in ToPcm16, after the whole prompt is known, because normalising needs its peak.
constexpr sf_count_t kBlockFrames = 4096;

// The close function comes from the loaded library table, so the deleter carries a pointer to it;
// unique_ptr does not call it for a null handle.
struct SndfileCloser {
    decltype(&::sf_close) close;
    void operator()(SNDFILE* f) const { close(f); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

struct SoxrDeleter {
    decltype(&::soxr_delete) destroy;
    void operator()(soxr_t s) const { destroy(s); }
};
using SoxrPtr = std::unique_ptr<std::remove_pointer_t<soxr_t>, SoxrDeleter>;

Problem FileProblem(int text, const fs::path& path, std::string detail = {}) {
    return Problem::Text(text, path.string(), std::move(detail));
}

// Collects mono samples at the input rate and passes them through the
// resampler (or straight on when the input is already at 8000 Hz).
class MonoSink {
public:
    // A null m_soxr means "no resampling needed". Callers must therefore check `error` before the
    // first Push, or a resampler that was not created would pass for input already at 8000 Hz.
    // `codecs` is kept by reference and has to outlive the sink.
    MonoSink(const CodecLibraries& codecs, double inputRate, std::string& error)
        : m_codecs(codecs), m_soxr(nullptr, {codecs.deleteResampler}) {
        if (inputRate == kPromptSampleRate) return;
        soxr_error_t err = nullptr;
        soxr_quality_spec_t quality = codecs.qualitySpec(SOXR_HQ, 0);
        m_soxr.reset(codecs.createResampler(inputRate, kPromptSampleRate, 1, &err, nullptr,
                                            &quality, nullptr));
        if (err) error = err;
        // Output samples per input sample: 8000 / 44100 is about 0.181.
        m_ratio = kPromptSampleRate / inputRate;
    }

    // False when the prompt grew past kMaxPromptSamples or the resampler failed.
    bool Push(const float* in, std::size_t n) {
        if (!m_soxr) {
            m_out.insert(m_out.end(), in, in + n);
            return m_out.size() <= kMaxPromptSamples;
        }
        // Room for what the block should yield, plus slack for samples the resampler held back.
        // 4096 samples at 44100 Hz give 743 + 64 = 807; a drain (n = 0) works in steps of 64.
        std::vector<float> buf(static_cast<std::size_t>(n * m_ratio) + 64);
        std::size_t used = 0;
        do {
            std::size_t idone = 0, odone = 0;
            // A null input pointer tells libsoxr that the input has ended and asks for its
            // remaining output.
            if (m_codecs.resample(m_soxr.get(), in ? in + used : nullptr, n - used, &idone,
                                  buf.data(), buf.size(), &odone))
                return false;
            m_out.insert(m_out.end(), buf.begin(),
                         buf.begin() + static_cast<std::ptrdiff_t>(odone));
            // Checked in every round, so the drain is bounded by the limit too.
            if (m_out.size() > kMaxPromptSamples) return false;
            used += idone;
            // A resampler that neither takes nor gives would spin forever.
            if (in && idone == 0 && odone == 0) return false;
            // At the end of input, drain until the resampler has nothing left.
            if (!in && odone == 0) break;
        } while (used < n || !in);
        return true;
    }

    // Call once, after the last Push: the resampler delays its output, and without the drain the
    // prompt would lose its tail. The pass-through holds nothing back.
    bool Finish() { return !m_soxr || Push(nullptr, 0); }
    std::vector<float>& Samples() { return m_out; }

private:
    const CodecLibraries& m_codecs;
    SoxrPtr m_soxr;
    double m_ratio = 1.0;
    std::vector<float> m_out;
};

// With `normalize`, one gain moves the peak to kNormalizePeak, up or down: a peak of 0.5 gives a
// gain of about 1.78 and lands on 29205. NaN and infinities are left out of the peak, since one of
// them would spoil the gain for the whole prompt.
std::vector<std::int16_t> ToPcm16(const std::vector<float>& in, bool normalize) {
    double gain = 1.0;
    if (normalize) {
        float peak = 0.0f;
        for (float v : in) {
            if (std::isfinite(v)) peak = std::max(peak, std::fabs(v));
        }
        // Pure silence keeps a gain of 1, which avoids dividing by zero.
        if (peak > 0.0f) gain = kNormalizePeak / peak;
    }
    std::vector<std::int16_t> out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        // Clamping comes before the cast because full scale, 1.0, scales to 32768, one more than
        // 16 bits hold; resampling can overshoot further. Samples that are not finite become
        // silence.
        double v = std::isfinite(in[i]) ? std::round(in[i] * gain * 32768.0) : 0.0;
        out[i] = static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0));
    }
    return out;
}

// Reads every frame, averages the channels and feeds the sink.
std::optional<Problem> DecodeFrames(const CodecLibraries& codecs, SNDFILE* file,
                                    const SF_INFO& info, const fs::path& input, MonoSink& sink) {
    // DecodeToPrompt has already refused a channel count of zero or less, so neither this cast nor
    // the division below can go wrong on it.
    const auto channels = static_cast<std::size_t>(info.channels);
    std::vector<float> frames(static_cast<std::size_t>(kBlockFrames) * channels);
    std::vector<float> mono(static_cast<std::size_t>(kBlockFrames));
    for (;;) {
        // Counts frames, not samples: each frame holds one interleaved value per channel.
        sf_count_t got = codecs.readFrames(file, frames.data(), kBlockFrames);
        if (got <= 0) break;
        for (sf_count_t f = 0; f < got; ++f) {
            float sum = 0.0f;
            for (std::size_t c = 0; c < channels; ++c) sum += frames[f * channels + c];
            // The mean, not the sum, keeps the mix within the range of its channels: 1.0 and 0.5
            // give 0.75.
            mono[f] = sum / static_cast<float>(channels);
        }
        if (!sink.Push(mono.data(), static_cast<std::size_t>(got)))
            return FileProblem(kTextPromptTooLong, input);
    }
    // A read of zero frames can mean the end or a decoding error, so the decoder is asked before
    // the result is accepted.
    if (codecs.error(file) != SF_ERR_NO_ERROR)
        return FileProblem(kTextNotDecodable, input, codecs.errorText(file));
    if (!sink.Finish()) return FileProblem(kTextPromptTooLong, input);
    return std::nullopt;
}

}  // namespace

DecodedPrompt DecodeToPrompt(const fs::path& input, const PrepareOptions& options) {
    // A file that cannot be opened at all is a read error, not a decoding
    // one; the decoder reads the descriptor opened here, so a FIFO or a
    // device never reaches it.
    const Outcome<InputFile> in = InputFile::Open(input);
    if (!in) return {{}, FileProblem(kTextReadFailed, input, in.problem().detail)};
    const CodecLoad& load = LoadCodecLibraries();
    if (load.libraries == nullptr) return {{}, FileProblem(kTextNotDecodable, input, load.problem)};
    const CodecLibraries& codecs = *load.libraries;
    SF_INFO info{};
    // SF_FALSE leaves the descriptor with `in`, which is declared earlier and so is destroyed
    // after `file`.
    SndfilePtr file(codecs.openFd(in->Descriptor(), SFM_READ, &info, SF_FALSE), {codecs.close});
    // There is no handle to ask after a failed open; libsndfile gives the reason for a null one.
    if (!file) return {{}, FileProblem(kTextNotDecodable, input, codecs.errorText(nullptr))};
    if (info.channels <= 0 || info.samplerate <= 0)
        return {{}, FileProblem(kTextNotDecodable, input, "no channels or no sample rate")};
    if (info.frames == 0) return {{}, FileProblem(kTextNoAudio, input)};
    // Refuses a long file from its header, before decoding: 441000 frames at 44100 Hz would make
    // 80000 samples. The spare sample allows for rounding. The header may understate the length,
    // so Push still counts what really arrives.
    const double expected = static_cast<double>(info.frames) * kPromptSampleRate / info.samplerate;
    if (info.frames > 0 && expected > kMaxPromptSamples + 1.0)
        return {{}, FileProblem(kTextPromptTooLong, input)};

    std::string error;
    MonoSink sink(codecs, info.samplerate, error);
    if (!error.empty()) return {{}, FileProblem(kTextNotDecodable, input, error)};
    if (auto p = DecodeFrames(codecs, file.get(), info, input, sink)) return {{}, p};
    // The header can announce frames that decoding does not deliver.
    if (sink.Samples().empty()) return {{}, FileProblem(kTextNoAudio, input)};
    return {ToPcm16(sink.Samples(), options.normalize), {}};
}

DecodedPrompt SamplesToPrompt(std::span<const std::int16_t> samples, double rate,
                              const PrepareOptions& options, const std::string& source) {
    if (samples.empty()) return {{}, Problem::Text(kTextNoAudio, source)};
    const CodecLoad& load = LoadCodecLibraries();
    if (load.libraries == nullptr)
        return {{}, Problem::Text(kTextNotDecodable, source, load.problem)};
    std::string error;
    MonoSink sink(*load.libraries, rate, error);
    if (!error.empty()) return {{}, Problem::Text(kTextNotDecodable, source, error)};
    std::vector<float> block;
    for (std::size_t at = 0; at < samples.size(); at += kBlockFrames) {
        const std::size_t n = std::min<std::size_t>(kBlockFrames, samples.size() - at);
        block.resize(n);
        // The inverse of the scaling in ToPcm16, exact in a float, so samples already at 8000 Hz
        // come out unchanged unless normalised.
        for (std::size_t i = 0; i < n; ++i) block[i] = samples[at + i] / 32768.0f;
        if (!sink.Push(block.data(), n)) return {{}, Problem::Text(kTextPromptTooLong, source)};
    }
    if (!sink.Finish()) return {{}, Problem::Text(kTextPromptTooLong, source)};
    if (sink.Samples().empty()) return {{}, Problem::Text(kTextNoAudio, source)};
    return {ToPcm16(sink.Samples(), options.normalize), {}};
}

std::vector<fs::path> PreparedFileNames(const std::vector<fs::path>& inputs,
                                        const fs::path& outFolder) {
    std::vector<fs::path> names;
    if (inputs.size() == 1) {
        // Keeping the name can make the output the input itself, as when "3.wav" is prepared into
        // its own folder; CheckOutputsSpareInputs catches that.
        names.push_back(outFolder / inputs.front().filename().replace_extension(".wav"));
        return names;
    }
    for (std::size_t i = 0; i < inputs.size(); ++i)
        names.push_back(outFolder / PromptFileName(static_cast<int>(i + 1)));
    return names;
}

namespace {

// The prompt's audio bytes: 16-bit little-endian samples.
std::vector<std::uint8_t> SampleBytes(const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(samples.size() * 2);
    for (std::int16_t s : samples) {
        // Unsigned before the shift, which fixes the byte order on every host: -2 is 0xFFFE and is
        // stored as FE FF.
        const auto u = static_cast<std::uint16_t>(s);
        bytes.push_back(static_cast<std::uint8_t>(u));
        bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return bytes;
}

// An output that is one of the inputs would destroy the user's original.
std::optional<Problem> CheckOutputsSpareInputs(const std::vector<fs::path>& inputs,
                                               const std::vector<fs::path>& outputs) {
    for (const fs::path& out : outputs) {
        if (FindSameFile(out, inputs)) return FileProblem(kTextWouldReplaceInput, out);
    }
    return std::nullopt;
}

}  // namespace

// All files or none: they are written as one batch into outFolder, and a
// failure removes again what the batch created.
PrepareReport WritePreparedPrompts(std::vector<PreparedFile> files,
                                   const std::vector<std::vector<std::int16_t>>& prompts,
                                   const fs::path& outFolder, bool replace) {
    PrepareReport report;
    report.files = std::move(files);
    OutputBatch batch(outFolder);
    for (std::size_t i = 0; i < report.files.size(); ++i) {
        // Only the file name is passed on, since the batch is already bound to outFolder.
        // `prompts` must hold an entry for each file.
        batch.Add(report.files[i].output.filename(), MakePromptWav(SampleBytes(prompts[i])));
        // An empty input marks a prompt that was made without a source file.
        if (!report.files[i].input.empty()) batch.Protect(report.files[i].input);
    }
    const OutputBatch::Result result = batch.Commit(replace);
    if (!result.ok()) {
        report.problem = OutputBatchProblem(result, kTextWouldReplaceInput);
        report.leftBehind = result.leftBehind;
        report.inTheWay = result.inTheWay;
        for (PreparedFile& f : report.files) {
            // Also marks the file the batch stopped at, so a list can show the problem beside it.
            if (f.output == result.path) f.problem = report.problem;
        }
        return report;
    }
    report.written = true;
    return report;
}

PrepareReport PrepareAudioFiles(const std::vector<fs::path>& inputs, const fs::path& outFolder,
                                const PrepareOptions& options, const PrepareProgress& progress) {
    PrepareReport report;
    if (inputs.empty() || inputs.size() > kMaxPreparedFiles) {
        report.problem = Problem::Text(kTextTooManyFiles);
        return report;
    }
    const std::vector<fs::path> outputs = PreparedFileNames(inputs, outFolder);
    // Checked before decoding, so a clash costs no work; assigning inside the condition stores the
    // problem in the report.
    if ((report.problem = CheckOutputsSpareInputs(inputs, outputs))) return report;

    std::vector<std::vector<std::int16_t>> prompts;
    bool allDecoded = true;
    // Goes on after a failure so that one run reports every bad input.
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        DecodedPrompt d = DecodeToPrompt(inputs[i], options);
        allDecoded = allDecoded && !d.problem.has_value();
        // The length is taken before the samples are moved out below.
        report.files.push_back({inputs[i], outputs[i], d.samples.size(), d.problem});
        prompts.push_back(std::move(d.samples));
        if (progress) progress(i + 1, inputs.size());
    }
    // The run's own `problem` stays empty here; the reasons are in the entries of `files`, and
    // `written` is false.
    if (!allDecoded) return report;
    return WritePreparedPrompts(std::move(report.files), prompts, outFolder, options.replace);
}

}  // namespace parlo
