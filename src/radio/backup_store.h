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
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/problem.h"
#include "radio/write_journal.h"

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

// The radio as its backups are named: the model text and its USB serial
// number, or the start of its information block's digest when it has none
// ("PV-1 VIRTUAL AB12", "PV-1 VIRTUAL 3f2a9c01").
std::string BackupLabel(const RadioIdentity& radio);

struct BackupName {
    std::string model;  // the safe model name
    BackupClock::time_point time;
};
// The parts of a backup's file name, or nothing for any other name.
std::optional<BackupName> ParseBackupFileName(std::string_view fileName);

// Creates the backup folder when it is missing; language text 8526 with the
// folder and the reason when it cannot be made.
[[nodiscard]] std::optional<Problem> PrepareBackupDir(const std::filesystem::path& dir);

// Saves `area` as a new backup in `dir` (created when missing), named after
// `label`, written atomically, then deletes Parlo's own backups (those the
// journal names) beyond the newest 30 that are older than a day. The file's
// path, or language text 8526 (folder) or 8527 (file) with the reason. Saves
// running at the same time, in any process, take turns, so two backups
// never get the same name.
Outcome<std::filesystem::path> SaveBackup(const std::filesystem::path& dir, std::string_view label,
                                          std::span<const std::uint8_t> area,
                                          BackupClock::time_point now,
                                          const std::vector<JournalRecord>& journal);

// Deletes the backups of `dir` that a journal record names, beyond the
// newest kBackupsKept of them, except those younger than kBackupMinimumAge
// at `now`. Every other file in the folder stays, whatever its name.
void PruneBackups(const std::filesystem::path& dir, BackupClock::time_point now,
                  const std::vector<JournalRecord>& journal);

struct BackupInfo {
    std::filesystem::path file;
    std::string model;  // the safe model name of the file name
    BackupClock::time_point time;
    bool holdsPackage = false;     // a package that restore can write back
    std::vector<int> languageIds;  // the package's languages, in order
    std::size_t packageSize = 0;   // bytes the package occupies
    // From the journal record of the write that took it; `recorded` false
    // for a file no record names (not Parlo's own, or older than the journal).
    bool recorded = false;
    RadioIdentity radio;
    std::string radioKey;
    bool takenOfIncomplete = false;  // the radio had been left incomplete by an earlier write
};

// The backups in `dir`, newest first, each with what the journal says of
// it; empty when there is no such folder.
std::vector<BackupInfo> ListBackups(const std::filesystem::path& dir,
                                    const std::vector<JournalRecord>& journal = {});

// The newest backup taken from a radio of this model, if any.
std::optional<BackupInfo> NewestBackupOf(const std::vector<BackupInfo>& backups,
                                         std::string_view modelText);

// The backup a restore without a named backup writes into `radio`: the
// newest one the journal records of this radio, taken while it worked, that
// holds a whole package. Files the journal does not name are never chosen.
struct RestoreChoice {
    enum class Result { kChosen, kNone, kAmbiguous };
    Result result = Result::kNone;
    BackupInfo chosen;
    // kAmbiguous: the backups that may be this radio's, newest first.
    std::vector<BackupInfo> candidates;
};
// When the radio has no USB serial number and the journal shows radios
// with the same identity on more than one port, Parlo cannot tell them
// apart: the choice is kAmbiguous and lists the candidates. `usable` says
// whether a file can be written back now (a file damaged since is passed).
RestoreChoice ChooseRestoreBackup(const std::vector<BackupInfo>& backups,
                                  const std::vector<JournalRecord>& journal,
                                  const RadioIdentity& radio,
                                  const std::function<bool(const BackupInfo&)>& usable);

// "2025-01-31 12:05:01" (UTC).
std::string BackupTimeText(BackupClock::time_point time);

}  // namespace parlo::radio
