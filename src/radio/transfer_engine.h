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
//   1134 read chunk done (chunks so far)     1141 EraseFlash failed (0)
//   1135 write chunk done (blocks + chunks)  1142 model refused (0)
//   1136 read complete (chunks read)         1143 no connection (0)
//   1137 write complete (0)                  1144 the radio did not answer (0)
//   1138 ReadFlash failed (0)                1145 chunk read back and compared (chunks so far)
//   1139 WriteFlash failed (0)               1146 the read-back failed or differs (0)
//   1140 block erased (blocks so far)        1147 cancelled (0)
//
// A write goes through its phases in order, each with its own progress
// message: erase (1140), write (1135), verify (1145). The last message comes
// after the connection has been ended (flag 0 after success, 1 otherwise)
// and the port closed; LastReport() then tells how the transfer ended.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "radio/port_scan.h"
#include "radio/radio_link.h"
#include "radio/transfer_report.h"
#include "radio/usb_port.h"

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

// True for the last message of a transfer.
constexpr bool IsFinalMessage(int message) {
    return message == kMsgReadDone || message == kMsgWriteDone || message == kMsgReadFailed ||
           message == kMsgWriteFailed || message == kMsgEraseFailed ||
           (message >= kMsgModelRefused && message <= kMsgCancelled &&
            message != kMsgVerifyProgress);
}
constexpr bool IsSuccessMessage(int message) {
    return message == kMsgReadDone || message == kMsgWriteDone;
}

// The model the program does not write to: "KV93" at the start and "E" as the
// fourteenth character of the model text.
bool IsRefusedModel(std::string_view modelText);

// Progress maximum of a read or write of `length` bytes.
int ReadProgressMaximum(std::size_t length);
int WriteProgressMaximum(std::size_t length);

struct WriteOptions {
    bool verify = true;  // read the written range back and compare
};

class TransferEngine {
public:
    using MessageCallback = std::function<void(int message, int wParam)>;
    enum class Threading { kWorkerThread, kCallerThread };

    // Ports are looked for in `deviceDir` (empty: DeviceDir() at each use).
    explicit TransferEngine(std::filesystem::path deviceDir = {});
    // Stops a running worker at its next command and waits for it (its last
    // message still goes through the callback, so destroy the engine before
    // what the callback uses).
    ~TransferEngine();
    TransferEngine(const TransferEngine&) = delete;
    TransferEngine& operator=(const TransferEngine&) = delete;

    std::vector<PortListEntry> ScanPorts();

    // On the caller's thread: connects, reads the radio information (mode 4),
    // ends the connection with flag 1 and closes the port. The report's end
    // is kDone when Parlo may write to the radio. Not while a transfer runs.
    TransferReport CheckRadioModel(PortEntry port);

    // The model check, then the read of `length` bytes from the start of the
    // package area (ReadRadioInfo mode 0 first).
    StartResult StartRead(PortEntry port, MessageCallback callback,
                          Threading threading = Threading::kWorkerThread,
                          std::size_t length = kReadSize);
    // The model check, then ReadRadioInfo (mode 4), 7 erases, the image in
    // 1400-byte chunks and, unless told otherwise, the read-back of the
    // written range (ReadRadioInfo mode 0 first) compared with the image.
    StartResult StartWrite(PortEntry port, std::vector<std::uint8_t> image,
                           MessageCallback callback, Threading threading = Threading::kWorkerThread,
                           WriteOptions options = {});

    // The progress maximum of the first phase of the transfer last started.
    int ProgressMaximum() const { return m_progressMax; }
    // The progress maximum of the phase a progress message belongs to.
    int PhaseMaximum(int progressMessage) const;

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
    TransferEnd ModelCheck(PortEntry port);
    TransferEnd OpenTransfer(std::uint8_t infoMode);
    TransferEnd ReadInfo(std::uint8_t infoMode);
    TransferEnd EraseBlocks();
    TransferEnd WriteChunks();
    TransferEnd ReadChunks();
    TransferEnd VerifyChunks();
    TransferEnd Failed(TransferEnd end, std::size_t at);
    void Finish(TransferEnd end);
    RadioState StateAfter(TransferEnd end) const;
    bool Connect(PortEntry port);
    void CloseLink(std::uint8_t endFlag);
    void Post(int message, int wParam);
    void JoinWorker();

    std::filesystem::path m_deviceDir;
    std::unique_ptr<CNuk_uplink> m_pUsbPort20;
    std::unique_ptr<CNuk_uplink10> m_pUsbPort10;
    int m_progressMax = 0;

    // Shared with the worker: the owner sets everything below but m_cancel
    // and m_running before the worker starts and leaves it alone until the
    // worker's last message; LastReport and TakeImage join the worker before
    // they read. The port objects above are only scanned (never opened) by
    // the owner while a worker runs.
    TransferKind m_kind = TransferKind::kRead;
    PortEntry m_port;
    WriteOptions m_options;
    CBaseComm* m_pActivePort = nullptr;
    std::unique_ptr<CUSBCOMReadWrite> m_pLink;
    std::vector<std::uint8_t> m_image;
    std::size_t m_transferLen = 0;
    MessageCallback m_callback;
    TransferReport m_report;
    bool m_touched = false;  // an erase or write may have changed the flash
    bool m_written = false;  // every chunk of the image was written

    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_running{false};
};

}  // namespace parlo::radio
