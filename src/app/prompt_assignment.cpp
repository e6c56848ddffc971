// SPDX-License-Identifier: GPL-3.0-or-later
// Giving prompts their WAV files: one file for the grid's current row
// ("..."), or 1.wav .. 16.wav from a folder ("Add Files").

#include "app/parlo_dlg.h"
#include "app/prompt_grid.h"
#include "i18n/xstring_file.h"
#include "project/prompt_files.h"

namespace parlo {
namespace {
constexpr const char* kWavFilter = "Audio file(*.wav)|*.wav||";
// The folder dialog's title is the program's own, shown in every language.
constexpr const char* kFolderDialogTitle = "请选择语音包文件夹路径";
}  // namespace

void CParloDlg::ShowPromptTexts(int prompt, const std::string& path, const std::string& size,
                                const std::string& state) {
    m_grid->SetTextMatrix(prompt, 1, QString::fromStdString(path));
    m_grid->SetTextMatrix(prompt, 2, QString::fromStdString(size));
    m_grid->SetTextMatrix(prompt, 3, QString::fromStdString(state));
}

void CParloDlg::ChoosePromptFile() {
    const std::string language = m_editor.TargetLanguage();
    if (language.empty()) {
        Message(kTextNoTargetLanguage, MessageIcon::None);
        return;
    }
    const int row = m_grid->Row();
    const QString chosen = m_prompts->ChooseOpenFile(this, QString::fromUtf8(kWavFilter),
                                                     QString::fromStdString(m_strLastDir));
    if (chosen.isEmpty()) return;
    const std::string path = chosen.toStdString();
    m_strLastDir = FolderOfFile(path);
    m_strPackageDir = m_strLastDir;
    const PromptFileResult file =
        InspectPromptFile(path, GetLangString(kTextFileFound), GetLangString(kTextFileMissing));
    if (file.check != PromptFileCheck::Accepted) {
        Message(kTextPromptRefused, MessageIcon::Error);
        return;
    }
    ShowPromptTexts(row, file.texts.path, file.texts.sizeText, file.texts.stateText);
    m_editor.AssignPrompt(language, row, file.texts);
}

void CParloDlg::AddPromptFolder() {
    const std::string language = m_editor.TargetLanguage();
    if (language.empty()) {
        Message(kTextNoTargetLanguage, MessageIcon::None);
        return;
    }
    const QString chosen = m_prompts->ChooseFolder(this, QString::fromUtf8(kFolderDialogTitle));
    if (chosen.isEmpty()) return;
    std::string folder = chosen.toStdString();
    if (folder.back() != '/') {
        folder += '/';
        m_strPackageDir = folder;
    }
    ScanPromptFolder(folder, language);
}

// Every file that opens but fails the header check is reported at once; the
// ones that are missing are listed in one message at the end.
void CParloDlg::ScanPromptFolder(const std::string& folder, const std::string& language) {
    if (language.empty()) {
        Message(kTextNoTargetLanguage, MessageIcon::None);
        return;
    }
    std::vector<std::string> missing;
    for (const ScannedPrompt& step :
         parlo::ScanPromptFolder(folder, GetLangString(kTextFileFound))) {
        switch (step.result.check) {
            case PromptFileCheck::Unopenable:
                missing.push_back(step.fileName);
                break;
            case PromptFileCheck::Refused:
                Message(step.fileName + GetLangString(kTextPromptFileRefused), MessageIcon::Error);
                break;
            case PromptFileCheck::Accepted: {
                const PromptFileTexts& t = step.result.texts;
                ShowPromptTexts(step.prompt, t.path, t.sizeText, t.stateText);
                m_editor.AssignPrompt(language, step.prompt, t);
                break;
            }
        }
    }
    const std::string text = MissingPromptsMessage(
        folder, missing, GetLangString(kTextOneFileMissing), GetLangString(kTextFilesMissing));
    if (!text.empty()) Message(text, MessageIcon::None);
}

}  // namespace parlo
