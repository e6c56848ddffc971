// SPDX-License-Identifier: GPL-3.0-or-later
// Convert, Export File, Import File and the read-back of Read: the window
// asks for the file, runs the core and shows the outcome. Every file is
// written atomically; a success text follows only a completed write.

#include <QLineEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTabBar>

#include "app/language_list.h"
#include "app/parlo_dlg.h"
#include "app/prompt_grid.h"
#include "audio/convert.h"
#include "audio/read_back.h"
#include "base/file_io.h"
#include "i18n/text_numbers.h"
#include "i18n/xstring_file.h"
#include "project/config_file.h"

namespace parlo {
namespace {

constexpr const char* kPackageFilter = "AuidoPackage(*.bin)|*.bin||";
constexpr const char* kConfigFilter = "Config File(*.ipc)|*.ipc||";
constexpr const char* kFlashFilter = "Flash File(*.bin)|*.bin||";

std::string LookUp(int number) {
    return GetLangString(number);
}

}  // namespace

void CParloDlg::ShowProblem(const Problem& problem) {
    Message(DescribeProblem(problem, &LookUp),
            problem.errorIcon ? MessageIcon::Error : MessageIcon::None);
}

// Writes a user's file atomically; a failure is reported with the path.
bool CParloDlg::SaveUserFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::string reason;
    if (WriteFileAtomically(path, bytes, &reason)) return true;
    ShowProblem(Problem::Text(kTextWriteFailed, path, reason));
    return false;
}

void CParloDlg::HideProgress() {
    m_progress->setValue(0);
    m_progress->hide();
}

// The package of the project, built on a thread of its own while the bar
// moves: saved where the user says, or kept in memory for Write
// (m_bConvertToFile 0), without any dialog or message then.
void CParloDlg::OnConvert() {
    if (Busy()) return;
    m_progress->show();
    m_bConvertOk = false;
    if (Project().m_nLangCount == 0) {
        Message(kTextNoLanguages, MessageIcon::Error);
        if (m_bConvertToFile != 0) HideProgress();
        return;
    }
    m_progress->setRange(0, kPromptCount * Project().m_nLangCount);
    m_progress->setValue(0);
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
            this, [this, position] { m_progress->setValue(position); }, Qt::QueuedConnection);
    };
}

void CParloDlg::SavePackage(std::span<const std::uint8_t> image) {
    const QString chosen =
        m_prompts->ChooseSaveFile(this, QString::fromLatin1(kPackageFilter), "bin", {});
    if (chosen.isEmpty()) return Message(kTextPackageNotSaved, MessageIcon::None);
    if (SaveUserFile(chosen.toStdString(), image)) Message(kTextPackageSaved, MessageIcon::None);
}

void CParloDlg::ExportConfigFile() {
    const QString chosen =
        m_prompts->ChooseSaveFile(this, QString::fromLatin1(kConfigFilter), "ipc", {});
    if (chosen.isEmpty()) return;
    m_strLastDir = chosen.toStdString();
    const ConfigFile contents{Project(), kDataStructureVersion,
                              m_editPackVer->text().toStdString()};
    if (std::optional<Problem> problem = SaveConfigFile(m_strLastDir, contents))
        ShowProblem(*problem);
}

// The file is read before anything is dropped: a file that cannot be read
// or is no project file leaves the current project as it was.
void CParloDlg::ImportConfigFile() {
    if (Busy()) return;
    const QString chosen = m_prompts->ChooseOpenFile(this, QString::fromLatin1(kConfigFilter),
                                                     QString::fromStdString(m_strLastDir));
    if (chosen.isEmpty()) return;
    const std::string path = chosen.toStdString();
    m_strLastDir = FolderOfFile(path);
    m_strPackageDir = m_strLastDir;
    Outcome<LoadedConfigFile> loaded = LoadConfigFile(path);
    if (!loaded) return ShowProblem(loaded.problem());
    NewProject();
    m_strLastDir = FolderOfFile(path);
    m_tabLang->show();
    m_editPackVer->setText(QString::fromStdString(loaded->contents.packVersion));
    for (const Problem& problem : loaded->promptProblems) ShowProblem(problem);
    ShowLoadedProject(loaded->contents.project);
    m_progress->setValue(0);
}

// Lists, tabs and grid for a project just loaded: the last language is
// current and its prompts are shown.
void CParloDlg::ShowLoadedProject(const VoiceProject& project) {
    m_editor.LoadProject(project);
    ShowLists();
    const QSignalBlocker quiet(m_tabLang);
    while (m_tabLang->count() > 0) m_tabLang->removeTab(0);
    for (const std::string& name : project.m_arrProjectLangs)
        m_tabLang->addTab(QString::fromStdString(name));
    m_tabLang->setCurrentIndex(m_tabLang->count() - 1);
    m_grid->ClearPrompts();
    if (project.m_nLangCount > 0) ShowLanguagePrompts(project.m_arrProjectLangs.back());
}

// After a complete read: the image saved where the user says, its prompts
// written under "Resource" beside it, and only then the project replaced by
// them. Cancelling, or a failure on the way, keeps the project.
void CParloDlg::ExtractFlashImage(std::vector<std::uint8_t> image) {
    const QString chosen =
        m_prompts->ChooseSaveFile(this, QString::fromLatin1(kFlashFilter), "bin", {});
    if (!chosen.isEmpty() && SaveUserFile(chosen.toStdString(), image)) {
        const std::filesystem::path folder =
            std::filesystem::path(chosen.toStdString()).parent_path();
        m_strLastDir = FolderOfFile(chosen.toStdString());
        m_strPackageDir = (folder / kResourceFolder).string();
        Outcome<ReadBackResult> readBack = parlo::ExtractFlashImage(image, folder, m_maps, &LookUp);
        if (readBack) {
            NewProject();
            m_strLastDir = FolderOfFile(chosen.toStdString());
            m_editPackVer->setText(QString::fromStdString(readBack->packVersion));
            ShowLoadedProject(readBack->project);
        } else {
            ShowProblem(readBack.problem());
        }
    }
    m_tabLang->show();
    HideProgress();
}

}  // namespace parlo
