// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio/burn_check.h"

#include <algorithm>

#include "audio/voice_package.h"
#include "base/byte_order.h"
#include "base/file_io.h"
#include "i18n/text_numbers.h"
#include "radio/radio_constants.h"

namespace parlo::radio {
namespace {

using namespace parlo::package;

// Name entry: byte length of the name, then its offset.
constexpr std::size_t kNameLengthAt = 0;
constexpr std::size_t kNameOffsetAt = 4;
constexpr std::size_t kNameTerminatorSize = 2;
// Prompt entry: number, audio size, audio offset.
constexpr std::size_t kPromptSizeAt = 4;
constexpr std::size_t kPromptOffsetAt = 8;

// The furthest end of one language's name and prompts, or nothing.
std::optional<std::uint64_t> LanguageEnd(std::span<const std::uint8_t> b, std::size_t entryAt) {
    const auto nameEntry = GetU32LE(b, entryAt + kEntryNameAt);
    const auto promptTable = GetU32LE(b, entryAt + kEntryPromptsAt);
    if (!nameEntry || !promptTable) return std::nullopt;
    const auto nameLen = GetU32LE(b, std::size_t{*nameEntry} + kNameLengthAt);
    const auto nameAt = GetU32LE(b, std::size_t{*nameEntry} + kNameOffsetAt);
    if (!nameLen || !nameAt || std::uint64_t{*promptTable} + kPromptTableSize > b.size())
        return std::nullopt;
    std::uint64_t end = std::uint64_t{*nameAt} + *nameLen + kNameTerminatorSize;
    end = std::max<std::uint64_t>(end, std::uint64_t{*nameEntry} + kNameEntrySize);
    end = std::max<std::uint64_t>(end, std::uint64_t{*promptTable} + kPromptTableSize);
    for (std::size_t p = 0; p < kPromptCount; ++p) {
        const std::size_t at = *promptTable + p * kPromptEntrySize;
        end = std::max<std::uint64_t>(end, std::uint64_t{*GetU32LE(b, at + kPromptOffsetAt)} +
                                               *GetU32LE(b, at + kPromptSizeAt));
    }
    return end;
}

}  // namespace

bool LooksLikeVoicePackage(std::span<const std::uint8_t> bytes) {
    return IsVoicePackage(bytes);
}

std::optional<std::size_t> DescribedPackageEnd(std::span<const std::uint8_t> bytes) {
    if (!LooksLikeVoicePackage(bytes)) return std::nullopt;
    const std::uint32_t count = *GetU32LE(bytes, kLanguageCountAt);
    std::uint64_t end = kFixedSize + std::uint64_t{kPerLanguageSize} * count;
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto languageEnd =
            LanguageEnd(bytes, kHeaderSize + std::size_t{i} * kLanguageEntrySize);
        if (!languageEnd) return std::nullopt;
        end = std::max(end, *languageEnd);
    }
    if (end > bytes.size()) return std::nullopt;
    return static_cast<std::size_t>(end);
}

BurnImage PrepareBurnImage(std::vector<std::uint8_t> fileBytes) {
    BurnImage result;
    if (!LooksLikeVoicePackage(fileBytes)) return result;
    if (fileBytes.size() > kWritableSize) {
        const auto end = DescribedPackageEnd(fileBytes);
        if (!end || *end > kWritableSize) {
            result.check = BurnCheck::kTooLarge;
            return result;
        }
        fileBytes.resize(*end);
    }
    result.check = BurnCheck::kOk;
    result.image = std::move(fileBytes);
    return result;
}

Outcome<std::vector<std::uint8_t>> LoadBurnFile(const std::filesystem::path& file) {
    const std::string path = file.string();
    std::string error;
    std::optional<InputFile> in = InputFile::Open(file, &error);
    if (!in) return Problem::Text(kTextReadFailed, path, error);
    // Nothing longer than a flash image can be burned; such a file is not read.
    if (in->size() > kFlashImageSize) return Problem::Text(kTextPackageTooLarge, path);
    auto bytes = in->ReadAt(0, static_cast<std::size_t>(in->size()), &error);
    if (!bytes) return Problem::Text(kTextReadFailed, path, error);
    BurnImage burn = PrepareBurnImage(std::move(*bytes));
    switch (burn.check) {
        case BurnCheck::kOk:
            return std::move(burn.image);
        case BurnCheck::kTooLarge:
            return Problem::Text(kTextPackageTooLarge, path);
        case BurnCheck::kNotPackage:
            break;
    }
    return Problem::Text(kTextNotPackage, path);
}

}  // namespace parlo::radio
