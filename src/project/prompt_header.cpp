// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/prompt_header.h"

#include "base/byte_order.h"
#include "base/file_io.h"

namespace parlo {

std::optional<PromptHeaderFields> ReadPromptHeaderFields(const std::filesystem::path& file) {
    constexpr std::size_t kFieldsEnd = wav::kBitsAt + 2;
    std::optional<InputFile> in = InputFile::Open(file);
    if (!in) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> head = in->ReadAt(0, kFieldsEnd);
    if (!head || head->size() < kFieldsEnd) return std::nullopt;
    return PromptHeaderFields{*GetU32LE(*head, wav::kSampleRateAt), *GetU16LE(*head, wav::kBitsAt)};
}

bool PassesAssignmentCheck(const PromptHeaderFields& f) {
    return f.sampleRate == kPromptSampleRate && f.bitsPerSample == kPromptBitsPerSample;
}

bool PassesImportCheck(const PromptHeaderFields& f) {
    return f.sampleRate == kPromptSampleRate || f.bitsPerSample == kPromptBitsPerSample;
}

}  // namespace parlo
