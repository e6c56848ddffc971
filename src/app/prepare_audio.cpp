// SPDX-License-Identifier: GPL-3.0-or-later
// Prepare Audio Files: the window's way to turn audio a user already has into
// prompt files of 8000 Hz, 16-bit, mono. It asks for the files, the folder
// and whether to normalise, lets the core do the work on a thread of its own
// and tells the outcome in one message. Nothing is written unless every file
// decodes.

#include <filesystem>
#include <vector>

#include "app/parlo_dlg.h"
#include "app/radio_bar.h"
#include "app/window_text.h"
#include "audio/prepare.h"
#include "i18n/text_numbers.h"
#include "i18n/xstring_file.h"
#include "project/output_problem.h"

namespace parlo {
namespace {

// Every problem on a line of its own; the run's own problem only when no
// file carries it already.
std::string ProblemLines(const PrepareReport& report) {
    std::vector<std::string> lines;
    for (const PreparedFile& f : report.files) {
        if (f.problem) lines.push_back(DescribeProblem(*f.problem, &LookUp));
    }
    if (lines.empty() && report.problem) lines.push_back(DescribeProblem(*report.problem, &LookUp));
    for (const Problem& left : LeftBehindProblems(report.leftBehind))
        lines.push_back(DescribeProblem(left, &LookUp));
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

}  // namespace

void CParloDlg::OnPrepareAudioFiles() {
    if (Busy()) return;
    const QStringList chosen = m_prompts->ChooseOpenFiles(this, CaptionText(kCaptionPrepareFilter),
                                                          QString::fromStdString(m_strLastDir));
    if (chosen.isEmpty()) return;
    const QString folder = m_prompts->ChooseFolder(this, CaptionText(kCaptionPrepareFolder));
    if (folder.isEmpty()) return;
    PrepareOptions options;
    options.normalize = m_prompts->AskYesNo(this, LangText(kTextAskNormalize));

    std::vector<std::filesystem::path> inputs;
    for (const QString& file : chosen) inputs.emplace_back(file.toStdString());
    PrepareFilesInto(inputs, folder.toStdString(), options);
}

// Files of the folder that hold other audio are replaced only when the user
// says so; then the whole run is done again, replacing them.
void CParloDlg::PrepareFilesInto(const std::vector<std::filesystem::path>& inputs,
                                 const std::string& out, const PrepareOptions& options) {
    m_radioBar->StartProgress(static_cast<int>(inputs.size()));
    EnableTransferControls(false);
    // Decoding and resampling run on a thread of their own; the bar moves.
    m_job.Start<PrepareReport>(
        this,
        [inputs, out, options, progress = QueuedProgress()] {
            return PrepareAudioFiles(
                inputs, out, options,
                [progress](std::size_t done, std::size_t) { progress(static_cast<int>(done)); });
        },
        [this, inputs, out, options](PrepareReport report) {
            EnableTransferControls(true);
            HideProgress();
            if (!report.ok() && !report.inTheWay.empty()) {
                if (!AskReplaceFiles(out, report.inTheWay))
                    return Message(kTextNothingWritten, MessageIcon::None);
                PrepareOptions replacing = options;
                replacing.replace = true;
                return PrepareFilesInto(inputs, out, replacing);
            }
            ShowPrepareReport(report, out);
        });
}

// Which files of `folder` hold other audio, and whether to replace them.
bool CParloDlg::AskReplaceFiles(const std::string& folder,
                                const std::vector<std::filesystem::path>& files) {
    std::string shown = folder;
    while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
    std::string question = DescribeProblem(Problem::Text(kTextFilesInTheWay, shown), &LookUp);
    for (const std::filesystem::path& file : files) question += "\n  " + file.filename().string();
    question += "\n" + GetLangString(kTextAskReplace);
    return m_prompts->AskYesNo(this, QString::fromStdString(question));
}

// Success names every file made; rows showing a file that was replaced
// show what it holds now.
void CParloDlg::ShowPrepareReport(const PrepareReport& report, const std::string& folder) {
    if (!report.ok()) return Message(ProblemLines(report), MessageIcon::Error);
    std::vector<std::string> made;
    std::string text = folder + GetLangString(kTextPrepared);
    for (const PreparedFile& f : report.files) {
        made.push_back(f.output.string());
        text += "\n" + (f.input.empty() ? std::string() : f.input.filename().string() + " -> ") +
                f.output.filename().string();
    }
    RefreshPromptFiles(made);
    Message(text, MessageIcon::None);
}

}  // namespace parlo
