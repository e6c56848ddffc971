// SPDX-License-Identifier: GPL-3.0-or-later
// Every injected fault at the first, a middle and the last chunk or block of
// a read, the read (and backup) before a write, an erase sequence, a write
// and the verify that follows it: the transfer ends with the right message,
// without hanging, names the cause and the radio's state, ends the
// connection itself, and the flash is in the state that the commands carried
// out left it. Then the faults of the backup itself: a folder that cannot be
// made, a disk that takes no more, and a backup that is no package.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "i18n/text_numbers.h"
#include "radio/burn_check.h"
#include "radio/radio_rig.h"
#include "support/package_fixture.h"

namespace parlo::radio {
namespace {

using test::Bytes;
using test::FlashHolding;
using test::MessageLog;
using test::RadioRig;

enum class Phase { kRead, kBackup, kErase, kWrite, kVerify };

// Requests before the transfer's first flash command: model check (info,
// end), then the start's info.
constexpr std::uint32_t kRequestsBeforeTransfer = 3;
// A write reads the whole area first (and keeps it as a backup), then asks
// for the radio information for a write.
constexpr std::uint32_t kAreaChunks = 659;
constexpr std::uint32_t kAreaFullChunks = 658;
// A small image: three full chunks and one of 100 bytes.
constexpr std::size_t kImageSize = 3 * kChunkSize + 100;
constexpr std::uint32_t kImageChunks = 4;
constexpr std::uint32_t kFullImageChunks = 3;

struct FaultCase {
    std::string what;  // fault kind as parlo-vradio names it, or "vanish"
    Phase phase;
    std::uint32_t at;   // 1-based chunk or block
    bool full = false;  // --full --no-backup: no read before the write

    // Reads before the write's first erase.
    std::uint32_t AreaReads() const { return full ? 0 : kAreaChunks; }
    std::string FailOption() const {
        if (what != "vanish") {
            const char* command = phase == Phase::kErase   ? "erase"
                                  : phase == Phase::kWrite ? "write"
                                                           : "read";
            const std::uint32_t index = phase == Phase::kVerify ? AreaReads() + at : at;
            return what + ":" + command + ":" + std::to_string(index);
        }
        return "vanish:" + std::to_string(RequestsBefore() + at - 1);
    }
    // Requests the radio answers before the phase's first command.
    std::uint32_t RequestsBefore() const {
        const std::uint32_t beforeErase = kRequestsBeforeTransfer + (full ? 0 : kAreaChunks + 1);
        switch (phase) {
            case Phase::kRead:
            case Phase::kBackup:
                return kRequestsBeforeTransfer;
            case Phase::kErase:
                return beforeErase;
            case Phase::kWrite:
                return beforeErase + kErasedBlocks;
            case Phase::kVerify:
                break;
        }
        // The verify starts with the radio information for a read.
        return beforeErase + kErasedBlocks + kImageChunks + 1;
    }
    // Whether the radio carried the failing command out before the fault showed.
    bool Executed() const {
        return what != "status" && what != "status2" && what != "vanish" && what != "lose";
    }
    // A lost write shows only when the verify reads it back.
    bool Silent() const { return what == "lose"; }
    int FailureMessage() const {
        if (Silent()) return kMsgVerifyFailed;
        switch (phase) {
            case Phase::kRead:
                return kMsgReadFailed;
            case Phase::kBackup:
                return kMsgBackupFailed;
            case Phase::kErase:
                return kMsgEraseFailed;
            case Phase::kWrite:
                return kMsgWriteFailed;
            case Phase::kVerify:
                break;
        }
        return kMsgVerifyFailed;
    }
    // Progress messages before the failure, and the failure's own.
    std::size_t MessageCount() const {
        const std::size_t beforeErase = full ? 0 : kAreaFullChunks;
        switch (phase) {
            case Phase::kRead:
            case Phase::kBackup:
                return at;
            case Phase::kErase:
                return beforeErase + at;
            case Phase::kWrite:
                return beforeErase + kErasedBlocks + (Silent() ? kFullImageChunks : 0) + at;
            case Phase::kVerify:
                break;
        }
        return beforeErase + kErasedBlocks + kFullImageChunks + at;
    }
    CommandFailure Cause() const {
        if (what == "no-reply") return CommandFailure::kNoReply;
        if (what == "status" || what == "status2") return CommandFailure::kRefused;
        if (what == "vanish") return CommandFailure::kLinkLost;
        if (what == "lose") return CommandFailure::kNone;
        return CommandFailure::kDamagedReply;
    }
    RadioState State() const {
        switch (phase) {
            case Phase::kRead:
            case Phase::kBackup:
                return RadioState::kUntouched;
            case Phase::kErase:
                return at == 1 && !Executed() && what != "vanish" ? RadioState::kUntouched
                                                                  : RadioState::kIncomplete;
            case Phase::kWrite:
                return RadioState::kIncomplete;
            case Phase::kVerify:
                break;
        }
        return RadioState::kUnverified;
    }
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.FailOption() << " at " << c.at << (c.full ? " (full)" : "");
}

std::string CaseName(const testing::TestParamInfo<FaultCase>& info) {
    std::string name = info.param.FailOption() + "_" +
                       std::to_string(static_cast<int>(info.param.phase)) + "_" +
                       std::to_string(info.param.at) + (info.param.full ? "_full" : "");
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

std::vector<FaultCase> AllCases() {
    const char* kinds[] = {"no-reply",     "bad-crc",    "wrong-code",
                           "wrong-length", "wrong-echo", "wrong-length-echo",
                           "status",       "status2",    "vanish"};
    std::vector<FaultCase> cases;
    for (const char* kind : kinds) {
        for (std::uint32_t at : {1u, 330u, 659u}) cases.push_back({kind, Phase::kRead, at});
        for (std::uint32_t at : {1u, 330u, 659u}) cases.push_back({kind, Phase::kBackup, at});
        for (std::uint32_t at : {1u, 4u, 7u}) cases.push_back({kind, Phase::kErase, at});
        for (std::uint32_t at : {1u, 2u, kImageChunks}) cases.push_back({kind, Phase::kWrite, at});
        for (std::uint32_t at : {1u, kImageChunks}) cases.push_back({kind, Phase::kVerify, at});
    }
    for (std::uint32_t at : {1u, 2u, kImageChunks}) cases.push_back({"lose", Phase::kWrite, at});
    // The full sequence without a backup has no read before its erases.
    for (const char* kind : {"no-reply", "status", "vanish"}) {
        cases.push_back({kind, Phase::kErase, 1, true});
        cases.push_back({kind, Phase::kWrite, 2, true});
        cases.push_back({kind, Phase::kVerify, kImageChunks, true});
    }
    cases.push_back({"lose", Phase::kWrite, 2, true});
    return cases;
}

Bytes Image() {
    Bytes image(kImageSize);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(0x40 + i % 61);
    return image;
}

// The flash after the commands up to the failing one (that one included when
// the radio carried it out); it starts as all zero bytes, so a differential
// write erases and programs what the full sequence does.
Bytes ExpectedFlash(const FaultCase& c) {
    Bytes flash(0x100000, 0x00);
    if (c.phase == Phase::kRead || c.phase == Phase::kBackup) return flash;
    const std::uint32_t done = c.at - (c.Executed() ? 0 : 1);
    const std::uint32_t blocks = c.phase == Phase::kErase ? done : kErasedBlocks;
    std::fill_n(flash.begin(), blocks * kEraseBlockSize, 0xFF);
    if (c.phase == Phase::kErase) return flash;
    const Bytes image = Image();
    const std::size_t written = c.phase == Phase::kWrite && !c.Silent()
                                    ? std::min(kImageSize, done * kChunkSize)
                                    : kImageSize;
    std::copy_n(image.begin(), written, flash.begin());
    if (c.Silent()) {
        const std::size_t lost = (c.at - 1) * kChunkSize;
        std::fill_n(flash.begin() + static_cast<std::ptrdiff_t>(lost),
                    std::min(kChunkSize, kImageSize - lost), 0xFF);
    }
    return flash;
}

// The backups in the rig's backup folder.
std::vector<std::filesystem::path> Backups(const RadioRig& rig) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(rig.dir / "backups", ec), end; !ec && it != end;
         it.increment(ec))
        files.push_back(it->path());
    return files;
}

class FaultMatrix : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultMatrix, EndsWithTheFailureMessageAndLeavesTheFlashAsCommanded) {
    const FaultCase& c = GetParam();
    RadioRig rig({"--fail", c.FailOption()}, Bytes(0x100000, 0x00));
    const Bytes image = Image();
    MessageLog log;
    WriteOptions options;
    options.full = c.full;
    if (!c.full) options.backupDir = rig.dir / "backups";
    const StartResult started =
        c.phase == Phase::kRead
            ? rig.engine->StartRead(rig.Port(), log.Callback())
            : rig.engine->StartWrite(rig.Port(), image, log.Callback(),
                                     TransferEngine::Threading::kWorkerThread, options);
    ASSERT_EQ(started, StartResult::kStarted);
    ASSERT_TRUE(log.WaitForEnd()) << "the transfer hung";
    EXPECT_EQ(log.Final(), c.FailureMessage());
    EXPECT_EQ(log.Messages().back().second, 0);
    EXPECT_EQ(log.Messages().size(), c.MessageCount());

    const TransferReport& report = rig.engine->LastReport();
    EXPECT_EQ(report.at, c.at);
    EXPECT_EQ(report.cause, c.Cause());
    EXPECT_EQ(report.radio, c.State());
    // The engine ends the connection with flag 1 itself. A radio that
    // vanished cannot confirm the end.
    EXPECT_EQ(report.connectionEnded, c.what != "vanish");
    if (c.what == "vanish") {
        EXPECT_TRUE(rig.radio->Vanished());
        EXPECT_EQ(rig.engine->ScanPorts().front().entry, PortEntry{}) << "the port is gone";
    }
    EXPECT_EQ(rig.Flash(), ExpectedFlash(c));

    // Nothing is erased before the backup is on disk; a failed read keeps none.
    const auto backups = Backups(rig);
    if (c.phase == Phase::kRead || c.phase == Phase::kBackup || c.full) {
        EXPECT_TRUE(backups.empty());
    } else {
        ASSERT_EQ(backups.size(), 1u);
        EXPECT_EQ(test::ReadFile(backups[0]), std::string(kReadSize, '\0'));
        EXPECT_EQ(report.backupFile, backups[0].string());
    }
}

INSTANTIATE_TEST_SUITE_P(AllFaults, FaultMatrix, testing::ValuesIn(AllCases()), CaseName);

}  // namespace
}  // namespace parlo::radio

namespace parlo::radio {
namespace {

// A package that fills three blocks and a little of the fourth.
Bytes OldPackage() {
    return test::OneLanguagePackage(3 * kEraseBlockSize);
}

// Restarts the radio on the same flash without faults.
void RestartRadio(RadioRig& rig) {
    rig.radio->Restart({});
}

// Faults in the middle of a write that changes blocks 1 and 3 only: the
// radio is left as far as the commands got, the message names the backup,
// and that backup puts the radio back as it was.
TEST(DifferentialFaults, TheBackupNamedAfterAFailurePutsTheRadioBack) {
    const Bytes old = OldPackage();
    Bytes changed = old;
    changed[1000] ^= 0x01;
    changed[2 * kEraseBlockSize + 10] ^= 0x01;
    // Requests before the first erase: model check, info, 659 reads, info.
    constexpr std::uint32_t kBeforeErase = 3 + 659 + 1;
    struct Case {
        const char* name;
        std::string fault;
        std::size_t at;      // block or chunk named
        std::size_t erases;  // erases carried out
        std::size_t pieces;  // writes carried out
    };
    const std::size_t firstPieceOfBlock3 = 2 * kEraseBlockSize / kChunkSize + 1;
    const Case cases[] = {
        {"vanishes between the blocks", "vanish:" + std::to_string(kBeforeErase + 1), 3, 1, 0},
        {"the second erase fails", "status:erase:2", 3, 1, 0},
        {"the first write fails", "status:write:1", 1, 2, 0},
        {"stops answering in the second block", "no-reply:write:95", firstPieceOfBlock3, 2, 95},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RadioRig rig({"--fail", c.fault}, FlashHolding(old));
        MessageLog log;
        ASSERT_EQ(rig.engine->StartWrite(rig.Port(), changed, log.Callback(),
                                         TransferEngine::Threading::kWorkerThread,
                                         {.backupDir = rig.dir / "backups"}),
                  StartResult::kStarted);
        ASSERT_TRUE(log.WaitForEnd());
        const TransferReport report = rig.engine->LastReport();
        EXPECT_EQ(report.at, c.at);
        EXPECT_EQ(report.radio, RadioState::kIncomplete);

        // The flash as far as the commands got.
        const WritePlan plan = DifferentialWritePlan(FlashHolding(old), changed);
        ASSERT_EQ(plan.eraseBlocks, (std::vector<std::size_t>{0, 2}));
        Bytes expected = FlashHolding(old);
        for (std::size_t i = 0; i < c.erases; ++i)
            std::fill_n(expected.begin() + plan.eraseBlocks[i] * kEraseBlockSize, kEraseBlockSize,
                        0xFF);
        for (std::size_t i = 0; i < c.pieces; ++i) {
            const FlashPiece& piece = plan.pieces[i];
            for (std::size_t b = piece.offset; b < piece.offset + piece.length; ++b)
                expected[b] &= changed[b];
        }
        EXPECT_TRUE(rig.Flash() == expected);

        ASSERT_FALSE(report.backupFile.empty());
        EXPECT_TRUE(report.backupHoldsPackage);
        const Bytes before = FlashHolding(old);
        EXPECT_TRUE(test::ReadFile(report.backupFile) ==
                    std::string(before.begin(), before.begin() + kReadSize));
        const Problem message = DescribeTransfer(report);
        ASSERT_FALSE(message.notes.empty());
        EXPECT_EQ(message.notes.back(), (ProblemNote{kTextRestoreFromBackup, report.backupFile}));

        RestartRadio(rig);
        auto backup = LoadBurnFile(report.backupFile);
        ASSERT_TRUE(backup);
        MessageLog restore;
        ASSERT_EQ(rig.engine->StartWrite(rig.Port(), *backup, restore.Callback(),
                                         TransferEngine::Threading::kCallerThread),
                  StartResult::kStarted);
        EXPECT_EQ(restore.Final(), kMsgWriteDone);
        EXPECT_TRUE(rig.Flash() == FlashHolding(old)) << "the radio holds the old package again";
    }
}

// Sets a limit on the size of the files this process writes, as a full disk
// would; a write beyond it fails instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// A backup that cannot be kept stops the write before anything is erased,
// says where and why, and leaves no file behind.
TEST(BackupFaults, AWriteWithoutItsBackupErasesNothing) {
    struct Case {
        const char* name;
        std::filesystem::path folder;  // relative to the rig's folder unless absolute
        bool fullDisk;
        int text;
        std::size_t messages;  // the backup's progress and the failure
    };
    const Case cases[] = {
        {"the folder cannot be made", "file/backups", false, kTextBackupFolderFailed, 1},
        {"the folder takes no files", "/proc/self", false, kTextBackupNotSaved, 659},
        {"the disk is full", "backups", true, kTextBackupNotSaved, 659},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RadioRig rig({}, FlashHolding(OldPackage()));
        test::WriteFile(rig.dir / "file", "not a folder");
        const std::filesystem::path folder = rig.dir.path() / c.folder;
        std::filesystem::create_directories(rig.dir / "backups");
        MessageLog log;
        {
            std::optional<FileSizeLimit> limit;
            if (c.fullDisk) limit.emplace(64 * 1024);
            ASSERT_EQ(rig.engine->StartWrite(rig.Port(), Image(), log.Callback(),
                                             TransferEngine::Threading::kCallerThread,
                                             {.backupDir = folder}),
                      StartResult::kStarted);
        }
        EXPECT_EQ(log.Final(), kMsgBackupFailed);
        EXPECT_EQ(log.Messages().size(), c.messages);
        const TransferReport& report = rig.engine->LastReport();
        EXPECT_EQ(report.end, TransferEnd::kBackupNotSaved);
        EXPECT_EQ(report.radio, RadioState::kUntouched);
        const Problem message = DescribeTransfer(report);
        EXPECT_EQ(message.textNumber, c.text);
        EXPECT_EQ(message.subject.rfind(folder.string(), 0), 0u) << message.subject;
        EXPECT_FALSE(message.detail.empty());
        EXPECT_EQ(message.notes, (std::vector<ProblemNote>{{kTextRadioUntouched, {}}}));
        EXPECT_TRUE(rig.Flash() == FlashHolding(OldPackage()));
        EXPECT_TRUE(Backups(rig).empty()) << "no half-written backup";
    }
}

}  // namespace
}  // namespace parlo::radio
