// SPDX-License-Identifier: GPL-3.0-or-later
// Convert and the read-back of Read: the window asks for the file, runs the
// core and shows the outcome. Every file is written atomically; a success
// text follows only a completed write. (Export and Import are the project
// document's: project_document.cpp.)

#include <QDate>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabBar>
#include <QUndoStack>

#include "app/language_list.h"
#include "app/parlo_dlg.h"
#include "app/prompt_editor.h"
#include "app/prompt_grid.h"
#include "app/radio_bar.h"
#include "app/window_text.h"
#include "audio/convert.h"
#include "audio/read_back.h"
#include "base/file_io.h"
#include "base/text_format.h"
#include "i18n/text_numbers.h"
#include "i18n/xstring_file.h"
#include "project/config_file.h"
#include "project/output_problem.h"
#include "project/prompt_files.h"

namespace parlo {
namespace {

// `name` in the folder last used for that kind of file.
QString SuggestedPath(const UserSettings& settings, FileKind kind, const QString& name) {
    const QString folder = settings.LastFolder(kind);
    return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
}

}  // namespace

void CParloDlg::ShowProblem(const Problem& problem) {
    Message(DescribeProblem(problem, &LookUp),
            problem.errorIcon ? MessageIcon::Error : MessageIcon::None);
}

// The save dialog, again after a message for as long as the user picks one
// of `inputs` (a file that writing would destroy); empty when cancelled.
QString CParloDlg::ChooseOutputFile(const QString& filter, const char* suffix, const QString& start,
                                    const std::vector<std::filesystem::path>& inputs) {
    for (;;) {
        const QString chosen = m_prompts->ChooseSaveFile(this, filter, suffix, start);
        if (chosen.isEmpty() || !FindSameFile(chosen.toStdString(), inputs)) return chosen;
        ShowProblem(Problem::Text(kTextOutputIsInput, chosen.toStdString()));
    }
}

// Writes a user's file atomically; a failure is reported with the path.
bool CParloDlg::SaveUserFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::optional<Problem> failed = WriteFileAtomically(path, bytes);
    if (!failed) return true;
    ShowProblem(Problem::Text(kTextWriteFailed, path, failed->detail));
    return false;
}

void CParloDlg::HideProgress() {
    m_radioBar->HideProgress();
}

// The package of the project, built on a thread of its own while the bar
// moves: saved where the user says, or kept in memory for Write
// (m_bConvertToFile 0), without any dialog or message then.
void CParloDlg::OnConvert() {
    if (Busy()) return;
    m_bConvertOk = false;
    if (Project().m_nLangCount == 0) {
        Message(kTextNoLanguages, MessageIcon::Error);
        if (m_bConvertToFile != 0) HideProgress();
        return;
    }
    m_radioBar->StartProgress(kPromptCount * Project().m_nLangCount);
    EnableTransferControls(false);
    m_job.Start<Outcome<std::vector<std::uint8_t>>>(
        this,
        [project = Project(), maps = m_maps, packVersion = m_editPackVer->text().toStdString(),
         progress = QueuedProgress()] {
            return ConvertProject({project, maps, kDataStructureVersion, packVersion,
                                   [progress](int done, int) { progress(done); }});
        },
        [this](Outcome<std::vector<std::uint8_t>> image) { OnConvertDone(std::move(image)); });
}

void CParloDlg::OnConvertDone(Outcome<std::vector<std::uint8_t>> image) {
    EnableTransferControls(true);
    // The bar has done its work before the save dialog or a message opens;
    // only a Write that goes on keeps it.
    if (m_bConvertToFile != 0 || !image) HideProgress();
    if (!image) {
        ShowProblem(image.problem());
    } else if (m_bConvertToFile == 0) {
        m_pImage = std::move(*image);
        m_bImageReady = 1;
    } else {
        SavePackage(*image);
    }
    m_bConvertOk = static_cast<bool>(image);
    if (m_bConvertToFile == 0) return WriteConverted();
    HideProgress();
}

// Progress of a background job: each position reaches the bar through a
// queued call on the window's thread.
std::function<void(int)> CParloDlg::QueuedProgress() {
    return [this](int position) {
        QMetaObject::invokeMethod(
            this, [this, position] { m_radioBar->SetProgress(position); }, Qt::QueuedConnection);
    };
}

// Offered as the project's name with ".bin" in the folder of the last package.
void CParloDlg::SavePackage(std::span<const std::uint8_t> image) {
    const QString name = QFileInfo(QString::fromStdString(DocumentName())).completeBaseName();
    const QString chosen = ChooseOutputFile(
        CaptionText(kCaptionPackageFilter), "bin",
        SuggestedPath(m_settings, FileKind::Packages, name + QStringLiteral(".bin")),
        AssignedPromptFiles(Project()));
    if (chosen.isEmpty()) return Message(kTextPackageNotSaved, MessageIcon::None);
    m_settings.SetLastFolder(FileKind::Packages, QFileInfo(chosen).absolutePath());
    if (SaveUserFile(chosen.toStdString(), image)) Message(kTextPackageSaved, MessageIcon::None);
}

// Lists, tabs and grid for a project just loaded: the last language is
// current and its prompts are shown.
void CParloDlg::ShowLoadedProject(const VoiceProject& project) {
    m_editor.LoadProject(project);
    ShowEditor();
}

// After a complete read: the image saved where the user says, its prompts
// written under "Resource" beside it, and only then the project replaced by
// them. Cancelling, or a failure on the way, keeps the project. The project
// read belongs to no project file yet: closing asks to save it.
void CParloDlg::ExtractFlashImage(std::vector<std::uint8_t> image) {
    const QString suggested = QStringLiteral("radio-%1.bin")
                                  .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    const QString chosen =
        ChooseOutputFile(CaptionText(kCaptionFlashFilter), "bin",
                         SuggestedPath(m_settings, FileKind::FlashImages, suggested),
                         AssignedPromptFiles(Project()));
    if (!chosen.isEmpty() && SaveUserFile(chosen.toStdString(), image)) {
        m_settings.SetLastFolder(FileKind::FlashImages, QFileInfo(chosen).absolutePath());
        const std::filesystem::path folder =
            std::filesystem::path(chosen.toStdString()).parent_path();
        m_strLastDir = FolderOfFile(chosen.toStdString());
        m_strPackageDir = (folder / kResourceFolder).string();
        Outcome<ExtractionPlan> plan = PlanFlashImageExtraction(image, folder, m_maps, &LookUp);
        if (!plan) {
            Problem problem = plan.problem();
            if (problem.subject.empty()) problem.subject = chosen.toStdString();
            ShowProblem(problem);
        } else if (WriteReadBackFiles(plan->files, chosen.toStdString())) {
            const ReadBackResult& readBack = plan->result;
            NewProject();
            m_strLastDir = FolderOfFile(chosen.toStdString());
            SetPackVersion(readBack.packVersion);
            // What the radio calls a language the table does not hold goes back with it.
            for (const auto& [id, nativeName] : readBack.nativeNames)
                m_maps.RememberNativeName(id, nativeName);
            ShowLoadedProject(readBack.project);
            m_undo->clear();
            BeginDocument({}, readBack.project.m_nLangCount > 0);
            // What the image held that did not become the project, in one message.
            std::vector<Problem> notTaken;
            if (readBack.languagesCut)
                notTaken.push_back(Problem::Text(kTextLanguagesCut, chosen.toStdString()));
            for (const std::string& repeated : readBack.repeatedLanguages) {
                notTaken.push_back(
                    Problem::Text(kTextLanguageRepeated, chosen.toStdString(), repeated));
            }
            std::string text;
            for (const Problem& problem : notTaken)
                text += (text.empty() ? "" : "\n") + DescribeProblem(problem, &LookUp);
            if (!text.empty()) Message(text, MessageIcon::None);
        }
    }
    m_promptEditor->ShowTabBar();
    HideProgress();
}

// The read-back's prompt files: prompt files that already differ are
// replaced only when the user says so; a failure is told with whatever it
// left behind.
bool CParloDlg::WriteReadBackFiles(OutputBatch& files, const std::string& imageFile) {
    files.Protect(imageFile);
    const OutputBatch::Result survey = files.Survey();
    const bool inTheWay = survey.failure == OutputBatch::Failure::kInTheWay;
    if (!survey.ok() && !inTheWay) {
        ShowProblem(OutputBatchProblem(survey));
        return false;
    }
    if (inTheWay) {
        const std::string question =
            FormatText(GetLangString(kTextAskReplacePrompts), files.Root().string());
        if (!m_prompts->AskYesNo(this, QString::fromStdString(question))) return false;
    }
    const OutputBatch::Result written = files.Commit(inTheWay);
    if (written.ok()) return true;
    std::string text = DescribeProblem(OutputBatchProblem(written), &LookUp);
    for (const Problem& left : LeftBehindProblems(written.leftBehind))
        text += "\n" + DescribeProblem(left, &LookUp);
    Message(text, MessageIcon::Error);
    return false;
}

}  // namespace parlo
