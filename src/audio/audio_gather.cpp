// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/audio_gather.h"

#include "audio/wav.h"
#include "base/file_io.h"
#include "i18n/text_numbers.h"

namespace parlo {
// Joins the audio of a project's prompts into one block, with a table of their sizes.
// BuildAudioData goes language by language, prompt by prompt, and hands ReadPromptAudio the room
// still left. That checks the WAV header before it takes the audio, and sends two-channel data
// through ConvertToMono and KeepFirstChannel. The first Problem ends the run, so a caller gets all
// the audio or none.
bool KeepFirstChannel(std::span<const std::uint8_t> block, std::size_t bytesPerSample,
                      std::vector<std::uint8_t>& out) {
    if (block.empty() || bytesPerSample == 0) return false;
    const std::size_t frame = 2 * bytesPerSample;
    // Only the first sample must fit, so a last frame without its second one still counts: with
    // 2-byte samples, 10 bytes give 6, and 9 give 4.
    for (std::size_t k = 0; k + bytesPerSample <= block.size(); k += frame) {
        out.insert(out.end(), block.begin() + static_cast<std::ptrdiff_t>(k),
                   block.begin() + static_cast<std::ptrdiff_t>(k + bytesPerSample));
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> ConvertToMono(std::span<const std::uint8_t> stereo,
                                                       std::uint16_t bitsPerSample) {
    const std::size_t bytesPerSample = bitsPerSample / 8U;
    if (bytesPerSample == 0) return std::nullopt;
    std::vector<std::uint8_t> mono;
    // The extra sample makes room for a last frame that has only its first half.
    mono.reserve(stereo.size() / 2 + bytesPerSample);
    // Empty input is no failure here: it gives empty audio, not nullopt.
    if (!stereo.empty()) KeepFirstChannel(stereo, bytesPerSample, mono);
    return mono;
}

Outcome<std::vector<std::uint8_t>> ReadPromptAudio(const std::filesystem::path& file,
                                                   std::size_t maxBytes) {
    const std::string path = file.string();
    auto in = InputFile::Open(file);
    if (!in) return Problem::Text(kTextReadFailed, path, in.problem().detail);
    // A prompt's audio usually lies within the bytes the header check reads;
    // it is taken from there rather than read a second time.
    const auto head = in->ReadAt(0, wav::kWalkWindow);
    if (!head) return Problem::Text(kTextReadFailed, path, head.problem().detail);
    const Outcome<WavInfo> parse = ParseWavHead(*head, in->size());
    if (!parse) {
        Problem problem = parse.problem();
        problem.subject = path;
        return problem;
    }
    const WavInfo& info = *parse;
    const WavFormat& format = info.format;
    // Packed as they are, other rates and widths would play at the wrong
    // speed or as noise.
    if (format.sampleRate != kPromptSampleRate || format.bitsPerSample != kPromptBitsPerSample) {
        return PromptFormatProblem(
            path, PromptHeaderFields{format.sampleRate, format.bitsPerSample, format.channels});
    }
    const std::uint16_t channels = format.channels;
    // Must come before the division below, which a channel count of 0 would break.
    if (channels != 1 && channels != 2) return Problem::Text(kTextBadChannelCount, path);
    // Counts only the channel that is kept, and refuses an oversized prompt before its audio is
    // read.
    if (info.audioSize / channels > maxBytes) return Problem::Text(kTextPackageTooBig);

    Outcome<std::vector<std::uint8_t>> data = std::vector<std::uint8_t>();
    if (info.audioOffset + info.audioSize <= head->size()) {
        const auto begin = head->begin() + static_cast<std::ptrdiff_t>(info.audioOffset);
        data->assign(begin, begin + static_cast<std::ptrdiff_t>(info.audioSize));
    } else {
        data = in->ReadAt(info.audioOffset, static_cast<std::size_t>(info.audioSize));
    }
    if (!data) return Problem::Text(kTextReadFailed, path, data.problem().detail);
    if (channels == 1) return std::move(*data);
    auto mono = ConvertToMono(*data, info.format.bitsPerSample);
    if (!mono) return Problem::Fixed(kTextNotStandardWav, path);
    return std::move(*mono);
}

Outcome<GatheredAudio> BuildAudioData(const VoiceProject& project, const PromptProgress& progress) {
    GatheredAudio gathered;
    const int languages = std::min(project.m_nLangCount, kMaxLanguages);
    const int total = languages * kPromptCount;
    int done = 0;
    for (int i = 0; i < languages; ++i) {
        for (int j = 0; j < kPromptCount; ++j) {
            const std::size_t room = package::kMaxPackageSize - gathered.audio.size();
            auto audio = ReadPromptAudio(project.m_langSlots[i].arrWavPath[j], room);
            if (!audio) return audio.problem();
            // Not a repeat of the check in ReadPromptAudio, whose halving rounds down: 10 stereo
            // bytes count as 5 there, yet 6 are kept with 2-byte samples. It also keeps the
            // unsigned subtraction for `room` from wrapping on the next prompt.
            if (audio->size() > room) return Problem::Text(kTextPackageTooBig);
            gathered.sizes[i][j] = static_cast<std::uint32_t>(audio->size());
            gathered.audio.insert(gathered.audio.end(), audio->begin(), audio->end());
            if (progress) progress(++done, total);
        }
    }
    return gathered;
}

}  // namespace parlo
