// SPDX-License-Identifier: GPL-3.0-or-later
// Settings > Language: the installed language files, each under its own
// name. Choosing one relabels the window at once, shows every language of
// the project under its name in the new file, and is remembered for the next
// start in the user's settings; Settings.ini is never written.

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "app/parlo_dlg.h"
#include "i18n/xstring_file.h"

namespace parlo {

void CParloDlg::FillLanguageMenu() {
    m_menuLanguage->clear();
    auto* group = new QActionGroup(m_menuLanguage);
    const std::filesystem::path current = TheStringFile().LanguageFilePath();
    for (const LanguageFileInfo& file : TheStringFile().ListLanguageFiles()) {
        QAction* action = m_menuLanguage->addAction(QString::fromStdString(file.ownName));
        action->setCheckable(true);
        action->setChecked(file.path == current);
        action->setActionGroup(group);
        action->setObjectName(QString::fromStdString("language:" + file.name));
        const int index = file.index;
        const QString name = QString::fromStdString(file.name);
        connect(action, &QAction::triggered, this,
                [this, index, name] { OnChooseInterfaceLanguage(index, name); });
    }
}

// The maps of the language file in use; native names remembered from a
// radio stay.
void CParloDlg::RebuildLanguageMaps() {
    LanguageMaps maps = InstalledLanguageMaps(TheStringFile());
    maps.KeepRememberedNativeNames(m_maps);
    m_maps = std::move(maps);
    m_stateTextNumbers.clear();
    for (const LanguageFileInfo& file : TheStringFile().ListLanguageFiles()) {
        if (!file.foundText.empty()) m_stateTextNumbers.emplace(file.foundText, kTextFileFound);
        if (!file.missingText.empty())
            m_stateTextNumbers.emplace(file.missingText, kTextFileMissing);
    }
}

void CParloDlg::OnChooseInterfaceLanguage(int index, const QString& name) {
    if (Busy()) return;
    m_settings.SetInterfaceLanguage(name);
    TheStringFile().SelectLanguageFile(index);
    RebuildLanguageMaps();
    m_editor.RenameLanguages(m_maps);
    RelabelWindow(false);
    RelabelMenu();
    RelabelTexts();
    FillLanguageMenu();
    ShowEditor();
}

}  // namespace parlo
