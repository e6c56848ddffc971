// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The project file (".ipc"): the chosen languages in order and, for each, the
// path, size text and state text of its 16 prompts; the audio stays in the
// WAV files. All texts are UTF-16LE, all integers little-endian.
//
//   0    structure version, 32 bytes (16 units, zero-filled)
//   32   package version, 32 bytes
//   64   u16 n, number of language records (0..10)
//   66   u32 D, bytes after the header
//   70   n records: name, then per prompt path, size text, state text; each
//        text its units and one zero unit

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "base/problem.h"
#include "project/voice_project.h"

namespace parlo {

namespace config_file {
inline constexpr std::size_t kDataVersionAt = 0;
inline constexpr std::size_t kPackVersionAt = 32;
inline constexpr std::size_t kVersionFieldSize = 32;
inline constexpr std::size_t kVersionUnits = kVersionFieldSize / 2;
inline constexpr std::size_t kCountAt = 64;
inline constexpr std::size_t kDataSizeAt = 66;
inline constexpr std::size_t kHeaderSize = 70;
// A project file is at most 10 records of 49 texts; anything near this size
// is not one.
inline constexpr std::uintmax_t kMaxFileSize = 16 * 1024 * 1024;
}  // namespace config_file

struct ConfigFile {
    VoiceProject project;
    std::string dataVersion;
    std::string packVersion;
    bool operator==(const ConfigFile&) const = default;
};

// The file's bytes. Version texts longer than 16 UTF-16 units are cut.
std::vector<std::uint8_t> WriteConfigFile(const ConfigFile& file);

// Whether a file of `size` bytes starting with `head` is a project file by
// its bytes: its header's size field counts exactly the bytes after the
// header. Nothing else of the file is read; ReadConfigFile checks the rest.
bool LooksLikeConfigFile(std::span<const std::uint8_t> head, std::uint64_t size);

// Reads untrusted bytes: language text 8462 when the header is short, D runs
// past the end of the file or a text has no terminator within the D bytes.
// At most 10 records are taken; a record naming a language already read is
// skipped. Texts are taken exactly as stored. `languagesCut` (when given) is
// set when records were left over after the tenth language.
Outcome<ConfigFile> ReadConfigFile(std::span<const std::uint8_t> bytes,
                                   bool* languagesCut = nullptr);

// Checks every assigned prompt of an imported project, in file order, as
// Import does: a missing file (path + language text 8414), one that cannot be
// read (8463) or is not 8000 Hz, 16-bit (8540 with what it is) loses its
// path, size and state text. Returns one problem per such prompt.
std::vector<Problem> CheckImportedPrompts(VoiceProject& project);

struct LoadedConfigFile {
    ConfigFile contents;
    // What Import reports: first, when the file holds more than 10
    // languages, that only the first 10 were taken (path + language text
    // 8576, no error icon); then the problems of CheckImportedPrompts.
    std::vector<Problem> promptProblems;
};

// Import: reads the file (language text 8410 with the path and reason as
// detail when it cannot be opened or read; path + 8462 when it is not a
// project file), makes relative prompt paths
// relative to the file's folder, and checks the prompts.
Outcome<LoadedConfigFile> LoadConfigFile(const std::filesystem::path& file);

// Export: writes the file atomically; path + language text 8460 on failure.
[[nodiscard]] std::optional<Problem> SaveConfigFile(const std::filesystem::path& file,
                                                    const ConfigFile& contents);

}  // namespace parlo
