// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The checks a file passes before it is burned into a radio, all before the
// first erase: the package magic and the "Audio" tag, then its tables read
// by the one package reader (ParseVoicePackage), which must find every
// language, name and prompt within the file, and a size that fits into the
// blocks a write erases. A saved flash image (921600 bytes) is longer than
// those blocks; it is burned up to the end of the package that its own
// tables describe, so nothing is written to flash that was not erased first.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "base/problem.h"

namespace parlo::radio {

// The bytes to burn for a file's contents, or why they are refused: language
// text 8456 (no voice package: too short, no magic or no tag), 8496 with
// what is wrong (its tables describe more than the file holds, or cannot be
// read) or 8480 (its described end lies beyond the erased blocks). The
// problem names no file.
Outcome<std::vector<std::uint8_t>> PrepareBurnImage(std::vector<std::uint8_t> fileBytes);

// A file chosen for burning (a package or a saved flash image), read and
// checked: the bytes to write, or the file's path with language text 8463
// (it cannot be read), 8456 (no voice package), 8496 (the package is cut
// short or damaged) or 8480 (it does not fit the blocks a write erases).
Outcome<std::vector<std::uint8_t>> LoadBurnFile(const std::filesystem::path& file);

}  // namespace parlo::radio
