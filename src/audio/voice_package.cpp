// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/voice_package.h"

#include <algorithm>
#include <cstring>

#include "base/byte_order.h"
#include "base/text_encoding.h"
#include "i18n/text_numbers.h"

namespace parlo {
namespace {

using Bytes = std::span<const std::uint8_t>;

// With c languages the image runs: header, c language entries, tag, c name entries, c prompt
// tables, name texts, audio. The functions below give the start of these parts, and since the
// offsets behind the header depend on c, writer and reader must use the same count.
std::size_t LanguageTableAt() {
    return package::kHeaderSize;
}
std::size_t TagAt(std::size_t c) {
    return package::kHeaderSize + package::kLanguageEntrySize * c;
}
std::size_t NameTableAt(std::size_t c) {
    return package::kFixedSize + package::kLanguageEntrySize * c;
}
std::size_t PromptTablesAt(std::size_t c) {
    return package::kFixedSize + (package::kLanguageEntrySize + package::kNameEntrySize) * c;
}
std::size_t NameAreaAt(std::size_t c) {
    return package::kFixedSize + package::kPerLanguageSize * c;
}

// One byte per UTF-16 unit, its low byte, at most the field's width.
void PutVersionText(std::vector<std::uint8_t>& image, std::size_t at, const std::string& text) {
    const std::u16string units = Utf8ToUtf16(text);
    // A shorter text leaves the rest of the field at the image's initial zeros, which end it. A
    // text that fills the field has no terminator, so GetVersionText also stops at the field's
    // width.
    const std::size_t n = std::min(units.size(), package::kVersionFieldSize);
    for (std::size_t k = 0; k < n; ++k) image[at + k] = static_cast<std::uint8_t>(units[k] & 0xFF);
}

// Bytes up to the first zero, each read as one character (Latin-1). A field
// of erased flash (nothing but 0xFF) is empty.
std::string GetVersionText(Bytes image, std::size_t at) {
    std::u16string units;
    for (std::size_t k = 0; k < package::kVersionFieldSize && at + k < image.size(); ++k) {
        if (image[at + k] == 0) break;
        units.push_back(image[at + k]);
    }
    if (std::all_of(units.begin(), units.end(), [](char16_t u) { return u == 0xFF; })) return {};
    return Utf16ToUtf8(units);
}

// Each entry holds the name's length in bytes, without its terminator, and its offset from the
// start of the image. Terminator and padding are not written: they are the zeros the image was
// created with.
void PutNames(std::vector<std::uint8_t>& image, const std::vector<PackageLanguage>& languages) {
    const std::size_t c = languages.size();
    std::size_t nameAt = NameAreaAt(c);
    for (std::size_t i = 0; i < c; ++i) {
        const std::u16string units = Utf8ToUtf16(languages[i].nativeName);
        const std::size_t entry = NameTableAt(c) + package::kNameEntrySize * i;
        PutU32LE(image, entry, static_cast<std::uint32_t>(2 * units.size()));
        PutU32LE(image, entry + 4, static_cast<std::uint32_t>(nameAt));
        for (std::size_t k = 0; k < units.size(); ++k) PutU16LE(image, nameAt + 2 * k, units[k]);
        // The step must be the same NameSlotSize that AssembleVoicePackage added up to place the
        // audio, or the names would run into it.
        nameAt += NameSlotSize(languages[i].nativeName);
    }
}

// The offset runs on from one language to the next, so `sizes` needs a row for each language and
// the audio must be joined in the same order. With audio at 1000 and sizes 100 and 50, the first
// offsets are 1000 and 1100, and the next is 1150.
void PutLanguageAndPromptTables(std::vector<std::uint8_t>& image,
                                const std::vector<PackageLanguage>& languages,
                                const SizeTable& sizes, std::size_t audioAt) {
    const std::size_t c = languages.size();
    std::size_t offset = audioAt;
    for (std::size_t i = 0; i < c; ++i) {
        const std::size_t entry = LanguageTableAt() + package::kLanguageEntrySize * i;
        const std::size_t table = PromptTablesAt(c) + package::kPromptTableSize * i;
        PutU32LE(image, entry, package::kLanguageEntryMark);
        PutU32LE(image, entry + package::kEntryIdAt, static_cast<std::uint32_t>(languages[i].id));
        PutU32LE(image, entry + package::kEntryNameAt,
                 static_cast<std::uint32_t>(NameTableAt(c) + package::kNameEntrySize * i));
        PutU32LE(image, entry + package::kEntryPromptsAt, static_cast<std::uint32_t>(table));
        for (std::size_t j = 0; j < kPromptCount; ++j) {
            const std::size_t at = table + package::kPromptEntrySize * j;
            PutU32LE(image, at, static_cast<std::uint32_t>(j + 1));
            PutU32LE(image, at + 4, sizes[i][j]);
            PutU32LE(image, at + 8, static_cast<std::uint32_t>(offset));
            offset += sizes[i][j];
        }
    }
}

// The native name of a name-table entry, when entry and name lie in the image.
void ReadNativeName(Bytes image, std::uint32_t entryAt, PackageLanguageEntry& language) {
    // A name that cannot be read is noted in nameFault and does not fail the parse, so the
    // language's prompts stay usable.
    auto length = GetU32LE(image, entryAt);
    auto offset = GetU32LE(image, static_cast<std::size_t>(entryAt) + 4);
    if (!length || !offset) {
        language.nameFault = NameFault::kEntryOutside;
        return;
    }
    // Stored before the checks that follow, so the length is known even when it is the reason for
    // the fault.
    language.nameLength = *length;
    if (*length % 2 != 0) {
        language.nameFault = NameFault::kOddLength;
        return;
    }
    // The sum is made in 64 bits: offset 0xFFFFFFF0 plus length 0x20 would wrap to 0x10 in 32 bits
    // and pass. Together with the even length, this check is what lets the loop below dereference
    // each unit untested.
    if (std::uint64_t{*offset} + *length > image.size()) {
        language.nameFault = NameFault::kOutside;
        return;
    }
    std::u16string units;
    for (std::uint32_t k = 0; k < *length; k += 2) units.push_back(*GetU16LE(image, *offset + k));
    language.nativeName = Utf16ToUtf8(units);
    language.nameEnd = std::uint64_t{*offset} + *length;
}

// One language entry and its prompt table; false when they leave the image.
bool ReadLanguageEntry(Bytes image, std::size_t k, PackageLanguageEntry& language) {
    const std::size_t entry = LanguageTableAt() + package::kLanguageEntrySize * k;
    // The whole entry is checked at once, so its fields can be dereferenced below. The same holds
    // for the prompt table, whose position comes from the entry and is widened to 64 bits before
    // the sum.
    if (entry + package::kLanguageEntrySize > image.size()) return false;
    language.id = static_cast<int>(*GetU32LE(image, entry + package::kEntryIdAt));
    language.promptTableOffset = *GetU32LE(image, entry + package::kEntryPromptsAt);
    const std::uint64_t table = language.promptTableOffset;
    if (table + package::kPromptTableSize > image.size()) return false;
    for (std::size_t j = 0; j < kPromptCount; ++j) {
        const auto at = static_cast<std::size_t>(table + package::kPromptEntrySize * j);
        PackagePrompt& prompt = language.prompts[j];
        prompt.number = *GetU32LE(image, at);
        prompt.size = *GetU32LE(image, at + 4);
        prompt.offset = *GetU32LE(image, at + 8);
        // An empty prompt passes even when its offset equals the image's size. One prompt outside
        // the image fails the whole entry.
        if (std::uint64_t{prompt.offset} + prompt.size > image.size()) return false;
    }
    ReadNativeName(image, *GetU32LE(image, entry + package::kEntryNameAt), language);
    return true;
}

}  // namespace

// Order and repeated names are kept, and the rows of the size table given to AssembleVoicePackage
// must follow the same order.
std::vector<PackageLanguage> PackageLanguagesOf(const std::vector<std::string>& displayNames,
                                                const LanguageMaps& maps) {
    std::vector<PackageLanguage> languages;
    for (const std::string& name : displayNames) {
        languages.push_back({name, maps.IdOf(name), maps.NativeNameOf(name)});
    }
    return languages;
}

std::size_t NameSlotSize(const std::string& nativeName) {
    // Two bytes per UTF-16 unit and two for the terminator, rounded up to a multiple of 4: "ab"
    // needs 6 bytes and takes 8, "abc" needs 8 and takes 8.
    const std::size_t bytes = 2 * Utf16Length(nativeName) + 2;
    return (bytes + 3) / 4 * 4;
}

Outcome<std::vector<std::uint8_t>> AssembleVoicePackage(
    const std::vector<PackageLanguage>& languages, const std::string& dataVersion,
    const std::string& packVersion, const SizeTable& sizes, Bytes audio) {
    if (languages.size() > kMaxLanguages) return Problem::Text(kTextTooManyLanguages);
    const std::vector<PackageLanguage>& used = languages;
    const std::size_t c = used.size();
    std::size_t names = 0;
    for (const PackageLanguage& language : used) names += NameSlotSize(language.nativeName);
    // Added up in 64 bits and checked against the limit before memory is taken and before offsets
    // are narrowed to 32 bits.
    const std::uint64_t length = std::uint64_t{NameAreaAt(c)} + names + audio.size();
    if (length > package::kMaxPackageSize) return Problem::Text(kTextPackageTooBig);

    // The zero fill is relied on: it ends and pads the version texts and the names.
    std::vector<std::uint8_t> image(static_cast<std::size_t>(length), 0);
    PutU32LE(image, package::kMagicAt, package::kMagic);
    // The stored size leaves out the bytes of the names, so it is smaller than the image by
    // `names`.
    PutU32LE(image, package::kSizeFieldAt,
             static_cast<std::uint32_t>(NameAreaAt(c) + audio.size()));
    PutVersionText(image, package::kDataVersionAt, dataVersion);
    PutVersionText(image, package::kPackVersionAt, packVersion);
    PutU32LE(image, package::kLanguageCountAt, static_cast<std::uint32_t>(c));
    PutU32LE(image, package::kEndMarkAt, package::kHeaderEndMark);
    const std::size_t audioAt = NameAreaAt(c) + names;
    PutLanguageAndPromptTables(image, used, sizes, audioAt);
    std::memcpy(image.data() + TagAt(c), package::kTag, package::kTagLength);
    PutNames(image, used);
    std::copy(audio.begin(), audio.end(), image.begin() + static_cast<std::ptrdiff_t>(audioAt));
    return image;
}

// Tests the mark at the start and the tag behind the language entries; ParseVoicePackage looks at
// neither. The minimum size has to cover the language count, which is dereferenced without a test.
bool IsVoicePackage(Bytes bytes) {
    if (bytes.size() < package::kMinPackageSize) return false;
    if (GetU32LE(bytes, package::kMagicAt) != package::kMagic) return false;
    // The stored count is used uncapped, because the tag follows the last stored entry, even with
    // more languages than the parser holds. 64 bits keep a huge count from wrapping to a position
    // inside the file.
    const std::uint64_t tag =
        package::kHeaderSize +
        std::uint64_t{package::kLanguageEntrySize} * *GetU32LE(bytes, package::kLanguageCountAt);
    if (tag + package::kTagLength > bytes.size()) return false;
    return std::memcmp(bytes.data() + tag, package::kTag, package::kTagLength) == 0;
}

Outcome<PackageTables> ParseVoicePackage(Bytes image) {
    if (image.size() < package::kHeaderSize) return Problem::Text(kTextBadImage, {}, "too short");
    PackageTables tables;
    tables.dataVersion = GetVersionText(image, package::kDataVersionAt);
    tables.packVersion = GetVersionText(image, package::kPackVersionAt);
    tables.sizeField = *GetU32LE(image, package::kSizeFieldAt);
    tables.storedLanguageCount = *GetU32LE(image, package::kLanguageCountAt);
    // Read as signed, so 0xFFFFFFFF becomes -1 and gives no languages, while 12 is cut to
    // kMaxLanguages. The raw value stays in storedLanguageCount, from which a caller can tell that
    // languages were left out.
    const auto count = static_cast<std::int32_t>(tables.storedLanguageCount);
    const std::size_t c =
        count <= 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(count), kMaxLanguages);
    for (std::size_t k = 0; k < c; ++k) {
        PackageLanguageEntry language;
        if (!ReadLanguageEntry(image, k, language)) {
            return Problem::Text(kTextBadImage, {},
                                 "language " + std::to_string(k + 1) + " lies outside the image");
        }
        tables.languages.push_back(std::move(language));
    }
    return tables;
}

// Finds the end of the furthest part the tables refer to, starting from the end of the tables for
// the languages held. The order of names and audio does not matter.
std::size_t PackageExtent(const PackageTables& tables) {
    std::uint64_t end = NameAreaAt(tables.languages.size());
    for (const PackageLanguageEntry& language : tables.languages) {
        // nameEnd leaves out the terminator, hence the 2. The parser does not require a
        // terminator, so a name ending exactly at the image's end gives an extent 2 bytes past it.
        end = std::max(end, language.nameEnd + 2);
        for (const PackagePrompt& prompt : language.prompts) {
            end = std::max(end, std::uint64_t{prompt.offset} + prompt.size);
        }
    }
    return static_cast<std::size_t>(end);
}

}  // namespace parlo
