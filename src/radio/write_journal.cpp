// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio/write_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>

#include <nlohmann/json.hpp>

#include "base/file_io.h"
#include "base/text_format.h"
#include "i18n/text_numbers.h"
#include "radio/backup_store.h"

namespace parlo::radio {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A line longer than this is no record of ours.
constexpr std::size_t kMaxLineLength = 64 * 1024;

// Turns records of radio writes into single lines of JSON, appends them to a journal file and
// reads them back. AppendJournalRecord serialises with JournalLine and passes the text to a locked
// append; ReadJournal sends each line through ParseJournalLine, and LastRecordOf searches the
// result from its end. The key strings tie JournalLine and ParseJournalLine together: a key
// renamed in only one of them comes back as an empty field. Reading is lenient, so a text field
// that is absent or of another type becomes an empty string.
std::string Str(const json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::string JournalTimeText(std::chrono::system_clock::time_point when) {
    return FormatUtcTime(when, true);
}

// kWrite leaves the switch by its break, so the last return serves it and any value outside the
// enumerators. With no default case, a compiler can still warn when a new enumerator is not
// handled.
const char* WriteActionName(WriteAction action) {
    switch (action) {
        case WriteAction::kBurn:
            return "burn";
        case WriteAction::kRestore:
            return "restore";
        case WriteAction::kStation:
            return "station";
        case WriteAction::kWrite:
            break;
    }
    return "write";
}

fs::path DefaultJournalFile() {
    return DefaultBackupDir().parent_path() / "journal.jsonl";
}

const char* RadioStateName(RadioState state) {
    switch (state) {
        case RadioState::kUntouched:
            return "unchanged";
        case RadioState::kIncomplete:
            return "incomplete";
        case RadioState::kUnverified:
            return "unverified";
        case RadioState::kWritten:
            break;
    }
    return "written";
}

// The verify flag matters only for a finished transfer that is no read. The position is added only
// to the ends that have one: kEraseFailed with at = 3 gives "failed at erase 3".
std::string OutcomeText(const TransferReport& report, bool verify) {
    const std::string at = std::to_string(report.at);
    switch (report.end) {
        case TransferEnd::kDone:
            if (report.kind == TransferKind::kRead) return "read";
            return verify ? "written and verified" : "written";
        case TransferEnd::kRefused:
            return "refused";
        case TransferEnd::kNoConnection:
            return "no connection";
        case TransferEnd::kNoAnswer:
            return "no answer";
        case TransferEnd::kInfoFailed:
            return "information failed";
        case TransferEnd::kEraseFailed:
            return "failed at erase " + at;
        case TransferEnd::kWriteFailed:
            return "failed at chunk " + at;
        case TransferEnd::kReadFailed:
        // A failed backup read gets the same text as a failed plain read, so the text alone does
        // not tell them apart.
        case TransferEnd::kBackupReadFailed:
            return "failed at read chunk " + at;
        case TransferEnd::kVerifyUnreadable:
            return "verify failed at chunk " + at;
        case TransferEnd::kVerifyMismatch:
            return "verify differs at chunk " + at;
        case TransferEnd::kBackupNotSaved:
            return "backup not saved";
        case TransferEnd::kDeviceChanged:
            return "device changed";
        case TransferEnd::kUnexpected:
            return "unexpected error";
        case TransferEnd::kCancelled:
            break;
    }
    return "interrupted";
}

// The indent of -1 keeps the JSON on one line, and a line break inside a value is escaped, so one
// record cannot spread over two lines of the journal.
std::string JournalLine(const JournalRecord& r) {
    const DeviceIdentity& d = r.radio.device;
    json device = {{"name", d.name},
                   {"serial", d.serial},
                   {"vendor", d.vendor},
                   {"product", d.product},
                   {"usbPath", d.usbPath}};
    // Nested lists of pairs become objects, and the languages vector becomes an array. The library
    // sorts an object's keys, so the order here does not decide the order in the file.
    json line = {
        {"time", r.time},
        {"action", r.action},
        {"radio",
         {{"key", r.radioKey},
          {"model", r.radio.model},
          {"infoDigest", r.radio.infoDigest},
          {"device", device}}},
        {"port", r.port},
        {"package",
         {{"digest", r.packageDigest}, {"size", r.packageSize}, {"languages", r.languages}}},
        {"backup", r.backup},
        {"radioBefore", r.radioBefore},
        {"outcome", r.outcome},
        {"radioAfter", r.radioAfter}};
    // Model texts and serial numbers are the radio's bytes: replaced where
    // they are no UTF-8 rather than refused.
    return line.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<JournalRecord> ParseJournalLine(const std::string& text) {
    if (text.empty() || text.size() > kMaxLineLength) return std::nullopt;
    // With exceptions off, bad syntax gives a discarded value. That is no object, so the next
    // check turns it away together with valid JSON of another type.
    const json line = json::parse(text, nullptr, false);
    // Only the presence of these two keys makes a line a record. A time that is a number still
    // passes and is then read as an empty string.
    if (!line.is_object() || !line.contains("time") || !line.contains("outcome"))
        return std::nullopt;
    JournalRecord r;
    r.time = Str(line, "time");
    r.action = Str(line, "action");
    r.port = Str(line, "port");
    r.backup = Str(line, "backup");
    r.radioBefore = Str(line, "radioBefore");
    r.outcome = Str(line, "outcome");
    r.radioAfter = Str(line, "radioAfter");
    if (const auto radio = line.find("radio"); radio != line.end() && radio->is_object()) {
        r.radioKey = Str(*radio, "key");
        r.radio.model = Str(*radio, "model");
        r.radio.infoDigest = Str(*radio, "infoDigest");
        if (const auto d = radio->find("device"); d != radio->end() && d->is_object()) {
            r.radio.device.name = Str(*d, "name");
            r.radio.device.serial = Str(*d, "serial");
            r.radio.device.vendor = Str(*d, "vendor");
            r.radio.device.product = Str(*d, "product");
            r.radio.device.usbPath = Str(*d, "usbPath");
        }
    }
    if (const auto p = line.find("package"); p != line.end() && p->is_object()) {
        r.packageDigest = Str(*p, "digest");
        // A negative, fractional or quoted size fails the check and leaves packageSize at 0.
        if (const auto size = p->find("size"); size != p->end() && size->is_number_unsigned())
            r.packageSize = size->get<std::size_t>();
        // Elements that are no integers are dropped one by one; the others keep their order.
        if (const auto ids = p->find("languages"); ids != p->end() && ids->is_array())
            for (const json& id : *ids)
                if (id.is_number_integer()) r.languages.push_back(id.get<int>());
    }
    return r;
}

std::optional<Problem> AppendJournalRecord(const fs::path& file, const JournalRecord& record) {
    const auto failed = [&file](const std::string& reason) {
        return Problem::Text(kTextJournalNotWritten, file.string(), reason);
    };
    std::error_code ec;
    // The error code is not looked at here: if the folder could not be made, the open below fails
    // and supplies the reason.
    fs::create_directories(file.parent_path(), ec);
    // O_APPEND places each write at the end of the file as it is then, even if another process has
    // added to it since. O_NOFOLLOW makes the open fail when the journal's own name is a symbolic
    // link. The mode counts only when the file is created.
    const FdHandle fd(
        ::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!fd.IsOpen()) return failed(std::strerror(errno));
    if (const auto appended = AppendLineLocked(fd, {}, JournalLine(record) + "\n"))
        return failed(appended->detail);
    return std::nullopt;
}

std::vector<JournalRecord> ReadJournal(const fs::path& file) {
    std::vector<JournalRecord> records;
    std::error_code ec;
    // The error code overload does not throw, so a path that is absent, a folder or unreadable in
    // its status gives an empty journal.
    if (!fs::is_regular_file(file, ec)) return records;
    std::ifstream in(file);
    std::string line;
    // A damaged line costs only itself, since reading goes on with the next one. A last line
    // without a line break is still read.
    while (std::getline(in, line))
        if (auto record = ParseJournalLine(line)) records.push_back(std::move(*record));
    return records;
}

// The pointer leads into the caller's vector, so it holds only until that vector is changed or
// destroyed. Newest means last in the vector, not the latest time text.
const JournalRecord* LastRecordOf(const std::vector<JournalRecord>& journal,
                                  const std::string& radioKey) {
    // Radios that did not answer are recorded with an empty key, so searching for one would match
    // some unrelated radio.
    if (radioKey.empty()) return nullptr;
    for (auto it = journal.rbegin(); it != journal.rend(); ++it)
        if (it->radioKey == radioKey) return &*it;
    return nullptr;
}

}  // namespace parlo::radio
