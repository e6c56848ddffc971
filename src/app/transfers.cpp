// SPDX-License-Identifier: GPL-3.0-or-later
// Read, Write and Burn .Bin File: the flash traffic runs on the engine's
// worker thread, which reports through queued calls of OnTransferMessage on
// the window's thread. While a transfer runs, everything that could change
// the project, the image or the link is disabled, and the window cannot be
// closed.

#include <QAction>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>

#include "app/parlo_dlg.h"
#include "app/wait_cursor.h"
#include "audio/voice_package.h"
#include "base/file_io.h"
#include "i18n/text_numbers.h"
#include "i18n/xstring_file.h"
#include "radio/burn_check.h"
#include "radio/transfer_engine.h"

namespace parlo {
namespace {

// Controls that change the project, the image or the link.
constexpr int kTransferControls[] = {IDC_WRITE,    IDC_CONVERT,     IDC_READ,
                                     IDC_EXIT,     IDC_BROWSE,      IDC_ADD_FILES,
                                     IDC_ADD_LANG, IDC_REMOVE_LANG, IDC_PORT};
constexpr int kTransferCommands[] = {ID_FILE_NEW, ID_FILE_IMPORT, ID_FILE_CLOSE, ID_OPERATE_BURN,
                                     ID_OPERATE_PREPARE};

}  // namespace

bool CParloDlg::TransferRunning() const {
    return m_bTransferRunning;
}

void CParloDlg::EnableTransferControls(bool enable) {
    m_bTransferRunning = !enable;
    for (int id : kTransferControls) {
        // A control the language file disables stays disabled.
        if (QWidget* w = GetDlgItem(id)) w->setEnabled(enable && GetDisableFlag(id) == 0);
    }
    for (int id : kTransferCommands) {
        if (QAction* a = m_menuBar->findChild<QAction*>(QString::number(id))) a->setEnabled(enable);
    }
}

radio::TransferEngine::MessageCallback CParloDlg::TransferCallback() {
    return [this](int message, int wParam) {
        QMetaObject::invokeMethod(
            this, [this, message, wParam] { OnTransferMessage(message, wParam); },
            Qt::QueuedConnection);
    };
}

// The messages of a start that did not lead to a transfer. A radio that
// did not answer its information request ends without a message.
bool CParloDlg::ReportStart(radio::StartResult result) {
    switch (result) {
        case radio::StartResult::kStarted:
            return true;
        case radio::StartResult::kRefused:
            Message(kTextModelRefused, MessageIcon::None);
            break;
        case radio::StartResult::kNoConnection:
            Message(kTextNoConnection, MessageIcon::None);
            break;
        case radio::StartResult::kNoRadioInfo:
            break;
        case radio::StartResult::kBadImage:
            Message(kTextNotPackage, MessageIcon::Error);
            break;
        case radio::StartResult::kBusy:
            Message(kTextTransferRunning, MessageIcon::None);
            break;
    }
    m_progress->setValue(0);
    m_progress->hide();
    return false;
}

void CParloDlg::BeginTransfer() {
    m_progress->setRange(0, m_engine->ProgressMaximum());
    m_progress->setValue(0);
    m_progress->show();
    EnableTransferControls(false);
}

// The project stays as it is until the whole image has been read; only the
// read-back replaces it.
void CParloDlg::OnRead() {
    if (TransferRunning()) return;
    StartFlashRead();
}

void CParloDlg::StartFlashRead() {
    m_progress->show();
    radio::StartResult result;
    {
        WaitCursor wait;
        result = m_engine->StartRead(SelectedPort(), TransferCallback());
    }
    if (ReportStart(result)) BeginTransfer();
}

void CParloDlg::OnWrite() {
    if (TransferRunning()) return;
    radio::ModelCheck check;
    {
        WaitCursor wait;
        check = m_engine->CheckRadioModel(SelectedPort());
    }
    if (check.result == radio::ModelCheckResult::kRefused)
        return Message(kTextModelRefused, MessageIcon::None);
    if (check.result == radio::ModelCheckResult::kNoConnection) {
        return Message(kTextNoConnection, MessageIcon::None);
    }
    if (Project().m_nLangCount == 0) return Message(kTextNoLanguages, MessageIcon::Error);
    m_bImageReady = 0;
    m_bConvertToFile = 0;
    m_bConvertOk = false;
    OnConvert();
    if (m_bImageReady != 0 && m_bConvertOk) {
        StartFlashWrite();
    } else {
        m_progress->setValue(0);
        m_progress->hide();
    }
    m_bConvertToFile = 1;
}

void CParloDlg::OnBurnBinFile() {
    if (TransferRunning()) return;
    const QString chosen = m_prompts->ChooseOpenFile(
        this, QString::fromStdString(GetLangString(kCaptionBurnFilter, true)), {});
    if (chosen.isEmpty()) return;
    Outcome<std::vector<std::uint8_t>> image = radio::LoadBurnFile(chosen.toStdString());
    if (!image) return ShowProblem(image.problem());
    m_pImage = std::move(*image);
    StartFlashWrite();
}

void CParloDlg::StartFlashWrite() {
    m_progress->show();
    radio::StartResult result;
    {
        WaitCursor wait;
        result = m_engine->StartWrite(SelectedPort(), std::move(m_pImage), TransferCallback());
    }
    m_pImage.clear();
    m_bConvertToFile = 1;
    if (ReportStart(result)) BeginTransfer();
}

// Progress, and at the last message: the connection ended, the controls
// back, the result told, and after a read the read-back.
void CParloDlg::OnTransferMessage(int message, int wParam) {
    if (!radio::IsFinalMessage(message)) {
        m_progress->setValue(wParam);
        return;
    }
    const bool success = radio::IsSuccessMessage(message);
    m_engine->EndConnection(success ? radio::kEndAfterSuccess : radio::kEndAfterFailure);
    m_engine->ClosePort();
    EnableTransferControls(true);
    switch (message) {
        case radio::kMsgReadDone:
            Message(kTextReadDone, MessageIcon::None);
            ExtractFlashImage(m_engine->TakeImage());
            break;
        case radio::kMsgWriteDone:
            m_progress->setValue(0);
            m_progress->hide();
            Message(kTextWriteDone, MessageIcon::None);
            break;
        case radio::kMsgReadFailed:
            Message(kTextDataNotRead, MessageIcon::None);
            break;
        default:
            Message(kTextFlashWriteFailed, MessageIcon::None);
            break;
    }
}

// Closing waits for no one: while a transfer runs it is refused.
void CParloDlg::done(int result) {
    if (TransferRunning()) return Message(kTextTransferRunning, MessageIcon::Warning);
    QDialog::done(result);
}

}  // namespace parlo
