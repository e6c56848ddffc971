// SPDX-License-Identifier: GPL-3.0-or-later
// Prepare Audio Files: the window's way to turn audio a user already has into
// prompt files of 8000 Hz, 16-bit, mono. It asks for the files, the folder
// and whether to normalise, lets the core do the work and tells the outcome
// in one message. Nothing is written unless every file decodes.

#include <QProgressBar>
#include <filesystem>
#include <vector>

#include "app/parlo_dlg.h"
#include "app/wait_cursor.h"
#include "audio/prepare.h"
#include "i18n/text_numbers.h"
#include "i18n/xstring_file.h"

namespace parlo {
namespace {

std::string LookUp(int number) {
    return GetLangString(number);
}

QString CaptionText(int number) {
    return QString::fromStdString(GetLangString(number, true));
}

// Every problem on a line of its own; the run's own problem only when no
// file carries it already.
std::string ProblemLines(const PrepareReport& report) {
    std::vector<std::string> lines;
    for (const PreparedFile& f : report.files) {
        if (f.problem) lines.push_back(DescribeProblem(*f.problem, &LookUp));
    }
    if (lines.empty() && report.problem) lines.push_back(DescribeProblem(*report.problem, &LookUp));
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

}  // namespace

void CParloDlg::OnPrepareAudioFiles() {
    if (TransferRunning()) return;
    const QStringList chosen = m_prompts->ChooseOpenFiles(this, CaptionText(kCaptionPrepareFilter),
                                                          QString::fromStdString(m_strLastDir));
    if (chosen.isEmpty()) return;
    const QString folder = m_prompts->ChooseFolder(this, CaptionText(kCaptionPrepareFolder));
    if (folder.isEmpty()) return;
    PrepareOptions options;
    options.normalize =
        m_prompts->AskYesNo(this, QString::fromStdString(GetLangString(kTextAskNormalize)));

    std::vector<std::filesystem::path> inputs;
    for (const QString& file : chosen) inputs.emplace_back(file.toStdString());
    m_progress->setRange(0, static_cast<int>(inputs.size()));
    m_progress->setValue(0);
    m_progress->show();
    PrepareReport report;
    {
        WaitCursor wait;
        // The work runs on this thread; repainting the bar keeps it moving.
        report = PrepareAudioFiles(inputs, folder.toStdString(), options,
                                   [this](std::size_t done, std::size_t) {
                                       m_progress->setValue(static_cast<int>(done));
                                       m_progress->repaint();
                                   });
    }
    HideProgress();
    ShowPrepareReport(report, folder.toStdString());
}

void CParloDlg::ShowPrepareReport(const PrepareReport& report, const std::string& folder) {
    if (report.ok()) return Message(folder + GetLangString(kTextPrepared), MessageIcon::None);
    Message(ProblemLines(report), MessageIcon::Error);
}

}  // namespace parlo
