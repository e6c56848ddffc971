// SPDX-License-Identifier: GPL-3.0-or-later
// The backups parlo-cli keeps before each write, listing them, writing them
// back, and writes whose backup cannot be kept.

#include <gtest/gtest.h>

#include <fstream>

#include "cli/cli.h"
#include "cli/cli_rig.h"
#include "i18n/text_numbers.h"
#include "radio/backup_store.h"
#include "radio/radio_constants.h"
#include "support/package_fixture.h"

namespace parlo::cli {
namespace {

namespace fs = std::filesystem;

// The radio's flash holding `package` as a write leaves it.
std::string FlashHolding(const Bytes& package) {
    std::string flash(0x100000, '\xFF');
    std::copy(package.begin(), package.end(), flash.begin());
    return flash;
}

std::vector<fs::path> BackupFiles(const CliRig& rig) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(rig.BackupDir(), ec), end; !ec && it != end; it.increment(ec))
        files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

const Bytes kOld = test::OneLanguagePackage(30000);
const Bytes kNew = test::OneLanguagePackage(50000);

// Write keeps what the radio held; --no-backup keeps nothing, --full keeps
// it too; every way leaves the same flash.
TEST(BackupCli, EveryWriteKeepsABackupUnlessToldNot) {
    struct Case {
        const char* options;
        bool backup;
    };
    for (const Case c : {Case{"", true}, Case{"--full", true}, Case{"--no-backup", false},
                         Case{"--full --no-backup", false}}) {
        SCOPED_TRACE(c.options);
        CliRig rig({}, true, FlashHolding(kOld));
        test::WriteFile(rig.dir / "new.bin", AsString(kNew));
        const auto write =
            rig.Cli(std::string("write ") + c.options + " " + (rig.dir / "new.bin").string());
        ASSERT_EQ(write.status, kExitOk) << write.output;
        EXPECT_TRUE(rig.Flash(0, 0x100000) == FlashHolding(kNew));
        const auto backups = BackupFiles(rig);
        ASSERT_EQ(backups.size(), c.backup ? 1u : 0u);
        if (!c.backup) continue;
        EXPECT_TRUE(test::ReadFile(backups[0]) == FlashHolding(kOld).substr(0, radio::kReadSize));
        // Named after the radio: its model and, without a USB serial number,
        // the start of its information block's digest.
        EXPECT_EQ(backups[0].filename().string().rfind("PV-1_VIRTUAL_", 0), 0u) << backups[0];
    }
}

TEST(BackupCli, BackupsListsTimeModelLanguagesAndSize) {
    CliRig rig;
    const auto none = rig.Cli("backups");
    EXPECT_EQ(none.status, kExitOk);
    EXPECT_NE(none.output.find(rig.BackupDir().string() + English(kTextNoBackups)),
              std::string::npos)
        << none.output;

    test::WriteFile(rig.dir / "old.bin", AsString(kOld));
    test::WriteFile(rig.dir / "new.bin", AsString(kNew));
    ASSERT_EQ(rig.Cli("write " + (rig.dir / "old.bin").string()).status, kExitOk);
    ASSERT_EQ(rig.Cli("write " + (rig.dir / "new.bin").string()).status, kExitOk);
    const auto list = rig.Cli("backups");
    EXPECT_EQ(list.status, kExitOk);
    const auto backups = BackupFiles(rig);
    ASSERT_EQ(backups.size(), 2u);
    // Newest first: the old package, then the radio as it came (all zero);
    // each with the radio it was taken of.
    const std::string name = backups[0].filename().string();
    const std::string model = name.substr(0, name.rfind('-'));
    const std::string expected = "  " + model + "  " + std::to_string(kOld.size()) +
                                 " bytes  English\n    radio: ttyACM0\n    " + backups[1].string() +
                                 "\n" + "  " + model + "  " + English(kTextBackupNoPackage) +
                                 "\n    radio: ttyACM0\n    " + backups[0].string() + "\n";
    std::string withoutTimes;
    for (std::size_t at = 0; at < list.output.size();) {
        const std::size_t end = list.output.find('\n', at) + 1;
        const std::string line = list.output.substr(at, end - at);
        withoutTimes += line.rfind("    ", 0) == 0 ? line : line.substr(19);
        at = end;
    }
    EXPECT_EQ(withoutTimes, expected) << list.output;
}

// Restore writes the newest backup of this radio back, or the one named; a
// backup without a whole package is refused before anything is sent. Files
// in the folder that no journal record names (a user's image, a damaged or
// huge file with a time in the future) never stand in a default restore's way.
TEST(BackupCli, RestorePutsTheRadioBack) {
    CliRig rig({}, true, FlashHolding(kOld));
    test::WriteFile(rig.dir / "new.bin", AsString(kNew));
    ASSERT_EQ(rig.Cli("write " + (rig.dir / "new.bin").string()).status, kExitOk);
    const fs::path oldBackup = BackupFiles(rig).at(0);

    const auto restore = rig.Cli("restore --port USB0");
    EXPECT_EQ(restore.status, kExitOk) << restore.output;
    EXPECT_NE(restore.output.find("Backup: " + oldBackup.string()), std::string::npos);
    EXPECT_NE(restore.output.find(English(kTextWriteDone)), std::string::npos);
    EXPECT_TRUE(rig.Flash(0, 0x100000) == FlashHolding(kOld));

    // The restore kept a backup of the new package in turn; named, it goes back.
    const auto backups = BackupFiles(rig);
    ASSERT_EQ(backups.size(), 2u);
    const auto byName = rig.Cli("restore " + backups[1].filename().string());
    EXPECT_EQ(byName.status, kExitOk) << byName.output;
    EXPECT_TRUE(rig.Flash(0, 0x100000) == FlashHolding(kNew));

    struct Refused {
        const char* name;
        std::string bytes;
        int text;
    };
    const Refused refused[] = {
        {"an erased radio", std::string(radio::kReadSize, '\xFF'), 8456},
        {"a package cut short", AsString(kOld).substr(0, 5000), 8496},
        {"a damaged table",
         [] {
             std::string image = FlashHolding(kOld).substr(0, radio::kReadSize);
             image[155] = '\x7F';  // the first prompt's size runs far past the image
             return image;
         }(),
         8496},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        const std::string flashBefore = rig.Flash(0, 0x100000);
        const fs::path file = rig.BackupDir() / "PV-1_VIRTUAL-20990101T000000.000Z.bin";
        test::WriteFile(file, r.bytes);
        const auto result = rig.Cli("restore " + file.string());
        EXPECT_EQ(result.status, kExitFailure) << result.output;
        EXPECT_NE(result.output.find(file.string()), std::string::npos) << result.output;
        EXPECT_NE(result.output.find(English(r.text)), std::string::npos) << result.output;
        EXPECT_TRUE(rig.Flash(0, 0x100000) == flashBefore);

        const auto byDefault = rig.Cli("restore");
        EXPECT_EQ(byDefault.status, kExitOk) << byDefault.output;
        EXPECT_EQ(byDefault.output.find(file.string()), std::string::npos) << byDefault.output;
    }
    // A sparse file far larger than any image, with a future time.
    const fs::path huge = rig.BackupDir() / "PV-1_VIRTUAL-21000101T000000.000Z.bin";
    {
        std::ofstream out(huge);
        out.seekp(std::streamoff(10) * 1024 * 1024 * 1024);
        out.put('x');
    }
    const auto past = rig.Cli("restore");
    EXPECT_EQ(past.status, kExitOk) << past.output;
    EXPECT_TRUE(fs::exists(huge)) << "not Parlo's file";
    fs::remove(huge);
}

TEST(BackupCli, RestoreNeedsABackupOfTheRadiosModel) {
    CliRig rig({"--model", "PV-9 OTHER"});
    fs::create_directories(rig.BackupDir());
    test::WriteFile(rig.BackupDir() / "PV-1_VIRTUAL-20250101T000000.000Z.bin",
                    FlashHolding(kOld).substr(0, radio::kReadSize));
    const auto result = rig.Cli("restore");
    EXPECT_EQ(result.status, kExitFailure) << result.output;
    EXPECT_NE(result.output.find("PV-9 OTHER (ttyACM0)" + English(kTextNoBackupOfRadio)),
              std::string::npos)
        << result.output;
    EXPECT_TRUE(rig.Flash(0, 0x100000) == std::string(0x100000, '\0'));

    CliRig refused({"--model", "KV93ABCDEFGHIE"});
    EXPECT_EQ(refused.Cli("restore").status, kExitRefused);
}

// A backup that cannot be kept stops the write before anything is erased.
TEST(BackupCli, AWriteWhoseBackupCannotBeKeptChangesNothing) {
    struct Case {
        const char* name;
        std::string before;  // shell words before the command
        bool folderIsFile;
        int text;
    };
    const Case cases[] = {
        {"the folder cannot be made", "", true, 8526},
        {"the disk is full", "trap '' XFSZ; ulimit -f 100; ", false, 8527},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CliRig rig({}, true, FlashHolding(kOld));
        test::WriteFile(rig.dir / "new.bin", AsString(kNew));
        if (c.folderIsFile) test::WriteFile(rig.dir / "data", "a file");
        const auto result = rig.Cli("write " + (rig.dir / "new.bin").string(), c.before);
        EXPECT_EQ(result.status, kExitFailure) << result.output;
        EXPECT_NE(result.output.find(English(c.text)), std::string::npos) << result.output;
        EXPECT_NE(result.output.find(English(kTextRadioUntouched)), std::string::npos)
            << result.output;
        EXPECT_TRUE(rig.Flash(0, 0x100000) == FlashHolding(kOld)) << "the flash was changed";
        EXPECT_TRUE(BackupFiles(rig).empty()) << "a half-written backup was left";
    }
}

// After a write that failed half-way, the message names the backup that puts
// the radio back.
TEST(BackupCli, AFailedWriteNamesTheBackup) {
    CliRig rig({"--fail", "status:write:3"}, true, FlashHolding(kOld));
    test::WriteFile(rig.dir / "new.bin", AsString(kNew));
    const auto result = rig.Cli("write " + (rig.dir / "new.bin").string());
    EXPECT_EQ(result.status, kExitTransferFailed) << result.output;
    const auto backups = BackupFiles(rig);
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_NE(result.output.find(English(kTextRadioIncomplete)), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find(English(kTextRestoreFromBackup, backups[0].string())),
              std::string::npos)
        << result.output;
}

TEST(BackupCli, HelpExplainsTheWriteModes) {
    const auto help = test::RunCli("write --help");
    for (const char* text : {"--full", "--no-backup", "blocks that change"})
        EXPECT_NE(help.output.find(text), std::string::npos) << text << "\n" << help.output;
    const auto vradio = test::RunCommand((test::BinDir() / "parlo-vradio").string() + " --help");
    for (const char* text : {"--flash-timing", "300 ms", "0.7 ms", "256-byte page"})
        EXPECT_NE(vradio.output.find(text), std::string::npos) << text << "\n" << vradio.output;
}

}  // namespace
}  // namespace parlo::cli
