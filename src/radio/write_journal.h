// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The write journal: one line of JSON per Write, Burn, restore and
// production-line write, appended to $XDG_DATA_HOME/parlo/journal.jsonl and
// never rewritten. A record says which radio it was (its identity), what was
// written, which backup was taken, how the write ended and what the radio
// held before and after. Restores and the rotation of backups go by it: a
// backup file is Parlo's own only when a record names it.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/problem.h"
#include "radio/device_identity.h"
#include "radio/transfer_report.h"

namespace parlo::radio {

// What a write was started as.
enum class WriteAction { kWrite, kBurn, kRestore, kStation };
const char* WriteActionName(WriteAction action);

struct JournalRecord {
    std::string time;  // UTC, "2025-01-31T12:05:01.042Z"
    std::string action;
    RadioIdentity radio;
    std::string radioKey;       // RadioKey(radio); empty when the radio did not answer
    std::string port;           // the port's entry text
    std::string packageDigest;  // SHA-256 of the bytes written
    std::size_t packageSize = 0;
    std::vector<int> languages;  // identifiers, in package order
    std::string backup;          // the backup taken, a path; empty when none
    std::string radioBefore;     // "working", "incomplete" or "unknown"
    std::string outcome;         // see OutcomeText
    std::string radioAfter;      // "unchanged", "incomplete", "unverified" or "written"
};

// A record's time: "2025-01-31T12:05:01.042Z".
std::string JournalTimeText(std::chrono::system_clock::time_point when);

// $XDG_DATA_HOME/parlo/journal.jsonl (~/.local/share/... when unset).
std::filesystem::path DefaultJournalFile();

// "written and verified", "written", "failed at erase 3", "failed at chunk
// 12", "interrupted", "refused", "no connection", "no answer", ...
std::string OutcomeText(const TransferReport& report, bool verify);
const char* RadioStateName(RadioState state);

// The record as one line of JSON (no line break).
std::string JournalLine(const JournalRecord& record);
// A line of the journal, or nothing for a line that is no record.
std::optional<JournalRecord> ParseJournalLine(const std::string& line);

// Appends the record as one line, in a single write to a file opened for
// appending under an exclusive lock, so records of writes running at the
// same time never mix. The folder is made when missing. Language text 8705
// with the file and the reason when it cannot be written.
[[nodiscard]] std::optional<Problem> AppendJournalRecord(const std::filesystem::path& file,
                                                         const JournalRecord& record);

// Every record of the journal, oldest first; lines that are no record are
// skipped, a missing journal is empty.
std::vector<JournalRecord> ReadJournal(const std::filesystem::path& file);

// The newest record of the radio with this key, if any.
const JournalRecord* LastRecordOf(const std::vector<JournalRecord>& journal,
                                  const std::string& radioKey);

}  // namespace parlo::radio
