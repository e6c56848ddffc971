// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio/transfer_engine.h"

#include <algorithm>
#include <array>
#include <future>

#include "audio/voice_package.h"
#include "base/sha256.h"
#include "base/unexpected.h"
#include "radio/backup_store.h"
#include "radio/burn_check.h"

namespace parlo::radio {
namespace {

constexpr std::array<std::uint8_t, kInfoBlockArgLen> kZeroBlock{};
constexpr std::string_view kRefusedModelPrefix = "KV93";
constexpr std::size_t kRefusedModelMarkAt = 13;
constexpr char kRefusedModelMark = 'E';

// What a phase of a transfer returns when it did its part: the next phase
// follows, or, after the last one, the transfer is done. Any other ending
// stops the transfer there.
constexpr TransferEnd kPhaseDone = TransferEnd::kDone;

std::uint32_t FlashAddress(std::size_t offset) {
    return kFlashBase + static_cast<std::uint32_t>(offset);
}

// Chunks of `length` bytes: full ones of 1400 bytes, then the rest.
std::size_t ChunkCount(std::size_t length) {
    return (length + kChunkSize - 1) / kChunkSize;
}
std::uint16_t ChunkLength(std::size_t length, std::size_t chunk) {
    return static_cast<std::uint16_t>(std::min(kChunkSize, length - chunk * kChunkSize));
}

// The message that ends a transfer of this kind with this end, and its wParam.
std::pair<int, int> FinalMessage(TransferKind kind, TransferEnd end, std::size_t length) {
    switch (end) {
        case TransferEnd::kDone:
            return kind == TransferKind::kRead
                       ? std::pair{kMsgReadDone, static_cast<int>(ChunkCount(length))}
                       : std::pair{kMsgWriteDone, 0};
        case TransferEnd::kRefused:
            return {kMsgModelRefused, 0};
        case TransferEnd::kNoConnection:
        case TransferEnd::kDeviceChanged:
            return {kMsgNoConnection, 0};
        case TransferEnd::kNoAnswer:
        case TransferEnd::kInfoFailed:
            return {kMsgNoAnswer, 0};
        case TransferEnd::kEraseFailed:
            return {kMsgEraseFailed, 0};
        case TransferEnd::kWriteFailed:
            return {kMsgWriteFailed, 0};
        case TransferEnd::kReadFailed:
            return {kMsgReadFailed, 0};
        case TransferEnd::kVerifyUnreadable:
        case TransferEnd::kVerifyMismatch:
            return {kMsgVerifyFailed, 0};
        case TransferEnd::kBackupReadFailed:
        case TransferEnd::kBackupNotSaved:
            return {kMsgBackupFailed, 0};
        case TransferEnd::kUnexpected:
            return {kind == TransferKind::kRead ? kMsgReadFailed : kMsgWriteFailed, 0};
        case TransferEnd::kCancelled:
            break;
    }
    return {kMsgCancelled, 0};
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

namespace {

// The most a write can come to: a read first unless it runs in full without
// a backup, then the full sequence.
ProgressPlan WritePlanAtStart(std::size_t length, const WriteOptions& options) {
    const bool readFirst = !options.full || !options.backupDir.empty();
    const int chunks = static_cast<int>(ChunkCount(length));
    return {readFirst ? static_cast<int>(ChunkCount(kReadSize)) : 0,
            static_cast<int>(kErasedBlocks), chunks, options.verify ? chunks : 0,
            !options.backupDir.empty()};
}

}  // namespace

TransferEngine::TransferEngine(std::filesystem::path deviceDir)
    : TransferEngine(std::make_shared<SerialPortProvider>(std::move(deviceDir))) {}

TransferEngine::TransferEngine(std::shared_ptr<PortProvider> ports,
                               std::chrono::milliseconds replyTimeout)
    : m_ports(std::move(ports)), m_replyTimeout(replyTimeout) {}

TransferEngine::~TransferEngine() {
    Cancel();
    JoinWorker();
    if (m_pLink) CloseLink(kEndAfterFailure);
}

std::vector<PortListEntry> TransferEngine::ScanPorts() {
    return m_ports->ScanPorts();
}

ProgressPlan TransferEngine::Plan() const {
    std::lock_guard lock(m_planMutex);
    return m_progressPlan;
}

void TransferEngine::SetPlan(const ProgressPlan& plan) {
    std::lock_guard lock(m_planMutex);
    m_progressPlan = plan;
}

// A new link on the transfer's port, connected.
bool TransferEngine::Connect(CBaseComm& port, PortEntry entry) {
    m_pLink = std::make_unique<CUSBCOMReadWrite>(entry.number, &port, entry.kind);
    m_pLink->Protocol().SetReplyTimeout(m_replyTimeout);
    if (m_pLink->OpenPortConnect() == 0) return true;
    m_report.connectionError = PortEntryText(entry) + ": " + port.LastError();
    m_report.deniedByGroup = port.AccessDenied();
    m_pLink.reset();
    return false;
}

void TransferEngine::CloseLink(std::uint8_t endFlag) {
    m_report.connectionEnded = radio::EndConnection(*m_pLink, endFlag) == 0;
    m_pLink->ClosePort();
    m_pLink.reset();
}

// ReadRadioInfo in the given mode on the open link. Every reply that carries
// a model text is checked: a refused model is never erased or written. Only
// a radio that has not answered anything yet and stays silent "did not
// answer"; any other failure says what happened (the cause).
//
// The radio must stay the one that answered first: every block of a mode
// the same as the first of that mode (what a radio sends may depend on the
// mode), and the same model text throughout.
TransferEnd TransferEngine::ReadInfo(std::uint8_t infoMode) {
    if (m_cancel) return TransferEnd::kCancelled;
    InfoBlock block{};
    if (ReadRadioInfo(*m_pLink, infoMode, kZeroBlock, block) == kInfoReadFailed) {
        m_report.cause = m_pLink->LastFailure();
        const bool silent = m_report.cause == CommandFailure::kNoReply && !m_answered;
        return silent ? TransferEnd::kNoAnswer : TransferEnd::kInfoFailed;
    }
    const std::string model = radio::ModelText(block);
    const std::string digest = Sha256Hex(block);
    std::string& first = m_infoDigest[infoMode == kInfoModeWrite ? 1 : 0];
    if ((!first.empty() && first != digest) || (m_answered && model != m_report.modelText)) {
        m_report.connectionError = m_report.port +
                                   ": another radio answers on this port now (model " +
                                   ModelTextForDisplay(model) + ")";
        return TransferEnd::kDeviceChanged;
    }
    if (first.empty()) first = digest;
    if (infoMode == kInfoModeWrite && m_report.infoDigest.empty()) m_report.infoDigest = digest;
    m_answered = true;
    m_report.modelText = model;
    return IsRefusedModel(m_report.modelText) ? TransferEnd::kRefused : kPhaseDone;
}

// How a connection that did not come about ends the transfer.
TransferEnd TransferEngine::ConnectFailed() const {
    return m_pActivePort && m_pActivePort->DeviceChanged() ? TransferEnd::kDeviceChanged
                                                           : TransferEnd::kNoConnection;
}

// A connection of its own: connect, the radio information (mode 4), end
// with flag 1, close. A radio that does not answer is not taken for one
// that may be written. The port is asked for here, once for the whole
// transfer. "None" names no port, so it connects to none, whatever has
// appeared since.
TransferEnd TransferEngine::ModelCheck() {
    if (m_cancel) return TransferEnd::kCancelled;
    m_pActivePort =
        m_expected ? m_ports->PortForDevice(m_port, *m_expected) : m_ports->PortFor(m_port);
    if (!m_pActivePort) {
        m_report.connectionError = PortEntryText(m_port) + ": no radio is connected";
        return TransferEnd::kNoConnection;
    }
    m_report.device = m_pActivePort->Device();
    if (!Connect(*m_pActivePort, m_port)) return ConnectFailed();
    const TransferEnd end = ReadInfo(kInfoModeWrite);
    CloseLink(kEndAfterFailure);
    return end;
}

TransferReport TransferEngine::CheckRadioModel(PortEntry port) {
    TransferReport busy;
    busy.end = TransferEnd::kNoConnection;
    busy.connectionError = "a transfer is running";
    if (m_running) return busy;
    JoinWorker();
    m_report = TransferReport{};
    m_report.port = PortEntryText(port);
    m_answered = false;
    m_infoDigest[0].clear();
    m_infoDigest[1].clear();
    m_port = port;
    m_report.end = ModelCheck();
    m_pActivePort.reset();
    return m_report;
}

// Everything before the flash traffic: the model check, the transfer's
// connection and its radio information.
TransferEnd TransferEngine::OpenTransfer(std::uint8_t infoMode) {
    if (const TransferEnd end = ModelCheck(); end != kPhaseDone) return end;
    if (m_cancel) return TransferEnd::kCancelled;
    if (!Connect(*m_pActivePort, m_port)) return ConnectFailed();
    return ReadInfo(infoMode);
}

StartResult TransferEngine::StartRead(PortEntry port, MessageCallback callback, Threading threading,
                                      std::size_t length) {
    if (length == 0 || length > kReadSize) return StartResult::kBadImage;
    if (m_running) return StartResult::kBusy;
    JoinWorker();
    m_image.assign(length, 0);
    m_transferLen = length;
    SetPlan({static_cast<int>(ChunkCount(length)), 0, 0, 0, false});
    m_progressMax = ReadProgressMaximum(length);
    return Launch(TransferKind::kRead, port, std::move(callback), threading);
}

StartResult TransferEngine::StartWrite(PortEntry port, std::vector<std::uint8_t> image,
                                       MessageCallback callback, Threading threading,
                                       WriteOptions options) {
    if (image.empty() || image.size() > kWritableSize) return StartResult::kBadImage;
    if (m_running) return StartResult::kBusy;
    JoinWorker();
    m_image = std::move(image);
    m_transferLen = m_image.size();
    m_options = std::move(options);
    SetPlan(WritePlanAtStart(m_transferLen, m_options));
    m_progressMax = Plan().Total();
    return Launch(TransferKind::kWrite, port, std::move(callback), threading);
}

StartResult TransferEngine::Launch(TransferKind kind, PortEntry port, MessageCallback callback,
                                   Threading threading) {
    m_kind = kind;
    m_port = port;
    m_callback = std::move(callback);
    m_running = true;
    if (threading == Threading::kCallerThread) {
        RunTransfer();
    } else {
        m_worker = std::thread([this] { RunTransfer(); });
    }
    return StartResult::kStarted;
}

// The barrier of the worker: whatever the sequence throws (a port of a
// provider, memory running out) ends the transfer as kUnexpected with its
// text, and the port is still closed and the final message still sent, so
// no exception leaves the thread and no owner waits for a message that never
// comes.
void TransferEngine::RunTransfer() {
    m_report = TransferReport{};
    m_report.kind = m_kind;
    m_report.port = PortEntryText(m_port);
    m_touched = false;
    m_written = false;
    m_answered = false;
    m_infoDigest[0].clear();
    m_infoDigest[1].clear();
    m_journal.clear();
    TransferEnd end = TransferEnd::kUnexpected;
    try {
        if (m_kind == TransferKind::kWrite && !m_options.journal.empty())
            m_journalRead = std::async(std::launch::async, ReadJournal, m_options.journal);
        end = m_kind == TransferKind::kRead ? ReadSequence() : WriteSequence();
    } catch (...) {
        m_report.unexpected = CurrentExceptionText();
    }
    Finish(end);
}

TransferEnd TransferEngine::ReadSequence() {
    if (const TransferEnd end = OpenTransfer(kInfoModeRead); end != kPhaseDone) return end;
    return ReadChunks(m_image, kMsgReadProgress, TransferEnd::kReadFailed);
}

// The phases of a write, in order; each reports its own progress. A backup
// folder that cannot be made stops the write before the radio is asked
// anything. Every change to the flash goes through EraseBlocks and
// WriteChunks, after the backup and before Finish: the places a record of
// the write (a journal) would be kept.
TransferEnd TransferEngine::WriteSequence() {
    if (!m_options.backupDir.empty()) {
        if (auto problem = PrepareBackupDir(m_options.backupDir)) {
            m_report.backupProblem = std::move(problem);
            return TransferEnd::kBackupNotSaved;
        }
    }
    if (m_options.full && m_options.backupDir.empty()) {
        if (const TransferEnd end = OpenTransfer(kInfoModeWrite); end != kPhaseDone) return end;
    } else if (const TransferEnd end = ReadBeforeWrite(); end != kPhaseDone) {
        return end;
    }
    m_plan =
        m_options.full ? FullWritePlan(m_transferLen) : DifferentialWritePlan(m_before, m_image);
    SetPlan({Plan().reads, static_cast<int>(m_plan.eraseBlocks.size()),
             static_cast<int>(m_plan.pieces.size()),
             m_options.verify ? static_cast<int>(m_plan.pieces.size()) : 0, Plan().backup});
    if (const TransferEnd end = EraseBlocks(); end != kPhaseDone) return end;
    if (const TransferEnd end = WriteChunks(); end != kPhaseDone) return end;
    m_written = true;
    return m_options.verify ? VerifyChunks() : TransferEnd::kDone;
}

// The package area as the radio holds it, read (after the radio information
// for a read) and kept as a backup before the radio information for a write
// that comes before the first erase.
TransferEnd TransferEngine::ReadBeforeWrite() {
    if (const TransferEnd end = OpenTransfer(kInfoModeRead); end != kPhaseDone) return end;
    m_before.assign(kReadSize, 0);
    if (const TransferEnd end =
            ReadChunks(m_before, kMsgBackupProgress, TransferEnd::kBackupReadFailed);
        end != kPhaseDone)
        return end;
    if (const TransferEnd end = KeepBackup(); end != kPhaseDone) return end;
    return ReadInfo(kInfoModeWrite);
}

TransferEnd TransferEngine::KeepBackup() {
    if (m_options.backupDir.empty()) return kPhaseDone;
    const RadioIdentity radio{m_report.device, m_report.infoDigest, m_report.modelText};
    Outcome<std::filesystem::path> saved = SaveBackup(m_options.backupDir, BackupLabel(radio),
                                                      m_before, BackupClock::now(), Journal());
    if (!saved) {
        m_report.backupProblem = saved.problem();
        return TransferEnd::kBackupNotSaved;
    }
    m_report.backupFile = saved->string();
    m_report.backupHoldsPackage = static_cast<bool>(PrepareBurnImage(m_before));
    return kPhaseDone;
}

// A failed command: where it was and why. An erase or write that the radio
// did not refuse may have been carried out.
TransferEnd TransferEngine::Failed(TransferEnd end, std::size_t at) {
    m_report.at = at;
    m_report.cause = m_pLink->LastFailure();
    if ((end == TransferEnd::kEraseFailed || end == TransferEnd::kWriteFailed) &&
        m_report.cause != CommandFailure::kRefused)
        m_touched = true;
    return end;
}

// The blocks of the plan; a failure names the block by its place in the
// package area.
TransferEnd TransferEngine::EraseBlocks() {
    for (std::size_t i = 0; i < m_plan.eraseBlocks.size(); ++i) {
        if (m_cancel) return TransferEnd::kCancelled;
        const std::size_t block = m_plan.eraseBlocks[i];
        if (!EraseFlash(*m_pLink, FlashAddress(block * kEraseBlockSize), kEraseCount))
            return Failed(TransferEnd::kEraseFailed, block + 1);
        m_touched = true;
        Post(kMsgEraseProgress, static_cast<int>(i + 1));
    }
    return kPhaseDone;
}

// Every write of a full chunk reports its progress (blocks erased plus
// writes so far); the last message of the phase follows the rest.
TransferEnd TransferEngine::WriteChunks() {
    const std::size_t erased = m_plan.eraseBlocks.size();
    for (std::size_t i = 0; i < m_plan.pieces.size(); ++i) {
        if (m_cancel) return TransferEnd::kCancelled;
        const FlashPiece& piece = m_plan.pieces[i];
        if (!WriteFlash(*m_pLink, FlashAddress(piece.offset),
                        static_cast<std::uint16_t>(piece.length), m_image.data() + piece.offset))
            return Failed(TransferEnd::kWriteFailed, piece.chunk);
        m_touched = true;
        if (piece.length == kChunkSize) Post(kMsgWriteProgress, static_cast<int>(erased + i + 1));
    }
    return kPhaseDone;
}

// The area from its start into `into`, in 1400-byte chunks; each full one
// reports its progress with `progressMessage`.
TransferEnd TransferEngine::ReadChunks(std::vector<std::uint8_t>& into, int progressMessage,
                                       TransferEnd failure) {
    for (std::size_t i = 0; i < ChunkCount(into.size()); ++i) {
        if (m_cancel) return TransferEnd::kCancelled;
        const std::uint16_t length = ChunkLength(into.size(), i);
        if (!ReadFlash(*m_pLink, FlashAddress(i * kChunkSize), length,
                       into.data() + i * kChunkSize))
            return Failed(failure, i + 1);
        if (length == kChunkSize) Post(progressMessage, static_cast<int>(i + 1));
    }
    return kPhaseDone;
}

// What was written read back (after the radio information for a read) and
// compared piece by piece with the image. Blocks left alone held their bytes
// when they were read before the write, so there is nothing to check there.
TransferEnd TransferEngine::VerifyChunks() {
    if (m_plan.pieces.empty()) return kPhaseDone;
    if (const TransferEnd end = ReadInfo(kInfoModeRead); end != kPhaseDone)
        return end == TransferEnd::kCancelled ? end : TransferEnd::kVerifyUnreadable;
    std::vector<std::uint8_t> chunk(kChunkSize);
    for (std::size_t i = 0; i < m_plan.pieces.size(); ++i) {
        if (m_cancel) return TransferEnd::kCancelled;
        const FlashPiece& piece = m_plan.pieces[i];
        if (!ReadFlash(*m_pLink, FlashAddress(piece.offset),
                       static_cast<std::uint16_t>(piece.length), chunk.data()))
            return Failed(TransferEnd::kVerifyUnreadable, piece.chunk);
        if (!std::equal(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(piece.length),
                        m_image.begin() + static_cast<std::ptrdiff_t>(piece.offset))) {
            m_report.at = piece.chunk;
            return TransferEnd::kVerifyMismatch;
        }
        Post(kMsgVerifyProgress, static_cast<int>(i + 1));
    }
    return kPhaseDone;
}

// A write that found nothing to change has still left the radio holding the
// package.
RadioState TransferEngine::StateAfter(TransferEnd end) const {
    if (m_kind == TransferKind::kRead) return RadioState::kUntouched;
    if (end == TransferEnd::kDone) return RadioState::kWritten;
    if (!m_touched) return RadioState::kUntouched;
    if (!m_written || end == TransferEnd::kVerifyMismatch) return RadioState::kIncomplete;
    return RadioState::kUnverified;
}

const std::vector<JournalRecord>& TransferEngine::Journal() {
    if (m_journalRead.valid()) m_journal = m_journalRead.get();
    return m_journal;
}

// What the journal says of the radio the model check found: the state its
// last write that changed anything left it in.
void TransferEngine::LookUpRadio() {
    const std::string key = RadioKey({m_report.device, m_report.infoDigest, m_report.modelText});
    const std::vector<JournalRecord>& journal = Journal();
    for (auto it = journal.rbegin(); it != journal.rend(); ++it) {
        if (it->radioKey != key || it->radioAfter == RadioStateName(RadioState::kUntouched))
            continue;
        if (it->radioAfter == RadioStateName(RadioState::kIncomplete))
            m_report.radioBefore = RadioState::kIncomplete;
        return;
    }
}

// The journal record of a write, and after a failed one the backup that
// brings the radio back: this write's when the radio worked before it, else
// the newest of this radio taken while it worked that is still whole.
void TransferEngine::KeepRecord() {
    const RadioIdentity radio{m_report.device, m_report.infoDigest, m_report.modelText};
    const std::string key = m_answered ? RadioKey(radio) : std::string();
    if (m_answered) LookUpRadio();
    const bool wasWorking = m_report.radioBefore != RadioState::kIncomplete;
    if (m_report.radio != RadioState::kUntouched && m_report.radio != RadioState::kWritten) {
        if (wasWorking && m_report.backupHoldsPackage) {
            m_report.restoreFile = m_report.backupFile;
        } else {
            const std::vector<JournalRecord>& journal = Journal();
            for (auto it = journal.rbegin(); !key.empty() && it != journal.rend(); ++it) {
                if (it->radioKey != key || it->backup.empty() || it->radioBefore != "working")
                    continue;
                auto bytes = ReadWholeFile(it->backup, kReadSize);
                if (bytes && PrepareBurnImage(std::move(*bytes))) {
                    m_report.restoreFile = it->backup;
                    break;
                }
            }
        }
    }
    if (m_options.journal.empty()) return;
    JournalRecord record;
    record.time = JournalTimeText(BackupClock::now());
    record.action = WriteActionName(m_options.action);
    record.radio = radio;
    record.radioKey = key;
    record.port = m_report.port;
    record.packageDigest = Sha256Hex(m_image);
    record.packageSize = m_image.size();
    if (const Outcome<PackageTables> tables = ParseVoicePackage(m_image))
        for (const PackageLanguageEntry& language : tables->languages)
            record.languages.push_back(language.id);
    record.backup = m_report.backupFile;
    record.radioBefore = !m_answered ? "unknown" : wasWorking ? "working" : "incomplete";
    record.outcome = OutcomeText(m_report, m_options.verify);
    record.radioAfter = RadioStateName(m_report.radio);
    m_report.journalProblem = AppendJournalRecord(m_options.journal, record);
}

// The end of every transfer: the connection ended and closed, the report
// complete (a write's journal record kept), then the last message. A cancel
// is used up here.
void TransferEngine::Finish(TransferEnd end) {
    m_report.end = end;
    m_report.radio = StateAfter(end);
    // A write's record is kept whatever the write came to; a record that
    // cannot be kept is said with the ending, it does not change it.
    if (m_kind == TransferKind::kWrite) {
        try {
            KeepRecord();
        } catch (...) {
            m_report.journalProblem = Problem::Text(
                kTextJournalNotWritten, m_options.journal.string(), CurrentExceptionText());
        }
    }
    // Ending the connection changes nothing of what the transfer did; when
    // it throws, the report keeps connectionEnded false and the port closes.
    try {
        if (m_pLink) CloseLink(end == TransferEnd::kDone ? kEndAfterSuccess : kEndAfterFailure);
    } catch (...) {
        m_pLink.reset();
    }
    m_pActivePort.reset();
    if (m_kind == TransferKind::kWrite || end != TransferEnd::kDone) {
        m_image.clear();
        m_image.shrink_to_fit();
    }
    m_before.clear();
    m_before.shrink_to_fit();
    m_cancel = false;
    const auto [message, wParam] = FinalMessage(m_kind, end, m_transferLen);
    Post(message, wParam);
}

void TransferEngine::Post(int message, int wParam) {
    if (IsFinalMessage(message)) m_running = false;
    if (m_callback) m_callback(message, wParam);
}

void TransferEngine::JoinWorker() {
    if (m_worker.joinable() && m_worker.get_id() != std::this_thread::get_id()) m_worker.join();
}

const TransferReport& TransferEngine::LastReport() {
    JoinWorker();
    return m_report;
}

std::vector<std::uint8_t> TransferEngine::TakeImage() {
    JoinWorker();
    return std::move(m_image);
}

}  // namespace parlo::radio
