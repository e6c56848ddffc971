// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The flash transfers: the read of the package area and the write of a
// package. A transfer runs whole in a worker (on a thread of its own for the
// window, on the caller's thread for the command line): the model check on a
// connection of its own, then the transfer's connection, the radio
// information, the flash traffic and the end of the connection. The window's
// thread therefore never waits on the port. The worker reports only through
// a callback with the window's message numbers and their wParam values:
//
//   1134 read chunk done (chunks so far)     1142 model refused (0)
//   1135 write chunk done (blocks + chunks)  1143 no connection (0)
//   1136 read complete (chunks read)         1144 an information request failed (0)
//   1137 write complete (0)                  1145 chunk read back and compared (chunks so far)
//   1138 ReadFlash failed (0)                1146 the read-back failed or differs (0)
//   1139 WriteFlash failed (0)               1147 cancelled (0)
//   1140 block erased (blocks so far)        1148 chunk of the area read before a write (so far)
//   1141 EraseFlash failed (0)               1149 that read failed, or its backup was not saved (0)
//
// A write goes through its phases in order, each with its own progress
// message: unless it is told to write in full without a backup, it first
// reads the whole package area (1148), saves it as a backup and decides per
// erase block what must change (write_plan.h); then erase (1140), write
// (1135) and verify (1145) of what was written. Nothing is erased before the
// backup is on disk. The last message comes after the connection has been
// ended (flag 0 after success, 1 otherwise) and the port closed; LastReport()
// then tells how the transfer ended.
//
// The engine takes its ports from a PortProvider (the serial devices of a
// device folder unless it is given another), and every request waits for
// its reply as long as the engine was told.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "radio/port_provider.h"
#include "radio/port_scan.h"
#include "radio/protocol.h"
#include "radio/radio_link.h"
#include "radio/transfer_report.h"
#include "radio/usb_port.h"
#include "radio/write_journal.h"
#include "radio/write_plan.h"

namespace parlo::radio {

inline constexpr int kMsgReadProgress = 1134;
inline constexpr int kMsgWriteProgress = 1135;
inline constexpr int kMsgReadDone = 1136;
inline constexpr int kMsgWriteDone = 1137;
inline constexpr int kMsgReadFailed = 1138;
inline constexpr int kMsgWriteFailed = 1139;
inline constexpr int kMsgEraseProgress = 1140;
inline constexpr int kMsgEraseFailed = 1141;
inline constexpr int kMsgModelRefused = 1142;
inline constexpr int kMsgNoConnection = 1143;
inline constexpr int kMsgNoAnswer = 1144;
inline constexpr int kMsgVerifyProgress = 1145;
inline constexpr int kMsgVerifyFailed = 1146;
inline constexpr int kMsgCancelled = 1147;
inline constexpr int kMsgBackupProgress = 1148;
inline constexpr int kMsgBackupFailed = 1149;

// True for the last message of a transfer.
constexpr bool IsFinalMessage(int message) {
    return message == kMsgReadDone || message == kMsgWriteDone || message == kMsgReadFailed ||
           message == kMsgWriteFailed || message == kMsgEraseFailed ||
           message == kMsgBackupFailed ||
           (message >= kMsgModelRefused && message <= kMsgCancelled &&
            message != kMsgVerifyProgress);
}
constexpr bool IsSuccessMessage(int message) {
    return message == kMsgReadDone || message == kMsgWriteDone;
}

// The model the program does not write to: "KV93" at the start and "E" as the
// fourteenth character of the model text.
bool IsRefusedModel(std::string_view modelText);

// Progress maximum of a read of `length` bytes.
int ReadProgressMaximum(std::size_t length);

struct WriteOptions {
    bool verify = true;  // read what was written back and compare
    // Erase all seven blocks and write the whole image, whatever the radio
    // holds. Without it the package area is read first and only the blocks
    // that must change are erased and programmed.
    bool full = false;
    // Where the package area is kept before the first erase; no backup when
    // empty (the area is still read for the block decision unless `full`).
    std::filesystem::path backupDir;
    // The write journal the write's record goes to; none when empty. What
    // it says of the radio also decides which backup brings it back.
    std::filesystem::path journal;
    WriteAction action = WriteAction::kWrite;
};

// The commands of each phase of the transfer running: what the progress of
// the whole transfer is measured in. Until the write has decided its blocks
// it holds the most they can come to, so it only ever shrinks.
struct ProgressPlan {
    int reads = 0;        // ReadFlash of a read, or of the read before a write
    int erases = 0;       // EraseFlash
    int writes = 0;       // WriteFlash
    int verifies = 0;     // ReadFlash of the verify
    bool backup = false;  // the read before the write is kept as a backup
    // Every request the plan counts.
    int Total() const { return reads + erases + writes + verifies; }
    bool operator==(const ProgressPlan&) const = default;
};

class TransferEngine {
public:
    using MessageCallback = std::function<void(int message, int wParam)>;
    enum class Threading { kWorkerThread, kCallerThread };

    // Ports are looked for in `deviceDir` (empty: DeviceDir() at each use);
    // replies are waited for as ReplyTimeout() says.
    explicit TransferEngine(std::filesystem::path deviceDir = {});
    // Ports come from `ports`; each request waits `replyTimeout` for its
    // reply (an erase kEraseTimeoutFactor times as long).
    explicit TransferEngine(std::shared_ptr<PortProvider> ports,
                            std::chrono::milliseconds replyTimeout = ReplyTimeout());
    // Stops a running worker at its next command and waits for it (its last
    // message still goes through the callback, so destroy the engine before
    // what the callback uses).
    ~TransferEngine();
    TransferEngine(const TransferEngine&) = delete;
    TransferEngine& operator=(const TransferEngine&) = delete;

    std::vector<PortListEntry> ScanPorts();

    // The transfers (and model checks) started from now on go only to this
    // device, a device a scan listed for the entry they are given, wherever
    // the entry leads by then: when it is gone they end with kNoConnection,
    // when another device has its node with kDeviceChanged, before anything
    // is sent. Nothing: the device the entry leads to at each start.
    void ExpectDevice(std::optional<DeviceIdentity> device) { m_expected = std::move(device); }

    // On the caller's thread: connects, reads the radio information (mode 4),
    // ends the connection with flag 1 and closes the port. The report's end
    // is kDone when Parlo may write to the radio. Not while a transfer runs.
    TransferReport CheckRadioModel(PortEntry port);

    // The model check, then the read of `length` bytes from the start of the
    // package area (ReadRadioInfo mode 0 first).
    StartResult StartRead(PortEntry port, MessageCallback callback,
                          Threading threading = Threading::kWorkerThread,
                          std::size_t length = kReadSize);
    // The model check, then the write. Unless told otherwise: ReadRadioInfo
    // (mode 0), the package area read, saved as a backup and compared,
    // ReadRadioInfo (mode 4), the erases and writes the blocks need, and the
    // read-back of what was written (ReadRadioInfo mode 0 first) compared
    // with the image. In full: ReadRadioInfo (mode 4), 7 erases, the whole
    // image in 1400-byte chunks, and its read-back.
    StartResult StartWrite(PortEntry port, std::vector<std::uint8_t> image,
                           MessageCallback callback, Threading threading = Threading::kWorkerThread,
                           WriteOptions options = {});

    // The progress maximum of the whole transfer last started, as planned at
    // its start.
    int ProgressMaximum() const { return m_progressMax; }
    // The phases of the transfer last started; safe from any thread.
    ProgressPlan Plan() const;

    // Asks the transfer to stop before its next command; it then ends the
    // connection and reports kCancelled. A cancel that comes before a start
    // stops that start before its first command. Safe from any thread.
    void Cancel() { m_cancel = true; }
    bool Running() const { return m_running; }

    // How the last transfer ended. Waits for the worker first: call it after
    // the last message.
    const TransferReport& LastReport();
    // The image read by the last successful read (taken over by the caller).
    std::vector<std::uint8_t> TakeImage();

private:
    StartResult Launch(TransferKind kind, PortEntry port, MessageCallback callback,
                       Threading threading);
    void RunTransfer();
    TransferEnd ReadSequence();
    TransferEnd WriteSequence();
    TransferEnd ReadBeforeWrite();
    TransferEnd KeepBackup();
    TransferEnd ModelCheck();
    TransferEnd OpenTransfer(std::uint8_t infoMode);
    TransferEnd ReadInfo(std::uint8_t infoMode);
    TransferEnd EraseBlocks();
    TransferEnd WriteChunks();
    TransferEnd ReadChunks(std::vector<std::uint8_t>& into, int progressMessage,
                           TransferEnd failure);
    TransferEnd VerifyChunks();
    void SetPlan(const ProgressPlan& plan);
    TransferEnd Failed(TransferEnd end, std::size_t at);
    TransferEnd ConnectFailed() const;
    void LookUpRadio();
    const std::vector<JournalRecord>& Journal();
    void KeepRecord();
    void Finish(TransferEnd end);
    RadioState StateAfter(TransferEnd end) const;
    bool Connect(CBaseComm& port, PortEntry entry);
    void CloseLink(std::uint8_t endFlag);
    void Post(int message, int wParam);
    void JoinWorker();

    // Scanned by the owner at any time, asked for a port by the worker.
    const std::shared_ptr<PortProvider> m_ports;
    const std::chrono::milliseconds m_replyTimeout;
    int m_progressMax = 0;
    std::optional<DeviceIdentity> m_expected;  // set by the owner between transfers

    // Shared with the worker: the owner sets everything below but m_cancel
    // and m_running before the worker starts and leaves it alone until the
    // worker's last message; LastReport and TakeImage join the worker before
    // they read.
    TransferKind m_kind = TransferKind::kRead;
    PortEntry m_port;
    WriteOptions m_options;
    // The transfer's port, asked for once at its start; every connection of
    // the transfer is made on it.
    std::unique_ptr<CBaseComm> m_pActivePort;
    std::unique_ptr<CUSBCOMReadWrite> m_pLink;
    std::vector<std::uint8_t> m_image;
    std::size_t m_transferLen = 0;
    std::vector<std::uint8_t> m_before;  // the package area read before a write
    WritePlan m_plan;
    MessageCallback m_callback;
    TransferReport m_report;
    bool m_touched = false;   // an erase or write may have changed the flash
    bool m_written = false;   // every chunk of the image was written
    bool m_answered = false;  // the radio has answered an information request
    // The digest of the first information block of each mode: every later
    // block of that mode must be the same, or another radio answers.
    std::string m_infoDigest[2];
    // The journal, read on a thread of its own from the start of a write so
    // that reading it overlaps the radio's replies; Journal() waits for it.
    std::future<std::vector<JournalRecord>> m_journalRead;
    std::vector<JournalRecord> m_journal;

    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_running{false};
    // Set by the owner before a start and by the worker once it has decided
    // its blocks (before the phase's first message); read by anyone.
    mutable std::mutex m_planMutex;
    ProgressPlan m_progressPlan;
};

}  // namespace parlo::radio
