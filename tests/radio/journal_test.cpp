// SPDX-License-Identifier: GPL-3.0-or-later
// The write journal and what goes by it: which backup brings a radio back
// after a failed write, which one a restore picks, and the records
// themselves (appended, never rewritten, a bad line skipped).

#include "radio/write_journal.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "i18n/text_numbers.h"
#include "radio/backup_store.h"
#include "radio/radio_rig.h"
#include "support/package_fixture.h"

namespace parlo::radio {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::MessageLog;

// A flash whose package area holds `package`.
Bytes FlashWith(const Bytes& package) {
    Bytes flash(0x100000, 0xFF);
    std::copy(package.begin(), package.end(), flash.begin());
    return flash;
}

TransferReport Write(test::RadioRig& rig, const Bytes& image) {
    MessageLog log;
    EXPECT_EQ(rig.engine->StartWrite(
                  rig.Port(), image, log.Callback(), TransferEngine::Threading::kCallerThread,
                  {.backupDir = rig.dir / "backups", .journal = rig.dir / "journal.jsonl"}),
              StartResult::kStarted);
    return rig.engine->LastReport();
}

// Radio holds A; a write of B fails half-way and leaves it incomplete, a
// second write of B fails too. Both messages name the backup of A, the
// radio's last working state; the second backup is listed as taken of an
// incomplete radio and is never the one a restore picks.
TEST(Journal, AFailedWriteNamesTheBackupOfTheLastWorkingState) {
    // A package over two erase blocks: B differs from A only in the second,
    // so what the failed write leaves still reads as a package.
    const Bytes a = test::OneLanguagePackage(0x30000);
    Bytes b = a;
    b[0x28000] ^= 0x55;
    test::RadioRig rig({"--fail", "no-reply:write:*"}, FlashWith(a));

    const TransferReport first = Write(rig, b);
    ASSERT_EQ(first.radio, RadioState::kIncomplete);
    EXPECT_EQ(first.restoreFile, first.backupFile);
    const TransferReport second = Write(rig, b);
    ASSERT_EQ(second.radio, RadioState::kIncomplete);
    EXPECT_NE(second.backupFile, first.backupFile);
    EXPECT_TRUE(second.backupHoldsPackage) << "the broken radio still looks like a package";
    EXPECT_EQ(second.radioBefore, RadioState::kIncomplete);
    EXPECT_EQ(second.restoreFile, first.backupFile);
    const Problem message = DescribeTransfer(second);
    EXPECT_NE(std::find(message.notes.begin(), message.notes.end(),
                        ProblemNote{kTextRestoreFromBackup, first.backupFile}),
              message.notes.end());

    const auto journal = ReadJournal(rig.dir / "journal.jsonl");
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[1].radioBefore, "incomplete");
    EXPECT_EQ(journal[1].outcome, "failed at chunk " + std::to_string(second.at));
    const auto backups = ListBackups(rig.dir / "backups", journal);
    ASSERT_EQ(backups.size(), 2u);
    EXPECT_TRUE(backups[0].takenOfIncomplete);
    EXPECT_FALSE(backups[1].takenOfIncomplete);
    const RadioIdentity radio{first.device, first.infoDigest, first.modelText};
    const auto choice =
        ChooseRestoreBackup(backups, journal, radio, [](const BackupInfo&) { return true; });
    ASSERT_EQ(choice.result, RestoreChoice::Result::kChosen);
    EXPECT_EQ(choice.chosen.file, first.backupFile);
}

// Without a working backup of this radio the message says so instead of
// naming one that would bring back a broken radio.
TEST(Journal, NoWorkingBackupIsSaidSo) {
    TransferReport report;
    report.kind = TransferKind::kWrite;
    report.end = TransferEnd::kWriteFailed;
    report.radio = RadioState::kIncomplete;
    report.backupFile = "/b/PV-1-x.bin";
    report.backupHoldsPackage = true;
    report.radioBefore = RadioState::kIncomplete;
    const Problem message = DescribeTransfer(report);
    EXPECT_EQ(message.notes.back(), (ProblemNote{kTextNoWorkingBackup, "/b/PV-1-x.bin"}));
}

// The default restore's choice, over a backup folder and a journal made
// by hand: one radio's backups are never another's, a backup of an
// incomplete radio or a file no record names is never taken, a file that
// cannot be used is passed over, and radios Parlo cannot tell apart are
// refused with their candidates.
TEST(Journal, TheDefaultRestorePicksABackupOfThisRadio) {
    const DeviceIdentity usbA{"ttyACM0", 1, "A1", "1209", "7072", "1-1"};
    const DeviceIdentity usbB{"ttyACM1", 2, "B2", "1209", "7072", "1-2"};
    const RadioIdentity radioA{usbA, "aaaa", "PV-1"};
    const RadioIdentity radioB{usbB, "aaaa", "PV-1"};
    const RadioIdentity plain0{{"ttyACM0", 1}, "cccc", "PV-1"};
    const RadioIdentity plain1{{"ttyACM1", 2}, "cccc", "PV-1"};
    const auto at = [](int hour) { return BackupClock::from_time_t(1738325101 + 3600 * hour); };

    struct Backup {
        const char* file;
        int hour;
        std::optional<RadioIdentity> radio;  // nothing: no record names it
        const char* port;
        const char* before;
        bool usable;
    };
    struct Case {
        const char* name;
        std::vector<Backup> backups;
        RadioIdentity radio;
        RestoreChoice::Result result;
        const char* chosen;
        std::size_t candidates;
    };
    const Case cases[] = {
        {"same model, two serials",
         {{"a", 1, radioA, "USB0", "working", true}, {"b", 2, radioB, "USB1", "working", true}},
         radioA,
         RestoreChoice::Result::kChosen,
         "a",
         0},
        {"incomplete backups are passed over",
         {{"old", 1, radioA, "USB0", "working", true},
          {"broken", 2, radioA, "USB0", "incomplete", true}},
         radioA,
         RestoreChoice::Result::kChosen,
         "old",
         0},
        {"a file no record names is never taken",
         {{"mine", 9, std::nullopt, "", "", true}, {"a", 1, radioA, "USB0", "working", true}},
         radioA,
         RestoreChoice::Result::kChosen,
         "a",
         0},
        {"a file that cannot be used is passed over",
         {{"damaged", 3, radioA, "USB0", "working", false},
          {"a", 1, radioA, "USB0", "working", true}},
         radioA,
         RestoreChoice::Result::kChosen,
         "a",
         0},
        {"the same identity on one port is one radio",
         {{"p1", 1, plain0, "USB0", "working", true}, {"p2", 2, plain0, "USB0", "working", true}},
         plain0,
         RestoreChoice::Result::kChosen,
         "p2",
         0},
        {"the same identity on two ports: radios that cannot be told apart",
         {{"p1", 1, plain0, "USB0", "working", true}, {"p2", 2, plain1, "USB1", "working", true}},
         plain0,
         RestoreChoice::Result::kAmbiguous,
         "",
         2},
        {"no backup of this radio",
         {{"b", 2, radioB, "USB1", "working", true}},
         radioA,
         RestoreChoice::Result::kNone,
         "",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BackupInfo> backups;
        std::vector<JournalRecord> journal;
        for (const Backup& b : c.backups) {
            BackupInfo info;
            info.file = b.file;
            info.time = at(b.hour);
            info.holdsPackage = true;
            if (b.radio) {
                JournalRecord record;
                record.radio = *b.radio;
                record.radioKey = RadioKey(*b.radio);
                record.port = b.port;
                record.backup = b.file;
                record.radioBefore = b.before;
                journal.push_back(record);
                info.recorded = true;
                info.radio = *b.radio;
                info.radioKey = record.radioKey;
                info.takenOfIncomplete = record.radioBefore == "incomplete";
            }
            backups.push_back(info);
        }
        std::sort(backups.begin(), backups.end(),
                  [](const BackupInfo& x, const BackupInfo& y) { return x.time > y.time; });
        const auto choice =
            ChooseRestoreBackup(backups, journal, c.radio, [&](const BackupInfo& i) {
                for (const Backup& b : c.backups)
                    if (i.file == b.file) return b.usable;
                return false;
            });
        EXPECT_EQ(choice.result, c.result);
        if (c.result == RestoreChoice::Result::kChosen) {
            EXPECT_EQ(choice.chosen.file, c.chosen);
        }
        EXPECT_EQ(choice.candidates.size(), c.candidates);
    }
}

// Records are appended, one line each, and read back as written; a line
// that is no record (cut short by a full disk, edited by hand) is skipped
// and the next record still stands on a line of its own.
TEST(Journal, RecordsAreAppendedAndReadBack) {
    test::TempDir dir;
    const fs::path file = dir / "data" / "journal.jsonl";
    JournalRecord record;
    record.time = JournalTimeText(BackupClock::from_time_t(1738325101));
    record.action = "write";
    record.radio = {{"ttyACM0", 5, "S\x01N", "1209", "7072", "1-1"}, "abcd", "PV-1 \xff"};
    record.radioKey = RadioKey(record.radio);
    record.port = "USB0";
    record.packageDigest = "00ff";
    record.packageSize = 12345;
    record.languages = {0x409, 0x804};
    record.backup = "/b/x.bin";
    record.radioBefore = "working";
    record.outcome = "written and verified";
    record.radioAfter = "written";
    EXPECT_EQ(record.time, "2025-01-31T12:05:01.000Z");
    ASSERT_FALSE(AppendJournalRecord(file, record));
    test::WriteFile(dir / "torn", "");
    {
        const std::string torn = test::ReadFile(file) + "{\"time\":\"cut";
        test::WriteFile(file, torn);
    }
    record.action = "restore";
    ASSERT_FALSE(AppendJournalRecord(file, record));
    const auto journal = ReadJournal(file);
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[1].action, "restore");
    EXPECT_EQ(journal[0].radio.device.serial, "S\x01N");
    EXPECT_EQ(journal[0].radio.model, "PV-1 \xef\xbf\xbd") << "no UTF-8: replaced";
    EXPECT_EQ(journal[0].languages, record.languages);
    EXPECT_EQ(journal[0].packageSize, 12345u);
    EXPECT_EQ(journal[0].radioKey, "usb:1209:7072:S\x01N");
    EXPECT_TRUE(ReadJournal(dir / "missing").empty());
    // A journal that cannot be written says which file and why.
    const auto problem = AppendJournalRecord(dir / "torn" / "journal.jsonl", record);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->textNumber, kTextJournalNotWritten);
    EXPECT_FALSE(problem->detail.empty());
}

}  // namespace
}  // namespace parlo::radio
