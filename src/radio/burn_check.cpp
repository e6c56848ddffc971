#include "radio/burn_check.h"

#include <algorithm>
#include <cstring>

#include "project/byte_order.h"
#include "radio/radio_constants.h"

namespace parlo::radio {
namespace {

// The parts of the package layout that the checks read.
constexpr std::uint32_t kPackageMagic = 0x2B2B2B2B;
constexpr std::size_t kMagicAt = 0;
constexpr std::size_t kLanguageCountAt = 76;
constexpr std::size_t kLanguageTableAt = 84;
constexpr std::size_t kLanguageEntrySize = 16;
constexpr std::size_t kLangNameEntryAt = 8;    // in a language entry: offset of its name entry
constexpr std::size_t kLangPromptTableAt = 12; // in a language entry: offset of its prompt table
constexpr std::size_t kNameEntrySize = 8;      // name length in bytes, name offset
constexpr std::size_t kNameTerminatorSize = 2;
constexpr std::size_t kPromptsPerLanguage = 16;
constexpr std::size_t kPromptEntrySize = 12;   // prompt number, audio size, audio offset
constexpr std::size_t kPromptSizeAt = 4;
constexpr std::size_t kPromptOffsetAt = 8;
constexpr std::size_t kFixedSize = 124;        // header, tag
constexpr std::size_t kPerLanguageSize = 216;  // language entry, name entry, prompt table
constexpr char kTag[] = "Audio";
constexpr std::size_t kTagLen = 5;

// The furthest end of one language's name and prompts, or nothing.
std::optional<std::uint64_t> LanguageEnd(std::span<const std::uint8_t> b, std::size_t entryAt) {
    const auto nameEntry = GetU32LE(b, entryAt + kLangNameEntryAt);
    const auto promptTable = GetU32LE(b, entryAt + kLangPromptTableAt);
    if (!nameEntry || !promptTable) return std::nullopt;
    const auto nameLen = GetU32LE(b, *nameEntry + 0);
    const auto nameAt = GetU32LE(b, std::size_t{*nameEntry} + 4);
    if (!nameLen || !nameAt || std::size_t{*promptTable} + kPromptsPerLanguage * kPromptEntrySize > b.size())
        return std::nullopt;
    std::uint64_t end = std::uint64_t{*nameAt} + *nameLen + kNameTerminatorSize;
    end = std::max<std::uint64_t>(end, std::uint64_t{*nameEntry} + kNameEntrySize);
    end = std::max<std::uint64_t>(end, std::uint64_t{*promptTable} + kPromptsPerLanguage * kPromptEntrySize);
    for (std::size_t p = 0; p < kPromptsPerLanguage; ++p) {
        const std::size_t at = *promptTable + p * kPromptEntrySize;
        end = std::max<std::uint64_t>(end, std::uint64_t{*GetU32LE(b, at + kPromptOffsetAt)} + *GetU32LE(b, at + kPromptSizeAt));
    }
    return end;
}

}  // namespace

bool LooksLikeVoicePackage(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kMinBurnFileSize || GetU32LE(bytes, kMagicAt) != kPackageMagic) return false;
    const std::uint64_t tagAt = kLanguageTableAt + std::uint64_t{kLanguageEntrySize} * *GetU32LE(bytes, kLanguageCountAt);
    return tagAt + kTagLen <= bytes.size() && std::memcmp(bytes.data() + tagAt, kTag, kTagLen) == 0;
}

std::optional<std::size_t> DescribedPackageEnd(std::span<const std::uint8_t> bytes) {
    if (!LooksLikeVoicePackage(bytes)) return std::nullopt;
    const std::uint32_t count = *GetU32LE(bytes, kLanguageCountAt);
    std::uint64_t end = kFixedSize + std::uint64_t{kPerLanguageSize} * count;
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto languageEnd = LanguageEnd(bytes, kLanguageTableAt + std::size_t{i} * kLanguageEntrySize);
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

}  // namespace parlo::radio
