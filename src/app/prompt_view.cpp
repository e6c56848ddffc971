// SPDX-License-Identifier: GPL-3.0-or-later
// The window's side of the prompt panel: the prompt of the highlighted row
// shown there, played from the grid (Space, the row's play control), a
// warning mark on every row whose prompt has one, the budget after every
// edit; and Operate > Generate Prompts from Text.

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>

#include "app/parlo_dlg.h"
#include "app/prompt_editor.h"
#include "app/prompt_panel.h"
#include "app/radio_bar.h"
#include "app/window_text.h"
#include "audio/read_back.h"
#include "audio/speech.h"
#include "base/text_format.h"
#include "i18n/text_numbers.h"
#include "i18n/xstring_file.h"

namespace parlo {

// The panel plays what the grid's row holds, from the grid or from its own
// controls, and the row's play control follows the panel's.
QWidget* CParloDlg::CreatePromptPanel() {
    m_promptPanel = new PromptPanel(m_client);
    connect(m_promptEditor, &PromptEditor::PlayRequested, m_promptPanel, &PromptPanel::TogglePlay);
    connect(m_promptPanel, &PromptPanel::PlayStateChanged, m_promptEditor,
            &PromptEditor::SetPlayState);
    connect(m_promptPanel, &PromptPanel::PlayFailed, this, &CParloDlg::ShowProblem);
    return m_promptPanel;
}

void CParloDlg::UsePromptPlayer(std::unique_ptr<PromptPlayer> player) {
    m_promptPanel->UsePlayer(std::move(player));
}

// A prompt with warnings shows a warning sign in its number cell and the
// warnings as the row's tooltip, without being selected.
void CParloDlg::MarkPromptRow(int prompt) {
    m_promptEditor->MarkPrompt(
        prompt, m_promptPanel->WarningsOf(m_promptEditor->PromptPath(prompt).toStdString()));
}

void CParloDlg::ClearPromptRows() {
    m_promptEditor->ClearPrompts();
    for (int prompt = 1; prompt <= kPromptCount; ++prompt) MarkPromptRow(prompt);
    ShowSelectedPrompt();
}

// The panel shows the prompt of the highlighted row of the language shown.
void CParloDlg::ShowSelectedPrompt() {
    if (m_promptPanel == nullptr) return;
    const int prompt = m_promptEditor->CurrentPrompt();
    m_promptPanel->ShowPrompt(m_promptEditor->PromptPath(prompt).toStdString());
}

// Counted as Convert counts, after every edit, undo and load.
void CParloDlg::UpdateBudget() {
    if (m_promptPanel != nullptr) m_promptPanel->ShowBudget(Project(), m_maps);
}

// The texts typed stay for the next time, also when they are refused; the
// prompts are spoken on a thread of their own and assigned as Add Files
// would assign the folder. The folder offered is a new one, so that prompts
// already there are never spoken over by accident.
void CParloDlg::OnGeneratePrompts() {
    if (Busy()) return;
    const std::string language = m_editor.TargetLanguage();
    if (language.empty()) return Message(kTextNoTargetLanguage, MessageIcon::None);
    const int id = m_maps.IdOf(language);
    const std::optional<QString> typed =
        m_prompts->EditText(this, CaptionText(kCaptionSayTitle),
                            LangTextWith(kTextSayLabel, language), m_sayTexts[language]);
    if (!typed) return;
    m_sayTexts[language] = *typed;
    Outcome<PromptTexts> texts = ParsePromptTexts(typed->toStdString(), id, language);
    if (!texts) return ShowProblem(texts.problem());
    const QString offered = OfferNewPromptFolder(language);
    const QString chosen = m_prompts->ChooseFolder(
        this, CaptionText(kCaptionSayFolder),
        offered.isEmpty() ? m_settings.LastFolder(FileKind::Prompts) : offered);
    // The folder offered goes again unless it was chosen (and only while empty).
    if (!offered.isEmpty() && QDir(chosen) != QDir(offered)) QDir().rmdir(offered);
    if (chosen.isEmpty()) return;
    m_settings.SetLastFolder(FileKind::Prompts, chosen);
    std::string folder = chosen.toStdString();
    if (folder.back() != '/') folder += '/';
    SpeakPromptsInto(*texts, language, folder, false,
                     QDir(chosen) == QDir(offered) ? offered : QString());
}

// A new, empty folder beside the folder of prompts used last (or in the
// project file's folder), named after the language ("Chinese from text",
// "Chinese from text 2", ...); nothing when there is no such place or no
// folder can be made there.
QString CParloDlg::OfferNewPromptFolder(const std::string& language) {
    const QString last = m_settings.LastFolder(FileKind::Prompts);
    QString base;
    if (!last.isEmpty()) {
        base = QFileInfo(QDir::cleanPath(last)).absolutePath();
    } else if (!ProjectFile().empty()) {
        base = QFileInfo(QString::fromStdString(ProjectFile())).absolutePath();
    }
    if (base.isEmpty() || !QFileInfo(base).isDir()) return {};
    const QString name =
        QString::fromStdString(LanguageFolderName(language, m_maps.IdOf(language)) + " from text");
    for (int n = 1; n < 100; ++n) {
        const QString folder =
            base + QLatin1Char('/') + name + (n == 1 ? QString() : QStringLiteral(" %1").arg(n));
        if (QFileInfo::exists(folder)) continue;
        return QDir().mkdir(folder) ? folder : QString();
    }
    return {};
}

// Files of the folder that hold other audio are replaced only when the user
// says so; the texts are then spoken again and the files replaced. A folder
// made for the run that stays empty goes again.
void CParloDlg::SpeakPromptsInto(const PromptTexts& texts, const std::string& language,
                                 const std::string& folder, bool replace, const QString& offered) {
    m_radioBar->StartProgress(0);  // the engine tells no progress of its own
    EnableTransferControls(false);
    const int id = m_maps.IdOf(language);
    m_job.Start<Outcome<SayReport>>(
        this,
        [texts, id, folder, language, replace] {
            return SayPrompts(texts, id, folder, {language, replace});
        },
        [this, texts, folder, language, replace, offered](Outcome<SayReport> report) {
            EnableTransferControls(true);
            HideProgress();
            const bool written = report && report->prepared.ok();
            if (!written && !offered.isEmpty()) QDir().rmdir(offered);
            if (!report) return ShowProblem(report.problem());
            const PrepareReport& prepared = report->prepared;
            if (!prepared.ok() && !prepared.inTheWay.empty() && !replace) {
                if (!AskReplaceFiles(folder, prepared.inTheWay))
                    return Message(kTextNothingWritten, MessageIcon::None);
                return SpeakPromptsInto(texts, language, folder, true, offered);
            }
            if (!prepared.ok()) return ShowPrepareReport(prepared, folder);
            std::vector<std::string> made;
            for (const PreparedFile& f : prepared.files) made.push_back(f.output.string());
            RefreshPromptFiles(made);
            m_strPackageDir = folder;
            ScanPromptFolder(folder, language);
            if (report->voice.fallback)
                Message(DescribeProblem(Problem::Text(kTextNoVoice, language), &LookUp),
                        MessageIcon::Information);
        });
}

}  // namespace parlo
