// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The flash transfers: the model check, the read of the package area and the
// write of a package, each over a connection of its own. The flash traffic
// runs in a worker (on its own thread for the window, on the caller's thread
// for the command line) that reports only through a callback with the
// window's message numbers and their wParam values:
//
//   1134 read chunk done (chunks so far)     1138 ReadFlash failed (0)
//   1135 write chunk done (blocks + chunks)  1139 WriteFlash failed (0)
//   1136 read complete (chunks read)         1140 block erased (blocks so far)
//   1137 write complete (0)                  1141 EraseFlash failed (0)
//
// After the last message the owner ends the connection (flag 0 after 1136
// and 1137, 1 otherwise) and closes the port.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "radio/port_scan.h"
#include "radio/radio_link.h"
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

// True for the last message of a transfer.
constexpr bool IsFinalMessage(int message) {
    return message == kMsgReadDone || message == kMsgWriteDone || message == kMsgReadFailed ||
           message == kMsgWriteFailed || message == kMsgEraseFailed;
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

enum class ModelCheckResult { kAccepted, kRefused, kNoConnection };
struct ModelCheck {
    ModelCheckResult result = ModelCheckResult::kNoConnection;
    std::string modelText;  // as the radio sent it; empty when it did not answer
};

enum class StartResult {
    kStarted,       // the worker runs (or, on the caller's thread, has run)
    kRefused,       // the model check refused the radio
    kNoConnection,  // the port could not be opened
    kNoRadioInfo,   // the radio did not answer ReadRadioInfo; connection ended with flag 1
    kBadImage,      // nothing to write, or more than the erased blocks hold
    kBusy,          // a transfer is still running
};

class TransferEngine {
public:
    using MessageCallback = std::function<void(int message, int wParam)>;
    enum class Threading { kWorkerThread, kCallerThread };

    // Ports are looked for in `deviceDir` (empty: DeviceDir() at each use).
    explicit TransferEngine(std::filesystem::path deviceDir = {});
    // Stops a running worker at its next command and waits for it (its last
    // message still goes through the callback, so destroy the engine before
    // what the callback uses), then ends an open connection with flag 1.
    ~TransferEngine();
    TransferEngine(const TransferEngine&) = delete;
    TransferEngine& operator=(const TransferEngine&) = delete;

    std::vector<PortListEntry> ScanPorts();

    // Connects, reads the radio information (mode 4), ends the connection
    // with flag 1 and closes the port.
    ModelCheck CheckRadioModel(PortEntry port);

    // Model check, connection, ReadRadioInfo (mode 0), then the read worker
    // for `length` bytes from the start of the package area.
    StartResult StartRead(PortEntry port, MessageCallback callback,
                          Threading threading = Threading::kWorkerThread,
                          std::size_t length = kReadSize);
    // Model check, connection, ReadRadioInfo (mode 4), then the write worker:
    // 7 erases, then the image in 1400-byte chunks.
    StartResult StartWrite(PortEntry port, std::vector<std::uint8_t> image,
                           MessageCallback callback,
                           Threading threading = Threading::kWorkerThread);

    // The progress maximum of the transfer last started.
    int ProgressMaximum() const { return m_progressMax; }
    // The model text seen by the last model check.
    const std::string& ModelText() const { return m_modelText; }
    // Why the last connection failed, for messages.
    const std::string& ConnectionError() const { return m_connectionError; }

    // Both wait for the worker first; call them after its last message.
    std::uint8_t EndConnection(std::uint8_t flag);
    void ClosePort();

    // Asks a running worker to stop before its next command; it then reports
    // the failure message of that command. Safe from any thread.
    void Cancel() { m_cancel = true; }
    bool Running() const { return m_running; }

    // The image read by the last successful read (taken over by the caller).
    std::vector<std::uint8_t> TakeImage();

private:
    bool Connect(PortEntry port);
    StartResult Prepare(PortEntry port, std::uint8_t infoMode);
    void Launch(void (TransferEngine::*worker)(), MessageCallback callback, Threading threading);
    void Post(int message, int wParam);
    void FlashReadWorker();
    void FlashWriteWorker();
    void JoinWorker();

    std::filesystem::path m_deviceDir;
    std::unique_ptr<CNuk_uplink> m_pUsbPort20;
    std::unique_ptr<CNuk_uplink10> m_pUsbPort10;
    CBaseComm* m_pActivePort = nullptr;
    std::string m_modelText;
    std::string m_connectionError;
    int m_progressMax = 0;

    // Shared with the worker: the owner sets m_pLink, m_image, m_transferLen
    // and m_callback before the worker starts and leaves them alone until the
    // worker's last message; EndConnection and ClosePort join the worker
    // before they touch the link again.
    std::unique_ptr<CUSBCOMReadWrite> m_pLink;
    std::vector<std::uint8_t> m_image;
    std::size_t m_transferLen = 0;
    MessageCallback m_callback;

    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_running{false};
};

}  // namespace parlo::radio
