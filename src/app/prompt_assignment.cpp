// SPDX-License-Identifier: GPL-3.0-or-later
// Giving prompts their WAV files: one file for the grid's current row
// ("..."), 1.wav .. 16.wav from a folder ("Add Files"), or files dropped
// onto the grid. Every way checks the same and can be undone; the language
// whose tab is shown is the one that gets the files.

#include <algorithm>

#include "app/parlo_dlg.h"
#include "app/prompt_editor.h"
#include "app/prompt_panel.h"
#include "app/window_text.h"
#include "base/file_io.h"
#include "base/text_format.h"
#include "i18n/xstring_file.h"
#include "project/prompt_files.h"

namespace parlo {
namespace {

// A size text ("1044bytes", as projects store it) in the words of the
// language file; any other text as it is.
std::string ShownSize(const std::string& size) {
    const std::optional<std::uintmax_t> length = SizeTextLength(size);
    const std::string shown = GetLangString(kTextSizeOnScreen);
    return !length || shown.empty() ? size : FormatText(shown, std::to_string(*length));
}

}  // namespace

void CParloDlg::ShowPromptTexts(int prompt, const std::string& path, const std::string& size,
                                const std::string& state) {
    auto stateNumber = m_stateTextNumbers.find(state);
    const std::string shownState =
        stateNumber == m_stateTextNumbers.end() ? state : GetLangString(stateNumber->second);
    m_promptEditor->ShowPromptTexts(prompt, QString::fromStdString(path),
                                    QString::fromStdString(ShownSize(size)),
                                    QString::fromStdString(shownState));
    MarkPromptRow(prompt);
    if (prompt == m_promptEditor->CurrentPrompt()) ShowSelectedPrompt();
}

void CParloDlg::ChoosePromptFile() {
    const std::string language = m_editor.TargetLanguage();
    if (language.empty()) {
        Message(kTextNoTargetLanguage, MessageIcon::None);
        return;
    }
    const int row = m_promptEditor->CurrentPrompt();
    const QString start = m_strLastDir.empty() ? m_settings.LastFolder(FileKind::Prompts)
                                               : QString::fromStdString(m_strLastDir);
    const QString chosen = m_prompts->ChooseOpenFile(this, CaptionText(kCaptionWavFilter), start);
    if (chosen.isEmpty()) return;
    const std::string path = chosen.toStdString();
    m_strLastDir = FolderOfFile(path);
    m_strPackageDir = m_strLastDir;
    m_settings.SetLastFolder(FileKind::Prompts, QString::fromStdString(m_strLastDir));
    const Outcome<PromptFileTexts> file =
        CheckPromptFile(path, GetLangString(kTextFileFound), GetLangString(kTextFileMissing));
    if (!file) return ShowProblem(file.problem());
    const EditState before = CurrentEditState();
    if (!m_editor.AssignPrompt(language, row, *file)) return;
    ShowPromptTexts(row, file->path, file->sizeText, file->stateText);
    RecordEdit(before);
}

void CParloDlg::AddPromptFolder() {
    const std::string language = m_editor.TargetLanguage();
    if (language.empty()) {
        Message(kTextNoTargetLanguage, MessageIcon::None);
        return;
    }
    const QString chosen = m_prompts->ChooseFolder(this, CaptionText(kCaptionPromptFolder),
                                                   m_settings.LastFolder(FileKind::Prompts));
    if (chosen.isEmpty()) return;
    std::string folder = chosen.toStdString();
    if (folder.back() != '/') {
        folder += '/';
        m_strPackageDir = folder;
    }
    m_settings.SetLastFolder(FileKind::Prompts, chosen);
    ScanPromptFolder(folder, language);
}

// The files found are assigned; those refused and those missing are told in
// one message at the end.
void CParloDlg::ScanPromptFolder(const std::string& folder, const std::string& language) {
    if (language.empty()) {
        Message(kTextNoTargetLanguage, MessageIcon::None);
        return;
    }
    const EditState before = CurrentEditState();
    std::vector<std::string> missing;
    const std::vector<FolderPrompt> scan = CheckPromptFolder(folder, GetLangString(kTextFileFound));
    for (const FolderPrompt& step : scan) {
        if (step.file) {
            if (!m_editor.AssignPrompt(language, step.prompt, *step.file)) break;
        } else if (!IsRefusedPromptFile(step.file.problem())) {
            missing.push_back(step.fileName);
        }
    }
    ShowLanguagePrompts(language);
    RecordEdit(before);
    const std::string refused = RefusedPromptsMessage(folder, scan, &LookUp);
    const std::string notFound = MissingPromptsMessage(
        folder, missing, GetLangString(kTextOneFileMissing), GetLangString(kTextFilesMissing));
    if (refused.empty() && notFound.empty()) return;
    const std::string gap = refused.empty() || notFound.empty() ? "" : "\n\n";
    Message(refused + gap + notFound, refused.empty() ? MessageIcon::None : MessageIcon::Error);
}

// Files written anew (by Prepare Audio Files or Generate Prompts from Text)
// that prompts of the project name: every row showing one of them shows its
// new size and state in every language, and is measured and drawn again.
// This follows the files; it is no edit of its own.
void CParloDlg::RefreshPromptFiles(const std::vector<std::string>& files) {
    const std::string found = GetLangString(kTextFileFound);
    const std::string missing = GetLangString(kTextFileMissing);
    for (const std::string& file : files) m_promptPanel->ForgetPrompt(file);
    const VoiceProject& project = Project();
    for (int i = 0; i < project.m_nLangCount && i < kMaxLanguages; ++i) {
        const LanguageSlot& slot = project.m_langSlots[i];
        for (int p = 0; p < kPromptCount; ++p) {
            const std::string path = slot.arrWavPath[p];
            const bool changed = !path.empty() && std::any_of(files.begin(), files.end(),
                                                              [&path](const std::string& file) {
                                                                  return IsSameFile(path, file);
                                                              });
            if (!changed) continue;
            m_promptPanel->ForgetPrompt(path);
            // A file that is no longer a prompt file keeps the texts it had;
            // its row shows why when it is selected.
            const Outcome<PromptFileTexts> file = CheckPromptFile(path, found, missing);
            if (file && !m_editor.AssignPrompt(slot.strName, p + 1, *file)) break;
        }
    }
    const std::string shown = m_editor.TargetLanguage();
    if (!shown.empty()) ShowLanguagePrompts(shown);
    UpdateBudget();
}

// Dropped prompt files, each to the prompt the drop plan gives it, checked
// as "..." checks it; what has no prompt or is refused is told in one
// message.
void CParloDlg::AssignDroppedFiles(const std::vector<DropPlan::DroppedFile>& files) {
    const std::string language = m_editor.TargetLanguage();
    if (language.empty()) return Message(kTextNoTargetLanguage, MessageIcon::None);
    const EditState before = CurrentEditState();
    const std::string found = GetLangString(kTextFileFound);
    std::vector<std::string> problems;
    for (const DropPlan::DroppedFile& dropped : files) {
        const std::string path = dropped.file.string();
        const Outcome<PromptFileTexts> file = CheckPromptFile(path, found, found);
        if (dropped.prompt == 0) {
            problems.push_back(DescribeProblem(Problem::Text(kTextNotDroppable, path), &LookUp));
        } else if (!file) {
            problems.push_back(DescribeProblem(file.problem(), &LookUp));
        } else if (!m_editor.AssignPrompt(language, dropped.prompt, *file)) {
            break;
        }
    }
    ShowLanguagePrompts(language);
    RecordEdit(before);
    std::string text;
    for (const std::string& line : problems) text += (text.empty() ? "" : "\n") + line;
    if (!text.empty()) Message(text, MessageIcon::Error);
}

}  // namespace parlo
