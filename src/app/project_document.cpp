// SPDX-License-Identifier: GPL-3.0-or-later
// The project as a document: the file it belongs to, whether it changed
// since it was loaded or saved (the title's mark), the question before
// changes would be dropped, Save and Save As, opening a project file (from
// Import, the recent list, the command line or a drop), Undo and Redo, and
// what may be dropped onto the window.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTabBar>
#include <QUndoStack>

#include "app/parlo_dlg.h"
#include "app/prompt_editor.h"
#include "app/prompt_grid.h"
#include "app/window_text.h"
#include "audio/file_type.h"
#include "base/paths.h"
#include "base/text_format.h"
#include "i18n/text_numbers.h"
#include "i18n/xstring_file.h"
#include "project/config_file.h"
#include "project/prompt_files.h"

namespace parlo {
EditState CParloDlg::CurrentEditState() const {
    return {m_editor, m_strShownPackVersion, m_strProjectFile};
}

// Called after an edit has been made, with the state before it.
void CParloDlg::RecordEdit(const EditState& before, int mergeId) {
    EditState after = CurrentEditState();
    if (after == before) return;
    m_undo->push(new EditCommand(this, before, std::move(after), mergeId));
    UpdateTitle();
}

// Undo and Redo put a whole state back. Names are shown in the language file
// in use, which may have changed since the state was kept.
void CParloDlg::ApplyEditState(const EditState& state) {
    m_editor = state.editor;
    m_editor.RenameLanguages(m_maps);
    m_strProjectFile = state.projectFile;
    SetPackVersion(state.packVersion);
    m_promptEditor->ShowTabBar();
    ShowEditor();
    UpdateTitle();
}

// Typing in the version box is one edit until something else is done.
void CParloDlg::OnPackVersionEdited(const QString& text) {
    EditState before = CurrentEditState();
    m_strShownPackVersion = text.toStdString();
    RecordEdit(before, EditCommand::kVersionEdit);
}

void CParloDlg::SetPackVersion(const std::string& text) {
    m_strShownPackVersion = text;
    if (m_editPackVer->text().toStdString() != text)
        m_editPackVer->setText(QString::fromStdString(text));
}

bool CParloDlg::IsModified() const {
    // An empty project that belongs to no file holds nothing to lose.
    if (m_strProjectFile.empty() && m_editor.m_project.m_nLangCount == 0) return false;
    return m_bUnsavedContent || !m_undo->isClean();
}

std::string CParloDlg::DocumentName() const {
    if (m_strProjectFile.empty()) return GetLangString(kTextUntitled);
    return std::filesystem::path(m_strProjectFile).filename().string();
}

// "<project file>[*] - <title>", with the changed mark shown while the project
// differs from its file.
void CParloDlg::UpdateTitle() {
    std::string title = GetLangString(IDD_MAIN, true);
    if (title.empty()) title = "Parlo";
    setWindowTitle(QString::fromStdString(DocumentName() + "[*] - " + title));
    setWindowModified(IsModified());
    // Every edit, undo and load ends here: the budget follows them.
    UpdateBudget();
}

// Save, Discard or Cancel before anything drops a changed project; false
// when the project must stay (cancelled, or saving failed).
bool CParloDlg::MaybeSave() {
    if (!IsModified()) return true;
    const std::string question = FormatText(GetLangString(kTextAskSaveChanges), DocumentName());
    switch (m_prompts->AskSaveChanges(this, QString::fromStdString(question))) {
        case SaveChoice::Save:
            return SaveProject();
        case SaveChoice::Discard:
            return true;
        case SaveChoice::Cancel:
            break;
    }
    return false;
}

bool CParloDlg::SaveProject() {
    if (m_strProjectFile.empty()) return SaveProjectAs();
    return SaveProjectTo(m_strProjectFile);
}

// Export File: the project saved under a name the user gives; the project
// belongs to that file from then on.
bool CParloDlg::SaveProjectAs() {
    QString start = QString::fromStdString(m_strProjectFile);
    if (start.isEmpty()) {
        const QString folder = m_settings.LastFolder(FileKind::Projects);
        const QString name = QString::fromStdString(DocumentName()) + QStringLiteral(".ipc");
        start = folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
    }
    const QString chosen = ChooseOutputFile(CaptionText(kCaptionProjectFilter), "ipc", start,
                                            AssignedPromptFiles(Project()));
    if (chosen.isEmpty()) return false;
    m_strLastDir = chosen.toStdString();
    return SaveProjectTo(m_strLastDir);
}

// The project written to `path`, which holds it from then on.
bool CParloDlg::SaveProjectTo(const std::string& path) {
    const ConfigFile contents{Project(), kDataStructureVersion, m_strShownPackVersion};
    if (std::optional<Problem> problem = SaveConfigFile(path, contents)) {
        ShowProblem(*problem);
        return false;
    }
    BeginDocument(path, false);
    return true;
}

void CParloDlg::ExportConfigFile() {
    SaveProjectAs();
}

// The project now is what `projectFile` holds (empty: no file); nothing
// before it can be undone. `unsaved` marks a project no file holds yet.
void CParloDlg::BeginDocument(const std::string& projectFile, bool unsaved) {
    m_strProjectFile = projectFile;
    m_bUnsavedContent = unsaved;
    if (!unsaved) {
        // Saving keeps the edits before it undoable; a loaded file starts afresh.
        m_undo->setClean();
    }
    if (!projectFile.empty()) {
        const QString path = QString::fromStdString(projectFile);
        m_settings.AddRecentFile(path);
        m_settings.SetLastFolder(FileKind::Projects, QFileInfo(path).absolutePath());
        // The list itself is filled as the menu opens: an entry of it may be
        // what opened this project.
        m_menuRecent->menuAction()->setEnabled(!Busy());
    }
    UpdateTitle();
}

// Import File: asks first when the project changed.
void CParloDlg::ImportConfigFile() {
    if (Busy() || !MaybeSave()) return;
    const QString start = m_strLastDir.empty() ? m_settings.LastFolder(FileKind::Projects)
                                               : QString::fromStdString(m_strLastDir);
    const QString chosen =
        m_prompts->ChooseOpenFile(this, CaptionText(kCaptionProjectFilter), start);
    if (chosen.isEmpty()) return;
    OpenProjectFile(chosen.toStdString());
}

// The file is read before anything is dropped: a file that cannot be read
// or is no project file leaves the current project as it was. Its languages
// are shown under their names in the language file in use.
bool CParloDlg::OpenProjectFile(const std::string& path) {
    m_strLastDir = FolderOfFile(path);
    m_strPackageDir = m_strLastDir;
    Outcome<LoadedConfigFile> loaded = LoadConfigFile(path);
    if (!loaded) {
        ShowProblem(loaded.problem());
        return false;
    }
    VoiceProject project = loaded->contents.project;
    const std::vector<Problem> languageProblems = ResolveProjectLanguages(project, m_maps);
    NewProject();
    m_strLastDir = FolderOfFile(path);
    m_promptEditor->ShowTabBar();
    SetPackVersion(loaded->contents.packVersion);
    ShowLoadedProject(project);
    ShowOpeningProblems(path, loaded->promptProblems, languageProblems);
    m_undo->clear();
    BeginDocument(AbsolutePath(path).string(), false);
    return true;
}

// What is wrong with a project just opened, in one message however many
// prompts it concerns: languages cut to 10 first, then every prompt that
// cannot be used under a line that says what to do, then languages that
// cannot go into a package.
void CParloDlg::ShowOpeningProblems(const std::string& path,
                                    const std::vector<Problem>& promptProblems,
                                    const std::vector<Problem>& languageProblems) {
    std::vector<std::string> lines;
    std::vector<std::string> prompts;
    bool error = !languageProblems.empty();
    for (const Problem& problem : promptProblems) {
        (problem.textNumber == kTextLanguagesCut ? lines : prompts)
            .push_back(DescribeProblem(problem, &LookUp));
        error = error || problem.errorIcon;
    }
    if (!prompts.empty()) {
        lines.push_back(FormatText(GetLangString(kTextPromptsUnusable), path));
        lines.insert(lines.end(), prompts.begin(), prompts.end());
    }
    for (const Problem& problem : languageProblems)
        lines.push_back(DescribeProblem(problem, &LookUp));
    if (lines.empty()) return;
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    Message(text, error ? MessageIcon::Error : MessageIcon::None);
}

void CParloDlg::dragEnterEvent(QDragEnterEvent* event) {
    if (!LocalFiles(event->mimeData()).isEmpty() && !Busy()) event->acceptProposedAction();
}

void CParloDlg::dropEvent(QDropEvent* event) {
    const QStringList files = LocalFiles(event->mimeData());
    if (files.isEmpty()) return;
    event->acceptProposedAction();
    OnFilesDropped(-1, files);
}

// A project file opens as Import does (asking first when the project
// changed), a folder is taken as Add Files takes it, WAV files go to prompts.
void CParloDlg::OnFilesDropped(int row, const QStringList& paths) {
    if (Busy() || paths.isEmpty()) return;
    std::vector<std::filesystem::path> files;
    for (const QString& path : paths)
        files.emplace_back(QFileInfo(path).absoluteFilePath().toStdString());
    const DropPlan plan = PlanDrop(files, row);
    switch (plan.action) {
        case DropPlan::Action::kOpenProject:
            if (MaybeSave()) OpenProjectFile(plan.target.string());
            break;
        case DropPlan::Action::kAddFolder: {
            const std::string folder = WithTrailingSeparator(plan.target.string());
            m_strPackageDir = folder;
            m_settings.SetLastFolder(FileKind::Prompts,
                                     QString::fromStdString(plan.target.string()));
            ScanPromptFolder(folder, m_editor.TargetLanguage());
            break;
        }
        case DropPlan::Action::kAssignPrompts:
            AssignDroppedFiles(plan.files);
            break;
        case DropPlan::Action::kNothing:
            break;
    }
}

}  // namespace parlo
