// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The checks a package file passes before it is burned into a radio: at
// least 300 bytes, the package magic, the "Audio" tag after the language
// table, and a size that fits into the blocks a write erases. A saved flash
// image (921600 bytes) is longer than those blocks; it is burned up to the
// end of the package that its own tables describe, so nothing is written to
// flash that was not erased first.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "base/problem.h"

namespace parlo::radio {

enum class BurnCheck {
    kOk,
    kNotPackage,  // too short, no magic or no tag
    kTooLarge,    // a package whose described end lies beyond the erased blocks
};

struct BurnImage {
    BurnCheck check = BurnCheck::kNotPackage;
    std::vector<std::uint8_t> image;  // what to write, when check is kOk
};

// True when the bytes are taken for a voice package by their header and tag.
bool LooksLikeVoicePackage(std::span<const std::uint8_t> bytes);

// Where the package in `bytes` ends according to its header and tables: the
// furthest end of the tables, the names and the prompts' audio. Nothing when
// a table or a described range does not lie within `bytes`.
std::optional<std::size_t> DescribedPackageEnd(std::span<const std::uint8_t> bytes);

// The bytes to burn for a file's contents, or why they are refused.
BurnImage PrepareBurnImage(std::vector<std::uint8_t> fileBytes);

// A file chosen for burning (a package or a saved flash image), read and
// checked: the bytes to write, or the file's path with language text 8463
// (it cannot be read), 8456 (no voice package) or 8480 (it does not fit the
// blocks a write erases).
Outcome<std::vector<std::uint8_t>> LoadBurnFile(const std::filesystem::path& file);

}  // namespace parlo::radio
