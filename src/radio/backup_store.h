// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The backups of the radio's package area that every write keeps before its
// first erase: one file per write, "<model>-<UTC time>.bin" in the backup
// folder, holding the 921600 bytes the radio held (a flash image, so burn,
// inspect and extract take it as it is). The newest 30 are kept; a backup
// younger than a day is never deleted.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/problem.h"

namespace parlo::radio {

using BackupClock = std::chrono::system_clock;

inline constexpr std::size_t kBackupsKept = 30;
inline constexpr std::chrono::hours kBackupMinimumAge{24};

// $XDG_DATA_HOME/parlo/backups, or ~/.local/share/parlo/backups when the
// variable is unset (or not an absolute path).
std::filesystem::path DefaultBackupDir();

// The model text as a part of a file name: letters, digits and "-_.+" kept,
// anything else "_", blanks at either end dropped, "unknown" when nothing is
// left.
std::string SafeModelName(std::string_view modelText);

// "<safe model>-<YYYYMMDDTHHMMSS.mmm>Z.bin".
std::string BackupFileName(std::string_view modelText, BackupClock::time_point when);

struct BackupName {
    std::string model;  // the safe model name
    BackupClock::time_point time;
};
// The parts of a backup's file name, or nothing for any other name.
std::optional<BackupName> ParseBackupFileName(std::string_view fileName);

// Creates the backup folder when it is missing; language text 8526 with the
// folder and the reason when it cannot be made.
std::optional<Problem> PrepareBackupDir(const std::filesystem::path& dir);

// Saves `area` as a new backup in `dir` (created when missing), written
// atomically, then deletes the backups beyond the newest 30 that are older
// than a day. The file's path, or language text 8526 (folder) or 8527 (file)
// with the reason. Saves running at the same time, in any process, take
// turns, so two backups never get the same name.
Outcome<std::filesystem::path> SaveBackup(const std::filesystem::path& dir,
                                          std::string_view modelText,
                                          std::span<const std::uint8_t> area,
                                          BackupClock::time_point now);

// Deletes the backups beyond the newest kBackupsKept, except those younger
// than kBackupMinimumAge at `now`. Other files in the folder stay.
void PruneBackups(const std::filesystem::path& dir, BackupClock::time_point now);

struct BackupInfo {
    std::filesystem::path file;
    std::string model;  // the safe model name of the file name
    BackupClock::time_point time;
    bool holdsPackage = false;     // a package that restore can write back
    std::vector<int> languageIds;  // the package's languages, in order
    std::size_t packageSize = 0;   // bytes the package occupies
};

// The backups in `dir`, newest first; empty when there is no such folder.
std::vector<BackupInfo> ListBackups(const std::filesystem::path& dir);

// The newest backup taken from a radio of this model, if any.
std::optional<BackupInfo> NewestBackupOf(const std::vector<BackupInfo>& backups,
                                         std::string_view modelText);

// "2025-01-31 12:05:01" (UTC).
std::string BackupTimeText(BackupClock::time_point time);

}  // namespace parlo::radio
