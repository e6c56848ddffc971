// SPDX-License-Identifier: GPL-3.0-or-later
// Backups: where they go, how they are named, which are kept, what the
// listing reads from them, and saves that cannot be made.

#include "radio/backup_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <thread>

#include "i18n/text_numbers.h"
#include "radio/radio_constants.h"
#include "support/package_fixture.h"
#include "support/test_support.h"

namespace parlo::radio {
namespace {

namespace fs = std::filesystem;
using std::chrono::hours;
using std::chrono::milliseconds;
using Bytes = std::vector<std::uint8_t>;

// 2025-01-31 12:05:01.042 UTC
const BackupClock::time_point kNow = BackupClock::from_time_t(1738325101) + milliseconds(42);

// A flash image holding the one-language test package.
Bytes ImageWithPackage(std::uint32_t audio = 5000) {
    // The package sits at the very start and the rest keeps 0xFF, the value of erased flash, so
    // the image is longer than the package it holds.
    Bytes image(kReadSize, 0xFF);
    const Bytes package = test::OneLanguagePackage(audio);
    std::copy(package.begin(), package.end(), image.begin());
    return image;
}

using test::ScopedEnv;

TEST(BackupStore, LivesInTheUsersDataFolder) {
    {
        // The inner block ends this setting before the fallback cases begin.
        ScopedEnv data("XDG_DATA_HOME", "/data/home");
        EXPECT_EQ(DefaultBackupDir(), fs::path("/data/home/parlo/backups"));
    }
    ScopedEnv home("HOME", "/home/tech");
    // Unset, empty and relative values all count as no setting, and the folder is then built below
    // HOME.
    for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/data"}) {
        // A null pointer cannot be printed as text, so the unset case gets a label.
        SCOPED_TRACE(unusable ? unusable : "(unset)");
        ScopedEnv data("XDG_DATA_HOME", unusable);
        EXPECT_EQ(DefaultBackupDir(), fs::path("/home/tech/.local/share/parlo/backups"));
    }
}

TEST(BackupStore, NamesCarryTheModelMadeSafeAndTheUtcTime) {
    // Outer spaces are trimmed, and an inner space, a separator or a byte outside ASCII becomes
    // one underscore each. A leading dot is replaced too, while later dots stay:
    // "../../etc/passwd" turns into "_._.._etc_passwd", a single file name that is not hidden. A
    // name with nothing left becomes "unknown".
    const std::pair<const char*, const char*> models[] = {
        {"PV-1 VIRTUAL", "PV-1_VIRTUAL"},
        {"  KV93-12  ", "KV93-12"},
        {"../../etc/passwd", "_._.._etc_passwd"},
        {".hidden", "_hidden"},
        {"a/b\\c:d*e?\"<>|", "a_b_c_d_e_____"},
        {"\xE9t\xE9", "_t_"},
        {"", "unknown"},
        {"   ", "unknown"},
    };
    for (const auto& [model, safe] : models) {
        SCOPED_TRACE(model);
        EXPECT_EQ(SafeModelName(model), safe);
        const std::string name = BackupFileName(model, kNow);
        EXPECT_EQ(name, std::string(safe) + "-20250131T120501.042Z.bin");
        // Model names such as KV93-12 contain hyphens themselves, so the time has to be split off
        // at the last hyphen.
        const auto parsed = ParseBackupFileName(name);
        ASSERT_TRUE(parsed);
        // Reading a name back yields the safe form; the original spelling of the model cannot be
        // recovered from it.
        EXPECT_EQ(parsed->model, safe);
        EXPECT_EQ(parsed->time, kNow);
    }
    EXPECT_EQ(SafeModelName(std::string(200, 'M')), std::string(64, 'M'));
    // The text for display drops the 42 milliseconds that the file name keeps.
    EXPECT_EQ(BackupTimeText(kNow), "2025-01-31 12:05:01");

    // Each name breaks one part of the pattern, among them no time, an empty model, another
    // ending, a leading dot, a thirteenth month, no milliseconds, a space in the model and a
    // letter among the digits.
    for (const char* other :
         {"PV-1.bin", "-20250131T120501.042Z.bin", "PV-20250131T120501.042Z.txt",
          ".PV-20250131T120501.042Z.bin", ".PV-20250131T120501.042Z.bin.Ab12Cd",
          "PV-20251331T120501.042Z.bin", "PV-20250131T120501Z.bin", "P V-20250131T120501.042Z.bin",
          "PV-2025013xT120501.042Z.bin"}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(ParseBackupFileName(other));
    }
}

// The newest 30 stay, and so does every backup of the last day however
// many there are; other files in the folder are never touched.
TEST(BackupStore, KeepsTheNewestThirtyAndEveryOneOfTheLastDay) {
    struct Case {
        const char* name;
        int recent;  // backups of the last hour
        int old;     // backups of two days ago and earlier
        std::size_t kept;
    };
    // The limit of 30 covers old and recent backups together. With 5 recent and 40 old, 25 old
    // ones fill the remaining places; with 45 recent no place is left, so all 10 old ones go and
    // the total stays above 30.
    const Case cases[] = {
        {"few", 3, 5, 8},
        {"thirty old ones", 0, 30, 30},
        {"old ones beyond thirty go", 5, 40, 30},
        {"none of the last day goes", 45, 10, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        std::vector<JournalRecord> journal;
        std::set<std::string> recent;
        for (int i = 0; i < c.recent; ++i) {
            // The recent backups are one second apart, so even 45 of them span less than a minute.
            const std::string name = BackupFileName("PV-1", kNow - milliseconds(1000 * i));
            test::WriteFile(dir / name, "x");
            // The journal record is what marks a file as one that pruning may delete, and it holds
            // the full path.
            journal.push_back({.backup = (dir / name).string()});
            recent.insert(name);
        }
        for (int i = 0; i < c.old; ++i) {
            // Old backups alternate between two models, which shows that the limit is for the
            // whole folder and not for each model.
            const std::string name = BackupFileName(i % 2 ? "A" : "B", kNow - hours(48 + i));
            test::WriteFile(dir / name, "x");
            journal.push_back({.backup = (dir / name).string()});
        }
        // Files no record names are not Parlo's, whatever their names say.
        const std::vector<std::string> mine = {"notes.txt", "my_image-20200101T000000.000Z.bin",
                                               BackupFileName("PV-1", kNow - hours(500))};
        for (const std::string& name : mine) test::WriteFile(dir / name, "mine");
        // The time is passed in, so what counts as the last day is measured from kNow and not from
        // the real clock.
        PruneBackups(dir.path(), kNow, journal);

        std::size_t kept = 0;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            if (std::find(mine.begin(), mine.end(), name) != mine.end()) continue;
            ++kept;
            // Whatever remains in this set after the loop was not found on disk.
            recent.erase(name);
        }
        EXPECT_EQ(kept, c.kept);
        EXPECT_TRUE(recent.empty()) << "a backup younger than a day was deleted";
        for (const std::string& name : mine) EXPECT_TRUE(fs::exists(dir / name)) << name;
    }
}

TEST(BackupStore, SavesAtomicallyUnderANameOfItsOwn) {
    test::TempDir dir;
    const fs::path folder = dir / "data" / "parlo" / "backups";
    const Bytes image = ImageWithPackage();
    // None of the three folder levels exists yet, so the save has to create them.
    const auto first = SaveBackup(folder, "PV-1 VIRTUAL", image, kNow, {});
    ASSERT_TRUE(first) << first.problem().detail;
    EXPECT_EQ(*first, folder / "PV-1_VIRTUAL-20250131T120501.042Z.bin");
    EXPECT_EQ(test::ReadFile(*first), std::string(image.begin(), image.end()));

    // Saves at the same moment, also from several threads, never share a name.
    std::vector<std::thread> threads;
    // Every element starts as a problem, so a thread that stored nothing would fail the check
    // below. The vector is not resized while the threads run, and each thread writes its own
    // element, so no lock is needed.
    std::vector<Outcome<fs::path>> saved(8, Problem{});
    // The index is captured by value because the loop changes it while earlier threads may still
    // be running.
    for (std::size_t i = 0; i < saved.size(); ++i)
        threads.emplace_back(
            [&, i] { saved[i] = SaveBackup(folder, "PV-1 VIRTUAL", image, kNow, {}); });
    // The results may be read only after all threads have been joined.
    for (auto& t : threads) t.join();
    std::set<fs::path> names{*first};
    for (const auto& s : saved) {
        ASSERT_TRUE(s);
        names.insert(*s);
    }
    // The first save and the eight threads make nine names, although model and time are the same
    // for all.
    EXPECT_EQ(names.size(), 9u);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++files;
    EXPECT_EQ(files, 9u) << "no temporary file is left behind";
}

TEST(BackupStore, ASaveThatCannotBeMadeSaysWhereAndWhy) {
    test::TempDir dir;
    test::WriteFile(dir / "file", "not a folder");
    struct Case {
        const char* name;
        fs::path folder;
        int text;
    };
    // The first folder cannot be created because its parent is a regular file. The second exists,
    // but the proc file system lets nobody create files in it, so the failure comes at the later
    // step and has another text.
    const Case cases[] = {
        {"the folder is under a file", dir / "file" / "backups", kTextBackupFolderFailed},
        {"the folder takes no files", "/proc/self", kTextBackupNotSaved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto saved = SaveBackup(c.folder, "PV-1", ImageWithPackage(), kNow, {});
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.problem().textNumber, c.text);
        // The check looks for the folder within the subject, so a subject that goes on to a file
        // name passes as well.
        EXPECT_NE(saved.problem().subject.find(c.folder.string()), std::string::npos);
        EXPECT_FALSE(saved.problem().detail.empty());
    }
    EXPECT_EQ(PrepareBackupDir(dir / "file")->textNumber, kTextBackupFolderFailed);
    // A false result means there is no problem.
    EXPECT_FALSE(PrepareBackupDir(dir / "new" / "folder"));
    EXPECT_TRUE(fs::is_directory(dir / "new" / "folder"));
}

TEST(BackupStore, ListsWhatEachBackupHoldsNewestFirst) {
    test::TempDir dir;
    const Bytes package = ImageWithPackage(8000);
    Bytes cut = ImageWithPackage(8000);
    // The package is 8356 bytes long, so 2000 bytes keep its beginning and lose most of the audio.
    cut.resize(2000);
    test::WriteFile(dir / BackupFileName("PV-1", kNow - hours(3)),
                    std::string(package.begin(), package.end()));
    test::WriteFile(dir / BackupFileName("PV-1", kNow - hours(1)), std::string(kReadSize, '\xFF'));
    test::WriteFile(dir / BackupFileName("PV-2", kNow - hours(2)),
                    std::string(cut.begin(), cut.end()));
    test::WriteFile(dir / BackupFileName("PV-1", kNow - hours(5)), std::string(kReadSize + 1, 'x'));
    // This has a valid backup name and the latest time, so it would head the list if folders were
    // not skipped.
    fs::create_directory(dir / BackupFileName("PV-1", kNow));
    test::WriteFile(dir / "other.bin", "x");

    const std::vector<BackupInfo> list = ListBackups(dir.path());
    // Six entries were made; the folder and other.bin drop out. Files whose content is unusable
    // are still listed, just marked as holding no package.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].time, kNow - hours(1));
    EXPECT_FALSE(list[0].holdsPackage) << "an erased radio";
    EXPECT_EQ(list[1].model, "PV-2");
    EXPECT_FALSE(list[1].holdsPackage) << "a package cut short";
    EXPECT_TRUE(list[2].holdsPackage);
    EXPECT_EQ(list[2].languageIds, (std::vector<int>{0x409}));
    // The size is that of the package, 356 bytes ahead of 8000 bytes of audio, and leaves out the
    // erased rest of the file.
    EXPECT_EQ(list[2].packageSize, 356u + 8000u);
    EXPECT_FALSE(list[3].holdsPackage) << "longer than a flash image";

    // The model and the time alone decide: the erased image is chosen over the older backup that
    // does hold a package.
    EXPECT_EQ(NewestBackupOf(list, "PV-1")->time, kNow - hours(1));
    // The model asked for may carry outer spaces, as they are trimmed the way they are for file
    // names.
    EXPECT_EQ(NewestBackupOf(list, " PV-2 ")->model, "PV-2");
    EXPECT_FALSE(NewestBackupOf(list, "PV-3"));
    EXPECT_TRUE(ListBackups(dir / "missing").empty());
}

}  // namespace
}  // namespace parlo::radio
