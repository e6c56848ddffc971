// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio/backup_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unordered_map>

#include "audio/voice_package.h"
#include "base/file_io.h"
#include "base/text_format.h"
#include "base/user_dirs.h"
#include "i18n/text_numbers.h"
#include "radio/burn_check.h"

namespace parlo::radio {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// Keeps copies of a radio's package area as files whose names carry model and time, and picks the
// one to restore. Names are built and parsed by the same rules, so the folder itself is the index,
// while the journal tells which files came from a write and from which radio. SaveBackup locks the
// folder, writes, then prunes under that same lock. ListBackups joins files and journal into the
// newest-first list that the two choosing functions depend on.
constexpr std::string_view kExtension = ".bin";
// Bounds the file name: 64 for the model, 1 dash, 20 for the time and 4 for the extension make at
// most 89 characters.
constexpr std::size_t kMaxModelNameLength = 64;
// YYYYMMDDTHHMMSS.mmmZ
constexpr std::size_t kTimeTextLength = 20;

// Shared by SafeModelName and ParseBackupFileName, so a name one makes is accepted by the other. A
// slash is not in the set, so a label cannot lead to another folder. The cast is needed because
// isalnum is undefined for negative char values.
bool SafeChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == '.' ||
           c == '+';
}

// Has to give the exact 20-character form ParseTimeText accepts, or saved backups would be missing
// from listings and pruning.
std::string TimeText(BackupClock::time_point when) {
    return FormatUtcTime(when, false);
}

// The digits of text[at, at + count) as a number, or -1.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i])) == 0) return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

std::optional<BackupClock::time_point> ParseTimeText(std::string_view text) {
    // The length is tested first, which keeps the fixed positions here and in Digits within the
    // text.
    if (text.size() != kTimeTextLength || text[8] != 'T' || text[15] != '.' || text[19] != 'Z')
        return std::nullopt;
    std::tm utc{};
    // A field with a non-digit gives -1, which stays out of range after the offsets: the year
    // becomes -1901, the month -2. The range test below therefore also catches malformed digits.
    utc.tm_year = Digits(text, 0, 4) - 1900;
    utc.tm_mon = Digits(text, 4, 2) - 1;
    utc.tm_mday = Digits(text, 6, 2);
    utc.tm_hour = Digits(text, 9, 2);
    utc.tm_min = Digits(text, 11, 2);
    utc.tm_sec = Digits(text, 13, 2);
    const int ms = Digits(text, 16, 3);
    if (utc.tm_year < 0 || utc.tm_mon < 0 || utc.tm_mon > 11 || utc.tm_mday < 1 ||
        utc.tm_mday > 31 || utc.tm_hour < 0 || utc.tm_hour > 23 || utc.tm_min < 0 ||
        utc.tm_min > 59 || utc.tm_sec < 0 || utc.tm_sec > 60 || ms < 0)
        return std::nullopt;
    // timegm reads the fields as UTC; mktime would shift the time by the local zone.
    const std::time_t seconds = ::timegm(&utc);
    return BackupClock::from_time_t(seconds) + milliseconds(ms);
}

struct NamedBackup {
    fs::path file;
    BackupName name;
};

// The regular files of `dir` named as backups, newest first.
std::vector<NamedBackup> BackupFiles(const fs::path& dir) {
    std::vector<NamedBackup> found;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        // is_regular_file follows links, so a link to a regular file needs the second test to be
        // left out.
        if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
        if (auto name = ParseBackupFileName(it->path().filename().string()))
            found.push_back({it->path(), std::move(*name)});
    }
    // Equal times fall back to the path, so the order does not depend on how the system lists the
    // folder.
    std::sort(found.begin(), found.end(), [](const NamedBackup& a, const NamedBackup& b) {
        return a.name.time != b.name.time ? a.name.time > b.name.time : a.file > b.file;
    });
    return found;
}

// Holds an exclusive lock on a folder while it lives, so that saves and
// deletions by several writes (threads or processes) take turns.
class FolderLock {
public:
    // O_CLOEXEC matters for the lock: a program started meanwhile would otherwise inherit the
    // descriptor and keep the folder locked after this object is gone.
    explicit FolderLock(const fs::path& dir)
        : m_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (m_fd.IsOpen()) {
            // A signal can interrupt the wait, so EINTR means try again.
            while (::flock(m_fd.Get(), LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }

private:
    FdHandle m_fd;  // closing it releases the lock
};

// The records that took a backup, by the backup's path (the first record
// naming a path, as a backup is taken by one write). Built once per listing
// or rotation: a journal of thousands of records is looked through once,
// not once per file.
class RecordedBackups {
public:
    // emplace leaves an existing entry alone, which is how the first record wins. Paths are
    // normalised as text only: "b/./x.bin" matches "b/x.bin", but a relative path does not match
    // its absolute form.
    explicit RecordedBackups(const std::vector<JournalRecord>& journal) {
        for (const JournalRecord& record : journal)
            if (!record.backup.empty())
                m_records.emplace(fs::path(record.backup).lexically_normal().string(), &record);
    }

    // The record of the write that took this backup.
    const JournalRecord* Of(const fs::path& file) const {
        const auto it = m_records.find(file.lexically_normal().string());
        return it == m_records.end() ? nullptr : it->second;
    }

private:
    // Points into the journal passed to the constructor, which must outlive this object and stay
    // unchanged.
    std::unordered_map<std::string, const JournalRecord*> m_records;
};

// A file that cannot be read, prepared or parsed is still returned with its name and time; it just
// keeps holdsPackage false, so ChooseRestoreBackup passes over it.
BackupInfo InfoOf(NamedBackup backup) {
    BackupInfo info{std::move(backup.file), std::move(backup.name.model), backup.name.time};
    auto bytes = ReadWholeFile(info.file, package::kFlashImageSize);
    if (!bytes) return info;
    const Outcome<std::vector<std::uint8_t>> burn = PrepareBurnImage(std::move(*bytes));
    if (!burn) return info;
    const Outcome<PackageTables> tables = ParseVoicePackage(*burn);
    if (!tables) return info;
    info.holdsPackage = true;
    for (const PackageLanguageEntry& language : tables->languages)
        info.languageIds.push_back(language.id);
    info.packageSize = PackageExtent(*tables);
    return info;
}

}  // namespace

fs::path DefaultBackupDir() {
    return UserDataDir() / "backups";
}

// Trims first, then cuts to 64, then replaces: " PV 1/2 " becomes "PV_1_2". Text of blanks only
// returns early, so front() below has a character to look at.
std::string SafeModelName(std::string_view modelText) {
    const auto first = modelText.find_first_not_of(" \t");
    if (first == std::string_view::npos) return "unknown";
    modelText = modelText.substr(first, modelText.find_last_not_of(" \t") - first + 1);
    std::string name;
    for (char c : modelText.substr(0, kMaxModelNameLength)) name += SafeChar(c) ? c : '_';
    // A name starting with a dot would be hidden.
    if (name.front() == '.') name.front() = '_';
    return name;
}

std::string BackupFileName(std::string_view modelText, BackupClock::time_point when) {
    return SafeModelName(modelText) + "-" + TimeText(when) + std::string(kExtension);
}

std::string BackupLabel(const RadioIdentity& radio) {
    // The serial number wins over the digest. substr takes a digest shorter than 8 as it is, and
    // with both empty the label is the model alone.
    const std::string tag =
        !radio.device.serial.empty() ? radio.device.serial : radio.infoDigest.substr(0, 8);
    return tag.empty() ? radio.model : radio.model + " " + tag;
}

std::optional<BackupName> ParseBackupFileName(std::string_view fileName) {
    if (!fileName.ends_with(kExtension)) return std::nullopt;
    fileName.remove_suffix(kExtension.size());
    // The model may hold dashes but the time has none, so the last dash is the divider:
    // "PV-1-20250131T120501.000Z" splits after "PV-1".
    const auto dash = fileName.rfind('-');
    if (dash == std::string_view::npos || dash == 0) return std::nullopt;
    const std::string_view model = fileName.substr(0, dash);
    if (model.front() == '.' || !std::all_of(model.begin(), model.end(), SafeChar))
        return std::nullopt;
    const auto time = ParseTimeText(fileName.substr(dash + 1));
    if (!time) return std::nullopt;
    return BackupName{std::string(model), *time};
}

std::optional<Problem> PrepareBackupDir(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The path may exist as something other than a folder without an error being set; ENOTDIR then
    // supplies the reason.
    if (!ec && fs::is_directory(dir, ec)) return std::nullopt;
    return Problem::Text(kTextBackupFolderFailed, dir.string(),
                         ec ? ec.message() : std::strerror(ENOTDIR));
}

Outcome<fs::path> SaveBackup(const fs::path& dir, std::string_view label,
                             std::span<const std::uint8_t> area, BackupClock::time_point now,
                             const std::vector<JournalRecord>& journal) {
    const std::string_view modelText = label;
    if (auto problem = PrepareBackupDir(dir)) return *problem;
    // Taken once the folder exists, since the lock is on the folder itself, and held until return.
    // That keeps the name found free below from being taken by another save before the file is
    // written. PruneBackups must not lock again: a second flock through a new descriptor would
    // wait for this one forever.
    const FolderLock lock(dir);
    // Backups taken within the same millisecond get the next free one.
    BackupClock::time_point when = now;
    std::error_code ec;
    while (fs::exists(dir / BackupFileName(modelText, when), ec)) when += milliseconds(1);
    const fs::path file = dir / BackupFileName(modelText, when);
    // A failed write returns before pruning, so no old backup is deleted when no new one was made.
    if (const auto failed = WriteFileAtomically(file, area))
        return Problem::Text(kTextBackupNotSaved, file.string(), failed->detail);
    PruneBackups(dir, now, journal);
    return file;
}

void PruneBackups(const fs::path& dir, BackupClock::time_point now,
                  const std::vector<JournalRecord>& journal) {
    std::vector<NamedBackup> backups = BackupFiles(dir);
    const RecordedBackups recorded(journal);
    // Files without a record leave the list before counting, so they are neither deleted nor take
    // up one of the kept places.
    std::erase_if(backups,
                  [&recorded](const NamedBackup& b) { return recorded.Of(b.file) == nullptr; });
    // With 33 recorded backups, entries 30 to 32 are candidates, and those younger than a day
    // still stay. The folder can therefore hold more than 30 after a busy day.
    for (std::size_t i = kBackupsKept; i < backups.size(); ++i) {
        if (now - backups[i].name.time < kBackupMinimumAge) continue;
        std::error_code ec;
        // A failed removal is ignored; the file is a candidate again at the next pruning.
        fs::remove(backups[i].file, ec);
    }
}

std::vector<BackupInfo> ListBackups(const fs::path& dir,
                                    const std::vector<JournalRecord>& journal) {
    std::vector<BackupInfo> list;
    const RecordedBackups recorded(journal);
    for (NamedBackup& backup : BackupFiles(dir)) {
        // Reads and parses the whole file. The path moves into info, so the journal lookup has to
        // use info.file.
        BackupInfo info = InfoOf(std::move(backup));
        if (const JournalRecord* record = recorded.Of(info.file)) {
            info.recorded = true;
            info.radio = record->radio;
            info.radioKey = record->radioKey;
            info.takenOfIncomplete = record->radioBefore == "incomplete";
        }
        list.push_back(std::move(info));
    }
    return list;
}

RestoreChoice ChooseRestoreBackup(const std::vector<BackupInfo>& backups,
                                  const std::vector<JournalRecord>& journal,
                                  const RadioIdentity& radio,
                                  const std::function<bool(const BackupInfo&)>& usable) {
    RestoreChoice choice;
    const std::string key = RadioKey(radio);
    std::vector<BackupInfo> good;
    // Copies in list order, so `good` stays newest first, as both the candidates and the choice
    // below need.
    for (const BackupInfo& backup : backups)
        if (backup.recorded && backup.radioKey == key && backup.holdsPackage &&
            !backup.takenOfIncomplete)
            good.push_back(backup);
    // A key made from a serial number stands for one radio, whatever port it was on, so only other
    // keys need the port check.
    if (!KeyIsSerial(key)) {
        // Where radios with this identity were met: their physical port,
        // or the port's entry where the system names none.
        std::vector<std::string> places;
        // Goes through all records of this key, including those without a backup, because a second
        // port is evidence of a second radio either way.
        for (const JournalRecord& record : journal) {
            if (record.radioKey != key) continue;
            const std::string place =
                !record.radio.device.usbPath.empty() ? record.radio.device.usbPath : record.port;
            if (std::find(places.begin(), places.end(), place) == places.end())
                places.push_back(place);
        }
        // Two places and at least one good backup make the choice ambiguous. With no good backup
        // there is nothing to list, and the result stays kNone.
        if (places.size() > 1 && !good.empty()) {
            choice.result = RestoreChoice::Result::kAmbiguous;
            choice.candidates = std::move(good);
            return choice;
        }
    }
    // Asks `usable` from the newest on and stops at the first yes; if all are turned down the
    // result stays kNone.
    for (const BackupInfo& backup : good) {
        if (!usable(backup)) continue;
        choice.result = RestoreChoice::Result::kChosen;
        choice.chosen = backup;
        return choice;
    }
    return choice;
}

std::optional<BackupInfo> NewestBackupOf(const std::vector<BackupInfo>& backups,
                                         std::string_view modelText) {
    // Listed models are already in safe form, so the text is converted before comparing, and the
    // whole name must match. The first match is the newest only if the list is in ListBackups
    // order.
    const std::string model = SafeModelName(modelText);
    for (const BackupInfo& backup : backups)
        if (backup.model == model) return backup;
    return std::nullopt;
}

std::string BackupTimeText(BackupClock::time_point time) {
    // Cuts "20250131T120501.000Z" at fixed positions, skipping the T at 8 and dropping the
    // milliseconds, so backups within one second show the same text.
    const std::string t = TimeText(time);
    return t.substr(0, 4) + "-" + t.substr(4, 2) + "-" + t.substr(6, 2) + " " + t.substr(9, 2) +
           ":" + t.substr(11, 2) + ":" + t.substr(13, 2);
}

}  // namespace parlo::radio
