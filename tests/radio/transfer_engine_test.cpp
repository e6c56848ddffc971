// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio/transfer_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "i18n/text_numbers.h"
#include "radio/radio_rig.h"
#include "radio/trace.h"

namespace parlo::radio {
namespace {

using test::Bytes;
using test::FlashHolding;
using test::MessageLog;
using test::RadioRig;

// Fills n bytes so that data at the wrong place shows up. As 31 is odd, i * 31 alone would repeat
// after 256 bytes; i / 251 shifts that cycle along. With seed 7 the bytes start 7, 38, and byte
// 256 is 7 + 0 + 1 = 8 instead of 7 again. Two bytes one chunk (1400) apart differ too, by 141 or
// 142 modulo 256.
Bytes EnginePattern(std::size_t n, std::uint8_t seed) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 31 + i / 251);
    return b;
}

// The requests in a trace file: opcode and payload of every TX line.
std::vector<std::pair<int, Bytes>> TracedRequests(const std::filesystem::path& file) {
    std::vector<std::pair<int, Bytes>> requests;
    std::istringstream in(test::ReadFile(file));
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find(" TX ");
        if (at == std::string::npos) continue;
        // The frame stands after the colon that follows the TX mark, as hex numbers split by white
        // space. The search starts at the mark, so a colon earlier in the line does not count.
        std::istringstream hex(line.substr(line.find(':', at) + 1));
        Bytes frame;
        for (std::string byte; hex >> byte;)
            frame.push_back(static_cast<std::uint8_t>(std::stoi(byte, nullptr, 16)));
        // The opcode is little-endian in bytes 2 and 3, and the payload lies between the six
        // leading and the two trailing bytes. A TX line must therefore hold at least eight bytes;
        // one with exactly eight gives an empty payload.
        requests.emplace_back(frame[2] | frame[3] << 8, Bytes(frame.begin() + 6, frame.end() - 2));
    }
    return requests;
}

// A read covers 921600 bytes, 658 chunks of 1400 and one of 400. It is checked from three sides:
// the messages of the callback, the image the engine hands over and the requests in the trace
// file.
TEST(TransferEngine, ReadsTheAreaIn658ChunksAndOneOf400) {
    const Bytes flash = EnginePattern(0x100000, 7);
    RadioRig rig({}, flash);
    const auto trace = rig.dir / "trace.txt";
    ASSERT_TRUE(SetTraceFile(trace));
    MessageLog log;
    const auto caller = std::this_thread::get_id();
    std::thread::id worker;
    // Wraps the log's callback to note the thread it runs on. The test thread looks at the noted
    // id after WaitForEnd, when the last message has come.
    auto callback = [&, inner = log.Callback()](int m, int w) {
        worker = std::this_thread::get_id();
        inner(m, w);
    };
    ASSERT_EQ(rig.engine->StartRead(rig.Port(), callback), StartResult::kStarted);
    EXPECT_EQ(rig.engine->ProgressMaximum(), 659);
    ASSERT_TRUE(log.WaitForEnd());
    const TransferReport& report = rig.engine->LastReport();
    EXPECT_EQ(report.end, TransferEnd::kDone);
    EXPECT_TRUE(report.connectionEnded) << "the worker ends the connection itself";
    // An empty path ends the tracing, which has to happen before TracedRequests reads the file
    // below.
    SetTraceFile({});
    EXPECT_NE(worker, caller) << "messages come from the worker thread";

    std::vector<std::pair<int, int>> expected;
    // The full chunks report 1 to 658. The short last chunk has no progress message of its own;
    // its number, 659, comes with kMsgReadDone.
    for (int i = 1; i <= 658; ++i) expected.emplace_back(kMsgReadProgress, i);
    expected.emplace_back(kMsgReadDone, 659);
    EXPECT_EQ(log.Messages(), expected);
    // The flash has 1048576 bytes, more than the 921600 of the area, so this also shows that the
    // image ends at kReadSize.
    EXPECT_EQ(rig.engine->TakeImage(), test::Area(flash, 0, kReadSize));

    // Model check (info 4, end 1), start (info 0), 659 reads, end 0.
    const auto requests = TracedRequests(trace);
    // By index: 0 and 1 are the model check, 2 starts the transfer, 3 to 661 are the reads and 662
    // ends the connection.
    ASSERT_EQ(requests.size(), 2u + 1 + 659 + 1);
    EXPECT_EQ(requests[0],
              (std::pair<int, Bytes>{kOpReadRadioInfo,
                                     Bytes{4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}));
    EXPECT_EQ(requests[1], (std::pair<int, Bytes>{kOpEndConnection, Bytes{1}}));
    EXPECT_EQ(requests[2].second[0], 0) << "mode 0 before a read";
    // After the first byte come a four-byte address and a two-byte length, both little-endian. The
    // address 0x00BE0E70 is 0xB00000 plus 0xE0E70, which is 921200 or 658 * 1400; the length
    // 0x0190 is 400.
    EXPECT_EQ(requests[661],
              (std::pair<int, Bytes>{kOpReadFlash, Bytes{0, 0x70, 0x0E, 0xBE, 0x00, 0x90, 0x01}}));
    EXPECT_EQ(requests[662], (std::pair<int, Bytes>{kOpEndConnection, Bytes{0}}));
}

// A full write without backup or verify: the messages must number the seven erases and the chunks
// in one sequence, and the flash must show three zones afterwards: image, erased rest and the part
// that is never written.
TEST(TransferEngine, WriteErasesSevenBlocksThenWritesChunks) {
    struct Case {
        std::size_t size;
        int progressMax;
        int lastChunkMessage;  // wParam of the last 1135
    };
    // The maximum is seven erases plus the chunks, a started one included: 100000 bytes make 72
    // chunks, so 79, and 2800 bytes make 2, so 9. A short last chunk sends no progress message, so
    // the first case stops at 78, after 71 full chunks, while the second, with full chunks alone,
    // reaches 9.
    for (const Case c : {Case{100000, 79, 78}, Case{2800, 9, 9}}) {
        SCOPED_TRACE(c.size);
        // The flash starts as zeros, so an erased byte (0xFF) can be told from one that was left
        // alone.
        RadioRig rig({}, Bytes(0x100000, 0x00));
        const Bytes image = EnginePattern(c.size, 3);
        MessageLog log;
        ASSERT_EQ(rig.engine->StartWrite(rig.Port(), image, log.Callback(),
                                         TransferEngine::Threading::kWorkerThread,
                                         {.verify = false, .full = true}),
                  StartResult::kStarted);
        EXPECT_EQ(rig.engine->ProgressMaximum(), c.progressMax);
        ASSERT_TRUE(log.WaitForEnd());
        EXPECT_EQ(rig.engine->LastReport().radio, RadioState::kWritten);
        EXPECT_TRUE(rig.engine->LastReport().connectionEnded);

        std::vector<std::pair<int, int>> expected;
        for (int k = 1; k <= 7; ++k) expected.emplace_back(kMsgEraseProgress, k);
        for (int w = 8; w <= c.lastChunkMessage; ++w) expected.emplace_back(kMsgWriteProgress, w);
        expected.emplace_back(kMsgWriteDone, 0);
        EXPECT_EQ(log.Messages(), expected);

        const Bytes flash = rig.Flash();
        EXPECT_EQ(test::Area(flash, 0, c.size), image);
        // All seven blocks are erased even for a small image, so the rest of the writable range
        // reads 0xFF. The zeros beyond kWritableSize must survive.
        EXPECT_EQ(test::Area(flash, c.size, kWritableSize - c.size),
                  Bytes(kWritableSize - c.size, 0xFF));
        EXPECT_EQ(test::Area(flash, kWritableSize, 0x100000 - kWritableSize),
                  Bytes(0x100000 - kWritableSize, 0));
    }
}

// The verify is a phase of its own on the write's connection: the radio
// information for a read, then the written range read back chunk by chunk.
TEST(TransferEngine, WriteVerifiesTheWrittenRangeOnItsConnection) {
    RadioRig rig({}, Bytes(0x100000, 0x00));
    const auto trace = rig.dir / "trace.txt";
    ASSERT_TRUE(SetTraceFile(trace));
    const Bytes image = EnginePattern(2900, 5);  // two full chunks and one of 100 bytes
    MessageLog log;
    ASSERT_EQ(rig.engine->StartWrite(rig.Port(), image, log.Callback(),
                                     TransferEngine::Threading::kWorkerThread, {.full = true}),
              StartResult::kStarted);
    ASSERT_TRUE(log.WaitForEnd());
    SetTraceFile({});
    // Nothing is read beforehand, then come 7 erases, 3 chunks written and 3 read back. The last
    // field is false for this full write and true for the differential one further down.
    EXPECT_EQ(rig.engine->Plan(), (ProgressPlan{0, 7, 3, 3, false}));

    std::vector<std::pair<int, int>> expected;
    for (int k = 1; k <= 7; ++k) expected.emplace_back(kMsgEraseProgress, k);
    // Writing reports the two full chunks, 8 and 9, and stays silent on the one of 100 bytes. The
    // verify numbers its chunks from 1 again and does report the short one.
    expected.insert(expected.end(), {{kMsgWriteProgress, 8}, {kMsgWriteProgress, 9}});
    for (int i = 1; i <= 3; ++i) expected.emplace_back(kMsgVerifyProgress, i);
    expected.emplace_back(kMsgWriteDone, 0);
    EXPECT_EQ(log.Messages(), expected);
    EXPECT_EQ(rig.engine->LastReport().radio, RadioState::kWritten);

    // Model check (2), info 4, 7 erases, 3 writes, info 0, 3 reads, end 0.
    const auto requests = TracedRequests(trace);
    ASSERT_EQ(requests.size(), 2u + 1 + 7 + 3 + 1 + 3 + 1);
    // Index 13 follows 2 model check requests, 1 start, 7 erases and 3 writes. A second
    // information request, now with the mode for reading, comes before the read-back, with no end
    // of the connection in between.
    EXPECT_EQ(requests[13].first, kOpReadRadioInfo);
    EXPECT_EQ(requests[13].second[0], kInfoModeRead);
    // The address 0x00B00AF0 is 0xB00000 plus 2800, the start of the third chunk. The length is
    // 100, so the verify stops where the image does and does not read a full chunk.
    EXPECT_EQ(requests[16],
              (std::pair<int, Bytes>{kOpReadFlash, Bytes{0, 0xF0, 0x0A, 0xB0, 0x00, 100, 0}}));
    EXPECT_EQ(requests[17], (std::pair<int, Bytes>{kOpEndConnection, Bytes{0}}));
}

int CountOf(const std::vector<std::pair<int, Bytes>>& requests, int opcode) {
    return static_cast<int>(std::count_if(requests.begin(), requests.end(),
                                          [opcode](const auto& r) { return r.first == opcode; }));
}

// Read first and kept as a backup, then only the blocks that must change are
// erased and programmed, and only what was written is read back; the flash
// ends as the full sequence leaves it.
TEST(TransferEngine, ADifferentialWriteLeavesTheFlashOfTheFullOne) {
    constexpr std::size_t kBlock = kEraseBlockSize;
    const Bytes package = EnginePattern(4 * kBlock, 1);
    Bytes lastBlockChanged = package;
    // Flips one bit in each byte of the fourth block and leaves the first three as they are, so
    // exactly one block differs.
    for (std::size_t i = 3 * kBlock; i < package.size(); ++i) lastBlockChanged[i] ^= 0x10;
    struct Case {
        const char* name;
        Bytes flash;
        Bytes image;
        int erases;
        int writes;
    };
    // The counts fit blocks of 131072 bytes and chunks cut at multiples of 1400 from the start of
    // the area. Four blocks are 524288 bytes or 375 chunks. The last block starts at 393216,
    // inside chunk 280 counted from 0, so chunks 280 to 374 are written, 95 in all.
    const Case cases[] = {
        {"identical", FlashHolding(package), package, 0, 0},
        {"erased radio", Bytes(0x100000, 0xFF), package, 0, 375},
        {"the last block differs", FlashHolding(package), lastBlockChanged, 1, 95},
        {"shrinking", FlashHolding(package),
         Bytes(package.begin(), package.begin() + 3 * kBlock / 2), 3, 48},
        {"growing", FlashHolding(Bytes(package.begin(), package.begin() + kBlock + 300)), package,
         1, 282},
        {"completely different", FlashHolding(EnginePattern(4 * kBlock, 77)), package, 4, 375},
        {"all zero", Bytes(0x100000, 0x00), package, 7, 375},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reference: a full write of the same image to a radio with the same flash. It runs
        // before the trace file is set, so its requests do not mix with those counted below.
        RadioRig full({}, c.flash);
        MessageLog fullLog;
        ASSERT_EQ(full.engine->StartWrite(full.Port(), c.image, fullLog.Callback(),
                                          TransferEngine::Threading::kCallerThread, {.full = true}),
                  StartResult::kStarted);
        ASSERT_EQ(fullLog.Final(), kMsgWriteDone);

        RadioRig rig({}, c.flash);
        const auto trace = rig.dir / "trace.txt";
        ASSERT_TRUE(SetTraceFile(trace));
        MessageLog log;
        ASSERT_EQ(rig.engine->StartWrite(rig.Port(), c.image, log.Callback(),
                                         TransferEngine::Threading::kCallerThread,
                                         {.backupDir = rig.dir / "backups"}),
                  StartResult::kStarted);
        // On the caller's thread StartWrite returns after the transfer has ended, so the trace can
        // be closed and the log checked without waiting.
        SetTraceFile({});
        ASSERT_EQ(log.Final(), kMsgWriteDone);
        const TransferReport& report = rig.engine->LastReport();
        EXPECT_EQ(report.radio, RadioState::kWritten);
        // Compared inside EXPECT_TRUE, so a failure does not print two flash contents of a
        // megabyte.
        EXPECT_TRUE(rig.Flash() == full.Flash()) << "the flash differs from the full sequence";
        // The backup holds the whole area as it was before the write, kReadSize bytes, however
        // short the image is.
        EXPECT_TRUE(test::ReadFile(report.backupFile) ==
                    std::string(c.flash.begin(), c.flash.begin() + kReadSize));

        // Model check (2), info 0, the area, info 4, erases, writes, then
        // info 0 and the read-back of what was written, end 0.
        const auto requests = TracedRequests(trace);
        // The read-back takes one information request and one read for each chunk written. With
        // nothing written it falls away together with its information request: "identical" makes 2
        // + 1 + 659 + 1 + 0 + 0 + 0 + 1 = 664 requests.
        const int verify = c.writes > 0 ? 1 + c.writes : 0;
        ASSERT_EQ(requests.size(), 2u + 1 + 659 + 1 + c.erases + c.writes + verify + 1);
        EXPECT_EQ(requests[2], (std::pair<int, Bytes>{kOpReadRadioInfo, Bytes(17, 0)}));
        EXPECT_EQ(requests[662].first, kOpReadRadioInfo);
        EXPECT_EQ(requests[662].second[0], kInfoModeWrite);
        EXPECT_EQ(CountOf(requests, kOpEraseFlash), c.erases);
        EXPECT_EQ(CountOf(requests, kOpWriteFlash), c.writes);
        EXPECT_EQ(CountOf(requests, kOpReadFlash), 659 + c.writes);
        // The erases follow the information request at 662 without a gap, so all of them come
        // before the first chunk is written.
        for (int i = 0; i < c.erases; ++i) EXPECT_EQ(requests[663 + i].first, kOpEraseFlash);

        std::map<int, int> messages;
        // Counts the messages by kind. A kind that never came reads as 0 from the map, which the
        // cases without erases or writes rely on.
        for (const auto& [message, wParam] : log.Messages()) ++messages[message];
        // 658 for 659 reads: as in a plain read, the short last chunk of the area sends no
        // progress message.
        EXPECT_EQ(messages[kMsgBackupProgress], 658);
        EXPECT_EQ(messages[kMsgEraseProgress], c.erases);
        EXPECT_EQ(messages[kMsgVerifyProgress], c.writes);
        EXPECT_EQ(rig.engine->Plan(), (ProgressPlan{659, c.erases, c.writes, c.writes, true}));
    }
}

// --no-backup still reads the area for the decision; --full without a backup
// does not read it at all.
TEST(TransferEngine, TheAreaIsReadUnlessTheWriteIsFullWithoutABackup) {
    const Bytes image = EnginePattern(5000, 4);
    struct Case {
        const char* name;
        WriteOptions options;
        int reads;  // before the first erase
        bool backup;
    };
    // With the verify off in each case, the reads counted below can come from the read before the
    // first erase alone, either 659 or none.
    const Case cases[] = {
        {"differential, no backup", {.verify = false}, 659, false},
        {"full with a backup", {.verify = false, .full = true, .backupDir = "backups"}, 659, true},
        {"full without a backup", {.verify = false, .full = true}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RadioRig rig({}, Bytes(0x100000, 0x00));
        WriteOptions options = c.options;
        // The table holds a relative name because the temporary directory belongs to the rig,
        // which is made anew for each case. An empty path stays empty and means no backup.
        if (!options.backupDir.empty()) options.backupDir = rig.dir.path() / options.backupDir;
        const auto trace = rig.dir / "trace.txt";
        ASSERT_TRUE(SetTraceFile(trace));
        MessageLog log;
        ASSERT_EQ(rig.engine->StartWrite(rig.Port(), image, log.Callback(),
                                         TransferEngine::Threading::kCallerThread, options),
                  StartResult::kStarted);
        SetTraceFile({});
        EXPECT_EQ(log.Final(), kMsgWriteDone);
        EXPECT_EQ(CountOf(TracedRequests(trace), kOpReadFlash), c.reads);
        EXPECT_EQ(rig.engine->LastReport().backupFile.empty(), !c.backup);
        // Without a backup not even the directory may appear.
        EXPECT_EQ(std::filesystem::exists(rig.dir / "backups"), c.backup);
        EXPECT_EQ(test::Area(rig.Flash(), 0, image.size()), image);
    }
}

// First the text rule on its own, then a refused radio through the direct check, a write and a
// read.
TEST(TransferEngine, ModelCheckRefusesOnlyTheOneModel) {
    // The cases fit one rule: the text starts with KV93, in capitals, and has an E as its 14th
    // character. In the first text the E is the 15th, so it passes; in the last one the 14th is an
    // E and what follows does not matter. Texts too short for the rule are not refused.
    const std::pair<const char*, bool> cases[] = {
        {"KV93-123456789E", false},   {"KV93ABCDEFGHIE", true}, {"KV93ABCDEFGHIX", false},
        {"kv93ABCDEFGHIE", false},    {"KV9", false},           {"", false},
        {"KV93ABCDEFGHIEXTRA", true},
    };
    for (const auto& [model, refused] : cases) {
        SCOPED_TRACE(model);
        EXPECT_EQ(IsRefusedModel(model), refused);
    }

    RadioRig rig({"--model", "KV93ABCDEFGHIE"}, Bytes(0x100000, 0x00));
    const TransferReport check = rig.engine->CheckRadioModel(rig.Port());
    EXPECT_EQ(check.end, TransferEnd::kRefused);
    EXPECT_EQ(check.modelText, "KV93ABCDEFGHIE");
    for (const bool write : {true, false}) {
        SCOPED_TRACE(write);
        MessageLog log;
        // A refusal is no start error: both calls return kStarted, and it arrives as the one
        // message of the transfer.
        const StartResult started =
            write ? rig.engine->StartWrite(rig.Port(), Bytes(5000, 1), log.Callback())
                  : rig.engine->StartRead(rig.Port(), log.Callback());
        ASSERT_EQ(started, StartResult::kStarted);
        ASSERT_TRUE(log.WaitForEnd());
        EXPECT_EQ(log.Messages(), (std::vector<std::pair<int, int>>{{kMsgModelRefused, 0}}));
        EXPECT_EQ(rig.engine->LastReport().radio, RadioState::kUntouched);
    }
    EXPECT_EQ(rig.Flash(), Bytes(0x100000, 0x00));
}

// A refused radio whose first information request fails is not taken for
// one that may be written: it is "no answer", and nothing is erased.
TEST(TransferEngine, ARadioThatDoesNotAnswerTheModelCheckIsNeverWritten) {
    // The faults strike the first information request, the one of the model check. The next
    // request is answered properly, which lets the check at the end of the loop see the model
    // text.
    for (const char* fault :
         {"no-reply:info:1", "status:info:1", "bad-crc:info:1", "wrong-echo:info:1"}) {
        SCOPED_TRACE(fault);
        RadioRig rig({"--model", "KV93ABCDEFGHIE", "--fail", fault}, Bytes(0x100000, 0x00));
        MessageLog log;
        ASSERT_EQ(rig.engine->StartWrite(rig.Port(), Bytes(5000, 1), log.Callback()),
                  StartResult::kStarted);
        ASSERT_TRUE(log.WaitForEnd());
        EXPECT_EQ(log.Messages(), (std::vector<std::pair<int, int>>{{kMsgNoAnswer, 0}}));
        EXPECT_EQ(rig.engine->LastReport().radio, RadioState::kUntouched);
        EXPECT_EQ(rig.Flash(), Bytes(0x100000, 0x00));
        // Its next answer carries the model text, and that is refused.
        EXPECT_EQ(rig.engine->CheckRadioModel(rig.Port()).end, TransferEnd::kRefused);
    }
}

// A failed information request says what happened: only a radio that has
// answered nothing at all "did not answer"; a refusal, a damaged
// reply, silence after earlier answers and a radio gone (here after the 662
// requests of a write's model check, connection and backup read) are told
// as such, as a failed transfer.
TEST(TransferEngine, AFailedInformationRequestSaysWhatHappened) {
    struct Case {
        const char* fault;
        bool write;
        TransferEnd end;
        CommandFailure cause;
    };
    // The first and fourth cases share a cause but not an end: silence on the first request means
    // nothing was ever answered, while silence on the second follows an answered model check. In
    // the last case 2 + 1 + 659 requests go through, and the radio is gone at the one that would
    // open the erases.
    const Case cases[] = {
        {"no-reply:info:1", true, TransferEnd::kNoAnswer, CommandFailure::kNoReply},
        {"status:info:1", true, TransferEnd::kInfoFailed, CommandFailure::kRefused},
        {"wrong-length:info:1", false, TransferEnd::kInfoFailed, CommandFailure::kDamagedReply},
        {"no-reply:info:2", false, TransferEnd::kInfoFailed, CommandFailure::kNoReply},
        {"vanish:662", true, TransferEnd::kInfoFailed, CommandFailure::kLinkLost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        RadioRig rig({"--fail", c.fault}, Bytes(0x100000, 0x00));
        MessageLog log;
        const WriteOptions options{true, false, rig.dir / "backups"};
        ASSERT_EQ(c.write
                      ? rig.engine->StartWrite(rig.Port(), Bytes(3000, 7), log.Callback(),
                                               TransferEngine::Threading::kWorkerThread, options)
                      : rig.engine->StartRead(rig.Port(), log.Callback()),
                  StartResult::kStarted);
        ASSERT_TRUE(log.WaitForEnd());
        // Looks at the last message alone, because the case that vanishes after the backup read
        // has sent progress messages before it. The ends kNoAnswer and kInfoFailed share this
        // message; the report tells them apart.
        EXPECT_EQ(log.Messages().back(), (std::pair<int, int>{kMsgNoAnswer, 0}));
        const TransferReport& report = rig.engine->LastReport();
        EXPECT_EQ(report.end, c.end);
        EXPECT_EQ(report.cause, c.cause);
        EXPECT_EQ(report.radio, RadioState::kUntouched);
        const Problem told = DescribeTransfer(report);
        EXPECT_EQ(told.textNumber,
                  c.end == TransferEnd::kNoAnswer ? kTextRadioSilent : kTextInfoFailed);
        const int causeText = c.cause == CommandFailure::kRefused        ? kTextCauseRefused
                              : c.cause == CommandFailure::kDamagedReply ? kTextCauseDamaged
                              : c.cause == CommandFailure::kLinkLost     ? kTextCauseLinkLost
                                                                         : kTextCauseNoReply;
        const bool causeTold =
            std::any_of(told.notes.begin(), told.notes.end(),
                        [&](const ProblemNote& n) { return n.textNumber == causeText; });
        // "Did not answer" says all there is to say.
        EXPECT_EQ(causeTold, c.end != TransferEnd::kNoAnswer);
        EXPECT_EQ(rig.Flash(), Bytes(0x100000, 0x00));
    }
}

// Failures before any data moves: each start still returns kStarted and delivers exactly one
// message. An image of a bad size is turned down by StartWrite itself, with no message.
TEST(TransferEngine, StartsThatCannotConnectOrGetNoAnswerEndWithTheirMessage) {
    struct Case {
        const char* name;
        std::vector<std::string> radioArgs;
        std::optional<PortEntry> port;  // the radio's when empty
        int message;
        CommandFailure cause;
    };
    // A bare {} leaves the port empty, so the rig's own is used; PortEntry{} is a value, the None
    // entry. Without a connection no command is sent, hence the cause kNone. The fault
    // status:info:2 lets the model check pass and strikes the request that starts the write.
    const Case cases[] = {
        {"no such port", {}, PortEntry{kPortKindUsb20, 9}, kMsgNoConnection, CommandFailure::kNone},
        {"the None entry", {}, PortEntry{}, kMsgNoConnection, CommandFailure::kNone},
        {"silent radio", {"--fail", "no-reply:info:*"}, {}, kMsgNoAnswer, CommandFailure::kNoReply},
        {"damaged information",
         {"--fail", "bad-crc:info:*"},
         {},
         kMsgNoAnswer,
         CommandFailure::kDamagedReply},
        {"information refused at the start",
         {"--fail", "status:info:2"},
         {},
         kMsgNoAnswer,
         CommandFailure::kRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RadioRig rig(c.radioArgs, Bytes(0x100000, 0x00));
        MessageLog log;
        ASSERT_EQ(
            rig.engine->StartWrite(c.port.value_or(rig.Port()), Bytes(3000, 7), log.Callback()),
            StartResult::kStarted);
        ASSERT_TRUE(log.WaitForEnd());
        EXPECT_EQ(log.Messages(), (std::vector<std::pair<int, int>>{{c.message, 0}}));
        const TransferReport& report = rig.engine->LastReport();
        EXPECT_EQ(report.cause, c.cause);
        EXPECT_EQ(report.radio, RadioState::kUntouched);
        if (c.message == kMsgNoConnection) {
            EXPECT_FALSE(report.connectionError.empty());
        }
        EXPECT_EQ(rig.Flash(), Bytes(0x100000, 0x00));
    }
    RadioRig rig;
    MessageLog log;
    EXPECT_EQ(rig.engine->StartWrite(rig.Port(), {}, log.Callback()), StartResult::kBadImage);
    // One byte above the limit. The bound is kWritableSize, so an image may not fill the larger
    // area that a read returns.
    EXPECT_EQ(rig.engine->StartWrite(rig.Port(), Bytes(kWritableSize + 1), log.Callback()),
              StartResult::kBadImage);
    EXPECT_TRUE(log.Messages().empty());
}

// A cancel stops the transfer at the next command boundary, whatever the
// phase, and the connection is still ended. One that comes before the start
// stops the model check.
TEST(TransferEngine, CancelStopsAtTheNextCommandAndEndsTheConnection) {
    RadioRig rig({"--link-speed", "usb-fs"}, Bytes(0x100000, 0x00));
    MessageLog log;
    auto callback = [&, inner = log.Callback()](int m, int w) {
        // Cancels from inside the callback, while the transfer is running. The third chunk is
        // still reported, then comes kMsgCancelled, which makes the four messages expected below.
        if (m == kMsgReadProgress && w == 3) rig.engine->Cancel();
        inner(m, w);
    };
    ASSERT_EQ(rig.engine->StartRead(rig.Port(), callback), StartResult::kStarted);
    ASSERT_TRUE(log.WaitForEnd());
    EXPECT_EQ(log.Messages().back(), (std::pair<int, int>{kMsgCancelled, 0}));
    EXPECT_EQ(log.Messages().size(), 4u);
    EXPECT_TRUE(rig.engine->LastReport().connectionEnded);

    MessageLog early;
    // No transfer runs here, so the cancel stays pending until the next start takes it.
    rig.engine->Cancel();
    ASSERT_EQ(rig.engine->StartWrite(rig.Port(), Bytes(3000, 7), early.Callback(),
                                     TransferEngine::Threading::kCallerThread),
              StartResult::kStarted);
    EXPECT_EQ(early.Messages(), (std::vector<std::pair<int, int>>{{kMsgCancelled, 0}}));
    EXPECT_EQ(rig.engine->LastReport().radio, RadioState::kUntouched);
    EXPECT_EQ(rig.Flash(), Bytes(0x100000, 0x00));

    // The cancel is used up: the next transfer runs.
    MessageLog again;
    ASSERT_EQ(rig.engine->StartWrite(rig.Port(), Bytes(3000, 7), again.Callback(),
                                     TransferEngine::Threading::kCallerThread, {.verify = false}),
              StartResult::kStarted);
    EXPECT_EQ(again.Final(), kMsgWriteDone);
}

// A port of a provider that works until its `throwAt`-th write and then
// throws, as a broken driver or memory running out would.
class ThrowingPort : public CBaseComm {
public:
    ThrowingPort(std::unique_ptr<CBaseComm> inner, int throwAt)
        : m_inner(std::move(inner)), m_left(throwAt) {}
    std::uint16_t GetPortCount(unsigned char* buffer) override {
        return m_inner->GetPortCount(buffer);
    }
    bool OpenPort(unsigned char n) override { return m_inner->OpenPort(n); }
    int ClosePort() override { return m_inner->ClosePort(); }
    long ReadPortData(unsigned char* buffer, unsigned long length) override {
        return m_inner->ReadPortData(buffer, length);
    }
    long WritePortData(unsigned char* buffer, unsigned long length) override {
        // Counts down to the throw: 1 throws at the first write. It throws before passing the
        // bytes on, so the radio never sees that request. Afterwards the count is negative and
        // later writes go through again.
        if (--m_left == 0) throw std::runtime_error("driver fault");
        return m_inner->WritePortData(buffer, length);
    }
    std::string PortName() const override { return m_inner->PortName(); }
    // Hands on the inner port's clock, so that times are measured on the same clock as without the
    // wrapper.
    std::chrono::steady_clock::time_point Now() const override { return m_inner->Now(); }

private:
    std::unique_ptr<CBaseComm> m_inner;
    int m_left;
};

// Wraps the ports of another provider. A port made here starts its own countdown from throwAt, so
// the count runs per port and not over the whole provider.
class ThrowingPorts : public PortProvider {
public:
    ThrowingPorts(std::shared_ptr<PortProvider> inner, int throwAt)
        : m_inner(std::move(inner)), m_throwAt(throwAt) {}
    std::vector<PortListEntry> ScanPorts() override { return m_inner->ScanPorts(); }
    std::unique_ptr<CBaseComm> PortFor(PortEntry entry) override {
        return std::make_unique<ThrowingPort>(m_inner->PortFor(entry), m_throwAt);
    }
    std::unique_ptr<CBaseComm> PortForDevice(PortEntry entry,
                                             const DeviceIdentity& device) override {
        return std::make_unique<ThrowingPort>(m_inner->PortForDevice(entry, device), m_throwAt);
    }

private:
    std::shared_ptr<PortProvider> m_inner;
    int m_throwAt;
};

// What a port throws ends the transfer with its own text and the radio's
// state, on the caller's thread as on the worker; the final message comes
// and the engine takes the next transfer.
TEST(TransferEngine, AnExceptionBelowTheEngineEndsTheTransferWithItsText) {
    const struct {
        const char* what;
        TransferKind kind;
        int throwAt;  // the port's write that throws (the model check makes 3)
        TransferEngine::Threading threading;
        int final;
        RadioState radio;
    } cases[] = {
        {"read, model check", TransferKind::kRead, 1, TransferEngine::Threading::kCallerThread,
         kMsgReadFailed, RadioState::kUntouched},
        {"write, on the worker", TransferKind::kWrite, 2, TransferEngine::Threading::kWorkerThread,
         kMsgWriteFailed, RadioState::kUntouched},
        {"write, after the erases", TransferKind::kWrite, 3 + 1 + 7 + 2,
         TransferEngine::Threading::kCallerThread, kMsgWriteFailed, RadioState::kIncomplete},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RadioRig rig;
        // An engine of its own over the wrapped ports; the rig supplies the radio and the port
        // entry, and its own engine stays idle.
        TransferEngine engine(std::make_shared<ThrowingPorts>(rig.ports, c.throwAt),
                              kDefaultReplyTimeout);
        MessageLog log;
        const StartResult started =
            c.kind == TransferKind::kRead
                ? engine.StartRead(rig.Port(), log.Callback(), c.threading)
                : engine.StartWrite(rig.Port(), Bytes(3000, 7), log.Callback(), c.threading,
                                    {.verify = false, .full = true});
        ASSERT_EQ(started, StartResult::kStarted);
        ASSERT_TRUE(log.WaitForEnd());
        EXPECT_EQ(log.Final(), c.final);
        const TransferReport& report = engine.LastReport();
        EXPECT_EQ(report.end, TransferEnd::kUnexpected);
        EXPECT_EQ(report.radio, c.radio);
        const Problem problem = DescribeTransfer(report);
        EXPECT_EQ(problem.textNumber, kTextUnexpectedError);
        EXPECT_EQ(problem.detail, "driver fault");
        EXPECT_FALSE(engine.Running());
    }
}

}  // namespace
}  // namespace parlo::radio
