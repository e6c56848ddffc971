// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio/transfer_engine.h"

#include <array>

namespace parlo::radio {
namespace {

constexpr std::array<std::uint8_t, kInfoBlockArgLen> kZeroBlock{};
constexpr std::string_view kRefusedModelPrefix = "KV93";
constexpr std::size_t kRefusedModelMarkAt = 13;
constexpr char kRefusedModelMark = 'E';

std::uint32_t FlashAddress(std::size_t offset) {
    return kFlashBase + static_cast<std::uint32_t>(offset);
}

}  // namespace

bool IsRefusedModel(std::string_view modelText) {
    return modelText.size() > kRefusedModelMarkAt &&
           modelText.substr(0, kRefusedModelPrefix.size()) == kRefusedModelPrefix &&
           modelText[kRefusedModelMarkAt] == kRefusedModelMark;
}

int ReadProgressMaximum(std::size_t length) {
    return static_cast<int>(length / kChunkSize + 1);
}

int WriteProgressMaximum(std::size_t length) {
    return static_cast<int>(kErasedBlocks + length / kChunkSize + 1);
}

TransferEngine::TransferEngine(std::filesystem::path deviceDir)
    : m_deviceDir(std::move(deviceDir)) {}

TransferEngine::~TransferEngine() {
    Cancel();
    JoinWorker();
    if (m_pLink) radio::EndConnection(*m_pLink, kEndAfterFailure);
    ClosePort();
}

std::vector<PortListEntry> TransferEngine::ScanPorts() {
    if (!m_pUsbPort20) m_pUsbPort20 = std::make_unique<CNuk_uplink>(1, m_deviceDir);
    if (!m_pUsbPort10) m_pUsbPort10 = std::make_unique<CNuk_uplink10>(m_deviceDir);
    return radio::ScanPorts(*m_pUsbPort20, *m_pUsbPort10);
}

// A new link on the port object of the entry's kind, connected.
bool TransferEngine::Connect(PortEntry port) {
    m_pLink.reset();
    if (port.kind == kPortKindUsb10) {
        if (!m_pUsbPort10) m_pUsbPort10 = std::make_unique<CNuk_uplink10>(m_deviceDir);
        m_pActivePort = m_pUsbPort10.get();
    } else {
        if (!m_pUsbPort20) m_pUsbPort20 = std::make_unique<CNuk_uplink>(1, m_deviceDir);
        m_pActivePort = m_pUsbPort20.get();
    }
    m_pLink = std::make_unique<CUSBCOMReadWrite>(port.number, m_pActivePort, port.kind);
    if (m_pLink->OpenPortConnect() == 0) {
        m_connectionError.clear();
        return true;
    }
    m_connectionError = PortEntryText(port) + ": " + m_pActivePort->LastError();
    m_pLink.reset();
    return false;
}

ModelCheck TransferEngine::CheckRadioModel(PortEntry port) {
    ModelCheck check;
    m_modelText.clear();
    if (!Connect(port)) return check;
    InfoBlock block{};
    if (ReadRadioInfo(*m_pLink, kInfoModeWrite, kZeroBlock, block) != kInfoStatusRefused)
        check.modelText = radio::ModelText(block);
    radio::EndConnection(*m_pLink, kEndAfterFailure);
    ClosePort();
    m_modelText = check.modelText;
    check.result =
        IsRefusedModel(check.modelText) ? ModelCheckResult::kRefused : ModelCheckResult::kAccepted;
    return check;
}

// Everything a start does before its worker runs: the model check, the
// connection and the radio information in the given mode.
StartResult TransferEngine::Prepare(PortEntry port, std::uint8_t infoMode) {
    if (m_running) return StartResult::kBusy;
    JoinWorker();
    ClosePort();
    const ModelCheck check = CheckRadioModel(port);
    if (check.result == ModelCheckResult::kNoConnection) return StartResult::kNoConnection;
    if (check.result == ModelCheckResult::kRefused) return StartResult::kRefused;
    if (!Connect(port)) return StartResult::kNoConnection;
    InfoBlock block{};
    if (ReadRadioInfo(*m_pLink, infoMode, kZeroBlock, block) == kInfoStatusRefused) {
        radio::EndConnection(*m_pLink, kEndAfterFailure);
        ClosePort();
        return StartResult::kNoRadioInfo;
    }
    return StartResult::kStarted;
}

StartResult TransferEngine::StartRead(PortEntry port, MessageCallback callback, Threading threading,
                                      std::size_t length) {
    if (length == 0 || length > kReadSize) return StartResult::kBadImage;
    const StartResult prepared = Prepare(port, kInfoModeRead);
    if (prepared != StartResult::kStarted) return prepared;
    m_image.assign(length, 0);
    m_transferLen = length;
    m_progressMax = ReadProgressMaximum(length);
    Launch(&TransferEngine::FlashReadWorker, std::move(callback), threading);
    return StartResult::kStarted;
}

StartResult TransferEngine::StartWrite(PortEntry port, std::vector<std::uint8_t> image,
                                       MessageCallback callback, Threading threading) {
    if (image.empty() || image.size() > kWritableSize) return StartResult::kBadImage;
    const StartResult prepared = Prepare(port, kInfoModeWrite);
    if (prepared != StartResult::kStarted) return prepared;
    m_image = std::move(image);
    m_transferLen = m_image.size();
    m_progressMax = WriteProgressMaximum(m_transferLen);
    Launch(&TransferEngine::FlashWriteWorker, std::move(callback), threading);
    return StartResult::kStarted;
}

void TransferEngine::Launch(void (TransferEngine::*worker)(), MessageCallback callback,
                            Threading threading) {
    m_callback = std::move(callback);
    m_cancel = false;
    m_running = true;
    if (threading == Threading::kCallerThread) {
        (this->*worker)();
        return;
    }
    m_worker = std::thread([this, worker] { (this->*worker)(); });
}

void TransferEngine::Post(int message, int wParam) {
    if (IsFinalMessage(message)) m_running = false;
    if (m_callback) m_callback(message, wParam);
}

void TransferEngine::FlashReadWorker() {
    const std::size_t n = m_transferLen / kChunkSize;
    const std::size_t rest = m_transferLen - n * kChunkSize;
    for (std::size_t i = 0; i < n; ++i) {
        if (m_cancel || !ReadFlash(*m_pLink, FlashAddress(i * kChunkSize), kChunkSize,
                                   m_image.data() + i * kChunkSize))
            return Post(kMsgReadFailed, 0);
        Post(kMsgReadProgress, static_cast<int>(i + 1));
    }
    if (rest > 0 &&
        (m_cancel || !ReadFlash(*m_pLink, FlashAddress(n * kChunkSize),
                                static_cast<std::uint16_t>(rest), m_image.data() + n * kChunkSize)))
        return Post(kMsgReadFailed, 0);
    Post(kMsgReadDone, static_cast<int>(rest > 0 ? n + 1 : n));
}

void TransferEngine::FlashWriteWorker() {
    for (std::size_t k = 0; k < kErasedBlocks; ++k) {
        if (m_cancel || !EraseFlash(*m_pLink, FlashAddress(k * kEraseBlockSize), kEraseCount))
            return Post(kMsgEraseFailed, 0);
        Post(kMsgEraseProgress, static_cast<int>(k + 1));
    }
    const std::size_t n = m_transferLen / kChunkSize;
    const std::size_t rest = m_transferLen - n * kChunkSize;
    for (std::size_t j = 0; j < n; ++j) {
        if (m_cancel || !WriteFlash(*m_pLink, FlashAddress(j * kChunkSize), kChunkSize,
                                    m_image.data() + j * kChunkSize))
            return Post(kMsgWriteFailed, 0);
        Post(kMsgWriteProgress, static_cast<int>(kErasedBlocks + j + 1));
    }
    if (rest > 0 && (m_cancel || !WriteFlash(*m_pLink, FlashAddress(n * kChunkSize),
                                             static_cast<std::uint16_t>(rest),
                                             m_image.data() + n * kChunkSize)))
        return Post(kMsgWriteFailed, 0);
    m_image.clear();
    m_image.shrink_to_fit();
    Post(kMsgWriteDone, 0);
}

void TransferEngine::JoinWorker() {
    if (m_worker.joinable() && m_worker.get_id() != std::this_thread::get_id()) m_worker.join();
}

std::uint8_t TransferEngine::EndConnection(std::uint8_t flag) {
    JoinWorker();
    if (!m_pLink) return 1;
    return radio::EndConnection(*m_pLink, flag);
}

void TransferEngine::ClosePort() {
    JoinWorker();
    if (!m_pLink) return;
    m_pLink->ClosePort();
    m_pLink.reset();
}

std::vector<std::uint8_t> TransferEngine::TakeImage() {
    JoinWorker();
    return std::move(m_image);
}

}  // namespace parlo::radio
