// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The voice package: the one binary image that carries a project's prompts
// to the radio. Its layout is fixed by the radio and built byte for byte here.
//
//   0             header (84 bytes)
//   84            language table, 16 bytes per language
//   84 + 16c      tag "Audio" (40 bytes)
//   124 + 16c     name table, 8 bytes per language
//   124 + 24c     prompt tables, 16 entries of 12 bytes per language
//   124 + 216c    name area: native names, UTF-16LE, zero-terminated, padded to 4
//   124 + 216c+N  audio area: every prompt's audio back to back
//
// All integers are u32 little-endian; c is the number of languages.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "base/problem.h"
#include "project/language_table.h"
#include "project/voice_project.h"

namespace parlo {

namespace package {
inline constexpr std::uint32_t kMagic = 0x2B2B2B2B;  // "++++"
inline constexpr std::uint32_t kHeaderEndMark = 0xFFFFFFFF;
inline constexpr std::size_t kMagicAt = 0;
inline constexpr std::size_t kReservedAt = 4;
inline constexpr std::size_t kSizeFieldAt = 8;
inline constexpr std::size_t kDataVersionAt = 12;
inline constexpr std::size_t kPackVersionAt = 44;
inline constexpr std::size_t kVersionFieldSize = 32;
inline constexpr std::size_t kLanguageCountAt = 76;
inline constexpr std::size_t kEndMarkAt = 80;
inline constexpr std::size_t kHeaderSize = 84;

inline constexpr std::size_t kLanguageEntrySize = 16;  // 16, id, name entry, prompt table
inline constexpr std::uint32_t kLanguageEntryMark = 16;
inline constexpr std::size_t kEntryIdAt = 4;
inline constexpr std::size_t kEntryNameAt = 8;
inline constexpr std::size_t kEntryPromptsAt = 12;

inline constexpr std::size_t kTagSize = 40;
inline constexpr char kTag[] = "Audio";
inline constexpr std::size_t kTagLength = 5;
inline constexpr std::size_t kNameEntrySize = 8;     // byte length, offset
inline constexpr std::size_t kPromptEntrySize = 12;  // number, size, offset
inline constexpr std::size_t kPromptTableSize = kPromptEntrySize * kPromptCount;
inline constexpr std::size_t kFixedSize = kHeaderSize + kTagSize;  // 124
inline constexpr std::size_t kPerLanguageSize =
    kLanguageEntrySize + kNameEntrySize + kPromptTableSize;  // 216

inline constexpr std::size_t kMaxPackageSize = 524288;
inline constexpr std::size_t kMinPackageSize = 300;
// A flash image: the radio's whole package area, as Read takes it.
inline constexpr std::size_t kFlashImageSize = 921600;
}  // namespace package

// Audio bytes of each prompt: [language position][prompt - 1].
using SizeTable = std::array<std::array<std::uint32_t, kPromptCount>, kMaxLanguages>;

struct PackageLanguage {
    std::string displayName;
    int id = 0;              // language identifier; 0 when unknown
    std::string nativeName;  // stored for the radio; empty when unknown
};

// Identifier and native name of each display name, found through the maps.
std::vector<PackageLanguage> PackageLanguagesOf(const std::vector<std::string>& displayNames,
                                                const LanguageMaps& maps);

// Name slot of a native name: UTF-16 units and terminator, padded to 4 bytes.
std::size_t NameSlotSize(const std::string& nativeName);

// The image, or language text 8404 when it would exceed 524288 bytes (8470
// for more than 10 languages).
// `audio` holds every prompt's audio in order; `sizes` gives each prompt's
// share and must add up to its length. Version texts are stored one byte per UTF-16 unit (its low
// byte), cut to 32 units.
Outcome<std::vector<std::uint8_t>> AssembleVoicePackage(
    const std::vector<PackageLanguage>& languages, const std::string& dataVersion,
    const std::string& packVersion, const SizeTable& sizes, std::span<const std::uint8_t> audio);

// A package file: at least 300 bytes, the magic, and "Audio" right after the
// language table.
bool IsVoicePackage(std::span<const std::uint8_t> bytes);

struct PackagePrompt {
    std::uint32_t number = 0;  // as stored; positions name the files
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
};

// Why a language's native name could not be read.
enum class NameFault {
    kNone,
    kEntryOutside,  // its name entry lies outside the image
    kOddLength,     // its byte length is odd, so it is no UTF-16 text
    kOutside,       // the name lies outside the image
};

struct PackageLanguageEntry {
    int id = 0;
    std::string nativeName;     // empty when its name entry is unusable
    std::uint64_t nameEnd = 0;  // end of the name and its terminator; 0 when unusable
    NameFault nameFault = NameFault::kNone;
    std::uint32_t nameLength = 0;  // the name's byte length as stored
    std::uint32_t promptTableOffset = 0;
    std::array<PackagePrompt, kPromptCount> prompts{};
};

struct PackageTables {
    std::string dataVersion;
    std::string packVersion;
    std::uint32_t sizeField = 0;
    std::uint32_t storedLanguageCount = 0;
    std::vector<PackageLanguageEntry> languages;  // at most 10
};

// Reads the tables of an untrusted image (a package or a flash image). A
// language count of 0 or below (as a signed value, as in erased flash) gives
// no language; at most 10 are read. Every language entry, prompt table and
// audio range must lie within the bytes, else language text 8462.
Outcome<PackageTables> ParseVoicePackage(std::span<const std::uint8_t> image);

// The bytes a package occupies according to its tables: the end of its last
// audio range or of its tables, whichever is later.
std::size_t PackageExtent(const PackageTables& tables);

}  // namespace parlo
