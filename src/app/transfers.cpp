// SPDX-License-Identifier: GPL-3.0-or-later
// Read, Write and Burn .Bin File. The whole transfer, model check and
// connection included, runs on the engine's worker thread, which reports
// through queued calls of OnTransferMessage on the window's thread; nothing
// here waits on the port. While a transfer (or the Convert that Write runs
// first) is under way, everything that could change the project, the image
// or the link is disabled, and the window cannot be closed. What the end of
// a transfer means for the user comes from the radio layer.

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QPushButton>

#include "app/parlo_dlg.h"
#include "app/radio_bar.h"
#include "app/window_text.h"
#include "i18n/text_numbers.h"
#include "i18n/xstring_file.h"
#include "radio/backup_store.h"
#include "radio/burn_check.h"
#include "radio/transfer_engine.h"

namespace parlo {
namespace {

// Controls that change the project, the image or the link.
constexpr int kTransferControls[] = {IDC_WRITE,    IDC_CONVERT,     IDC_READ,
                                     IDC_EXIT,     IDC_BROWSE,      IDC_ADD_FILES,
                                     IDC_ADD_LANG, IDC_REMOVE_LANG, IDC_PORT};
constexpr int kTransferCommands[] = {ID_FILE_NEW,        ID_FILE_IMPORT,     ID_FILE_CLOSE,
                                     ID_OPERATE_BURN,    IDR_MENU_RECENT,    IDR_MENU_LANGUAGE,
                                     ID_OPERATE_PREPARE, ID_OPERATE_RESTORE, ID_EDIT_UNDO,
                                     ID_EDIT_REDO,       ID_OPERATE_SAY,     ID_OPERATE_STATION};
// Controls that start a transfer; with no radio listed they wait for one.
constexpr int kRadioControls[] = {IDC_READ, IDC_WRITE};
constexpr int kRadioCommands[] = {ID_OPERATE_BURN, ID_OPERATE_RESTORE};

}  // namespace

void CParloDlg::OnDeviceChange() {
    ScanPorts();
}

void CParloDlg::ScanPorts() {
    m_radioBar->ShowPorts(m_engine->ScanPorts());
    UpdateRadioControls();
}

radio::PortEntry CParloDlg::SelectedPort() {
    m_engine->ExpectDevice(m_radioBar->ChosenDevice());
    return m_radioBar->SelectedPort();
}

bool CParloDlg::PortListed() const {
    return m_radioBar->PortListed();
}

bool CParloDlg::TransferRunning() const {
    return m_bTransferRunning;
}

bool CParloDlg::Busy() const {
    return m_bTransferRunning || m_job.Running();
}

// Disabled while the window works; enabled again, the window is clean: no
// "still running" notice stays open, and without a radio Read, Write and
// Burn stay disabled.
void CParloDlg::EnableTransferControls(bool enable) {
    for (int id : kTransferControls) {
        // A control the language file disables stays disabled.
        if (QWidget* w = GetDlgItem(id)) w->setEnabled(enable && GetDisableFlag(id) == 0);
    }
    for (int id : kTransferCommands) {
        if (QAction* a = m_menuBar->findChild<QAction*>(QString::number(id))) a->setEnabled(enable);
    }
    SyncButtonCommands();
    if (m_bBusyCursor == enable) {
        if (enable) {
            QApplication::restoreOverrideCursor();
        } else {
            QApplication::setOverrideCursor(Qt::BusyCursor);
        }
        m_bBusyCursor = !enable;
    }
    if (enable) {
        m_prompts->CloseNotice();
        UpdateAddLanguage();
        UpdateRadioControls();
        UpdateUndoActions();
    }
}

void CParloDlg::UpdateRadioControls() {
    const bool enable = !Busy() && PortListed();
    for (int id : kRadioControls) {
        if (QWidget* w = GetDlgItem(id)) w->setEnabled(enable && GetDisableFlag(id) == 0);
    }
    for (int id : kRadioCommands) {
        if (QAction* a = m_menuBar->findChild<QAction*>(QString::number(id))) a->setEnabled(enable);
    }
    SyncButtonCommands();
}

// The progress of the whole transfer is worked out on the worker, in the
// order of its messages, and travels with each message.
radio::TransferEngine::MessageCallback CParloDlg::TransferCallback() {
    auto tracker = std::make_shared<radio::TransferProgress>(
        [engine = m_engine.get()] { return engine->Plan(); });
    return [this, tracker](int message, int wParam) {
        const std::optional<radio::ProgressStep> step = tracker->OnMessage(message, wParam);
        QMetaObject::invokeMethod(
            this, [this, message, step] { OnTransferMessage(message, step); },
            Qt::QueuedConnection);
    };
}

// Until the first phase reports, the radio is being connected to and checked.
void CParloDlg::BeginTransfer() {
    m_bTransferRunning = true;
    m_radioBar->StartProgress(m_engine->ProgressMaximum(), LangText(kTextPhaseConnect));
    EnableTransferControls(false);
}

// The project stays as it is until the whole image has been read; only the
// read-back replaces it.
void CParloDlg::OnRead() {
    if (Busy() || !MaybeSave()) return;
    StartFlashRead();
}

void CParloDlg::StartFlashRead() {
    const radio::StartResult result = m_engine->StartRead(SelectedPort(), TransferCallback());
    if (result != radio::StartResult::kStarted) return ShowProblem(radio::DescribeStart(result));
    BeginTransfer();
}

// Convert runs first (in the background); WriteConverted goes on from there.
void CParloDlg::OnWrite() {
    if (Busy()) return;
    if (Project().m_nLangCount == 0) return Message(kTextNoLanguages, MessageIcon::Error);
    m_bImageReady = 0;
    m_bConvertToFile = 0;
    m_bConvertOk = false;
    OnConvert();
}

// The rest of Write once its Convert has ended, whatever its outcome.
void CParloDlg::WriteConverted() {
    if (m_bImageReady != 0 && m_bConvertOk) {
        StartFlashWrite();
    } else {
        HideProgress();
    }
    m_bConvertToFile = 1;
}

// The file is checked whole before anything is sent: a file that is no
// package, or whose package is cut short or damaged, leaves the radio alone.
void CParloDlg::OnBurnBinFile() {
    if (Busy()) return;
    const QString chosen = m_prompts->ChooseOpenFile(this, CaptionText(kCaptionBurnFilter), {});
    if (chosen.isEmpty()) return;
    Outcome<std::vector<std::uint8_t>> image = radio::LoadBurnFile(chosen.toStdString());
    if (!image) return ShowProblem(image.problem());
    m_pImage = std::move(*image);
    StartFlashWrite(radio::WriteAction::kBurn);
}

// Every write keeps a backup of what the radio held and changes only the
// blocks that must change.
void CParloDlg::StartFlashWrite(radio::WriteAction action) {
    const radio::StartResult result =
        m_engine->StartWrite(SelectedPort(), std::move(m_pImage), TransferCallback(),
                             radio::TransferEngine::Threading::kWorkerThread,
                             {.verify = true,
                              .full = false,
                              .backupDir = radio::DefaultBackupDir(),
                              .journal = radio::DefaultJournalFile(),
                              .action = action});
    m_pImage.clear();
    m_bConvertToFile = 1;
    if (result != radio::StartResult::kStarted) {
        HideProgress();
        return ShowProblem(radio::DescribeStart(result));
    }
    BeginTransfer();
}

void CParloDlg::OnTransferMessage(int message, std::optional<radio::ProgressStep> step) {
    if (step) ShowTransferProgress(*step);
    if (radio::IsFinalMessage(message)) EndTransfer(message);
}

// One bar for the whole transfer, named by the phase under way; it is full
// only once the transfer has succeeded.
void CParloDlg::ShowTransferProgress(const radio::ProgressStep& step) {
    m_radioBar->ShowPhase(LangText(radio::PhaseText(step.phase)), step.maximum, step.position);
}

// The engine has ended the connection already: the window is made clean
// first, then the outcome told, and after a read the read-back runs.
void CParloDlg::EndTransfer(int message) {
    const radio::TransferReport report = m_engine->LastReport();
    m_bTransferRunning = false;
    HideProgress();
    EnableTransferControls(true);
    ShowProblem(radio::DescribeTransfer(report));
    if (message == radio::kMsgReadDone) ExtractFlashImage(m_engine->TakeImage());
}

// Closing waits for no one: while the window works it is refused, with a
// notice that goes away by itself when the work has ended.
void CParloDlg::done(int result) {
    if (Busy()) {
        const int text = TransferRunning() ? kTextTransferRunning : kTextStillWorking;
        m_prompts->ShowNotice(this, LangText(text), MessageIcon::Warning);
        return;
    }
    if (!MaybeSave()) return;
    m_settings.SetWindowGeometry(saveGeometry());
    QDialog::done(result);
}

}  // namespace parlo
