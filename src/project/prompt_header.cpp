// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/prompt_header.h"

#include <algorithm>
#include <string_view>

#include "base/byte_order.h"
#include "base/file_io.h"
#include "i18n/text_numbers.h"

namespace parlo {

// Turns the first bytes of a file into sample rate, bit depth, channel count and layout, and words
// the refusal when they do not suit a prompt. Both readers end in the one that takes an open file.
// An empty result from them can go straight to PromptFormatProblem, which reports it like a file
// without a WAV signature.
std::optional<PromptHeaderFields> ReadPromptHeaderFields(const std::filesystem::path& file) {
    Outcome<InputFile> in = InputFile::Open(file);
    if (!in) return std::nullopt;
    return ReadPromptHeaderFields(*in);
}

namespace {

// The length test comes first, so a head too short for the tag gives false instead of a read past
// its end.
bool HasTag(std::span<const std::uint8_t> head, std::size_t at, std::string_view tag) {
    return head.size() >= at + tag.size() &&
           std::equal(tag.begin(), tag.end(), head.begin() + static_cast<std::ptrdiff_t>(at));
}

PromptLayout LayoutOf(const std::vector<std::uint8_t>& head) {
    if (!HasWavSignature(head)) return PromptLayout::kNotWav;
    return HasTag(head, wav::kFirstChunkAt, "fmt ") ? PromptLayout::kPlainWav
                                                    : PromptLayout::kFormatLater;
}

}  // namespace

bool HasWavSignature(std::span<const std::uint8_t> head) {
    return HasTag(head, wav::kRiffIdAt, "RIFF") && HasTag(head, wav::kWaveIdAt, "WAVE");
}

std::optional<PromptHeaderFields> ReadPromptHeaderFields(const InputFile& in) {
    // The bit depth is the last field needed: two bytes at 34, so 36 bytes are read.
    constexpr std::size_t kFieldsEnd = wav::kBitsAt + 2;
    Outcome<std::vector<std::uint8_t>> head = in.ReadAt(0, kFieldsEnd);
    // After this test every offset below lies inside the head, which is what allows the unchecked
    // dereferences.
    if (!head || head->size() < kFieldsEnd) return std::nullopt;
    return PromptHeaderFields{*GetU32LE(*head, wav::kSampleRateAt), *GetU16LE(*head, wav::kBitsAt),
                              *GetU16LE(*head, wav::kChannelsAt), LayoutOf(*head)};
}

bool PassesAssignmentCheck(const PromptHeaderFields& f) {
    return f.sampleRate == kPromptSampleRate && f.bitsPerSample == kPromptBitsPerSample;
}

Problem PromptFormatProblem(const std::string& path,
                            const std::optional<PromptHeaderFields>& fields) {
    Problem problem = Problem::Text(kTextNotPromptFormat, path);
    // Fields at fixed offsets mean nothing without the plain layout, so these two cases return
    // before any number is quoted.
    if (!fields || fields->layout == PromptLayout::kNotWav) {
        problem.parts = {{kTextFormatNotWav, {}}};
        return problem;
    }
    if (fields->layout == PromptLayout::kFormatLater) {
        problem.parts = {{kTextFormatChunkLater, {}}};
        return problem;
    }
    const int channelText = fields->channels == 1   ? kTextFormatMono
                            : fields->channels == 2 ? kTextFormatStereo
                                                    : kTextFormatChannels;
    problem.parts = {{kTextFormatRate, std::to_string(fields->sampleRate)},
                     {kTextFormatBits, std::to_string(fields->bitsPerSample)},
                     {channelText, std::to_string(fields->channels)}};
    return problem;
}

}  // namespace parlo
