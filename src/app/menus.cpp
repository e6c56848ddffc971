// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar: the template's File and Operate menus with the commands a
// desktop program is expected to have besides (Save, recent projects,
// Undo/Redo, the interface language), their shortcuts and access keys. Every
// entry is relabelled from the language file under its own number.

#include <QAbstractButton>
#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QUndoStack>

#include "app/parlo_dlg.h"
#include "i18n/xstring_file.h"

namespace parlo {
namespace {
// The text an entry has when the language file gives none.
constexpr const char* kTemplateTextProperty = "templateText";

// The Operate menu's entries for the buttons of the radio's row. Writing to
// the radio needs Shift as well, so that no slip of a finger starts it.
struct ButtonCommand {
    int id;
    QKeySequence shortcut;
};
const ButtonCommand kButtonCommands[] = {
    {IDC_READ, QKeySequence(Qt::CTRL | Qt::Key_R)},
    {IDC_CONVERT, QKeySequence(Qt::CTRL | Qt::Key_B)},
    {IDC_WRITE, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W)},
};
}  // namespace

QAction* CParloDlg::AddCommand(QMenu* menu, int id, const char* text) {
    QAction* action = menu->addAction(QString::fromUtf8(text));
    action->setObjectName(QString::number(id));
    action->setData(id);
    action->setProperty(kTemplateTextProperty, action->text());
    return action;
}

// A drop-down (of the menu bar when `parent` is null) that takes its text
// from caption text `captionNumber`.
QMenu* CParloDlg::AddMenu(QMenu* parent, int captionNumber, const char* text) {
    QMenu* menu = parent != nullptr ? parent->addMenu(QString::fromUtf8(text))
                                    : m_menuBar->addMenu(QString::fromUtf8(text));
    menu->setObjectName(QString::number(captionNumber));
    menu->menuAction()->setObjectName(QString::number(captionNumber));
    menu->menuAction()->setData(captionNumber);
    menu->menuAction()->setProperty(kTemplateTextProperty, menu->menuAction()->text());
    return menu;
}

void CParloDlg::BuildMenu() {
    QMenu* file = AddMenu(nullptr, IDR_MENU_FILE, "&File");
    AddCommand(file, ID_FILE_NEW, "&New File")->setShortcut(QKeySequence::New);
    AddCommand(file, ID_FILE_IMPORT, "&Import File")->setShortcut(QKeySequence::Open);
    m_menuRecent = AddMenu(file, IDR_MENU_RECENT, "Recent &Files");
    connect(m_menuRecent, &QMenu::aboutToShow, this, &CParloDlg::FillRecentMenu);
    AddCommand(file, ID_FILE_SAVE, "&Save")->setShortcut(QKeySequence::Save);
    AddCommand(file, ID_FILE_EXPORT, "&Export File")->setShortcut(QKeySequence::SaveAs);
    file->addSeparator();
    AddCommand(file, ID_FILE_CLOSE, "&Close")->setShortcut(QKeySequence::Quit);

    QMenu* edit = AddMenu(nullptr, IDR_MENU_EDIT, "&Edit");
    m_actUndo = AddCommand(edit, ID_EDIT_UNDO, "&Undo");
    m_actUndo->setShortcut(QKeySequence::Undo);
    m_actRedo = AddCommand(edit, ID_EDIT_REDO, "&Redo");
    m_actRedo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});

    // The buttons below the grid are here too, under their own numbers and
    // captions, so that the menu and its shortcuts reach them.
    QMenu* operate = AddMenu(nullptr, IDR_MENU_OPERATE, "&Operate");
    for (const ButtonCommand& command : kButtonCommands) {
        QAction* action = AddCommand(operate, command.id, FindTemplateControl(command.id)->text);
        action->setShortcut(command.shortcut);
        connect(action, &QAction::triggered, this, [this, id = command.id] {
            if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id))) button->click();
        });
    }
    operate->addSeparator();
    AddCommand(operate, ID_OPERATE_BURN, "&Burn .Bin File")
        ->setShortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_B);
    AddCommand(operate, ID_OPERATE_RESTORE, "Res&tore Backup...")
        ->setShortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_R);
    AddCommand(operate, ID_OPERATE_STATION, "Production &Line...")
        ->setShortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_L);
    AddCommand(operate, ID_OPERATE_PREPARE, "&Prepare Audio Files...")
        ->setShortcut(Qt::CTRL | Qt::Key_P);
    AddCommand(operate, ID_OPERATE_SAY, "&Generate Prompts from Text...")
        ->setShortcut(Qt::CTRL | Qt::Key_G);
    connect(operate, &QMenu::aboutToShow, this, &CParloDlg::SyncButtonCommands);

    QMenu* settings = AddMenu(nullptr, IDR_MENU_SETTINGS, "&Settings");
    m_menuLanguage = AddMenu(settings, IDR_MENU_LANGUAGE, "&Language");
    FillLanguageMenu();

    // The About entry stands in for the system menu's.
    m_actAbout = m_menuBar->addAction(QStringLiteral("&About Parlo..."));
    m_actAbout->setObjectName(QString::number(IDM_ABOUTBOX));
    m_actAbout->setData(kCaptionAbout);
    m_actAbout->setProperty(kTemplateTextProperty, m_actAbout->text());
    connect(m_actAbout, &QAction::triggered, this, [this] { OnSysCommand(IDM_ABOUTBOX); });
    RelabelMenu();
    FillRecentMenu();
    UpdateUndoActions();
}

// The menu's entries for buttons are enabled as their buttons are.
void CParloDlg::SyncButtonCommands() {
    for (const ButtonCommand& command : kButtonCommands) {
        QAction* action = m_menuBar->findChild<QAction*>(QString::number(command.id));
        const QWidget* button = GetDlgItem(command.id);
        if (action != nullptr && button != nullptr) action->setEnabled(button->isEnabled());
    }
}

// Each entry takes the caption text of its number, or its template text
// when the language file gives none.
void CParloDlg::RelabelMenu() {
    const auto relabel = [](QAction* action) {
        const int number = action->data().toInt();
        const QVariant templateText = action->property(kTemplateTextProperty);
        if (number == 0 || !templateText.isValid()) return;
        std::string text;
        action->setText(FindCaptionString(number, text) ? QString::fromStdString(text)
                                                        : templateText.toString());
    };
    for (QAction* entry : m_menuBar->actions()) {
        relabel(entry);
        if (QMenu* menu = entry->menu()) {
            for (QAction* item : menu->actions()) {
                relabel(item);
                if (QMenu* sub = item->menu()) {
                    for (QAction* subItem : sub->actions()) relabel(subItem);
                }
            }
        }
    }
}

// The project files opened or saved last, most recent first.
void CParloDlg::FillRecentMenu() {
    m_menuRecent->clear();
    int number = 0;
    for (const QString& path : m_settings.RecentFiles()) {
        // Numbered as access keys: 1 to 8.
        QString name = QFileInfo(path).fileName().replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* action = m_menuRecent->addAction(QStringLiteral("&%1 %2").arg(++number).arg(name));
        action->setToolTip(path);
        action->setStatusTip(path);
        connect(action, &QAction::triggered, this, [this, path] { OnOpenRecent(path); });
    }
    m_menuRecent->menuAction()->setEnabled(!m_menuRecent->isEmpty() && !Busy());
}

// A project file that cannot be opened any more leaves the list.
void CParloDlg::OnOpenRecent(const QString& path) {
    if (Busy() || !MaybeSave()) return;
    if (!OpenProjectFile(path.toStdString())) m_settings.RemoveRecentFile(path);
}

// Undo and Redo are there when there is something to undo or redo and no
// transfer holds the project.
void CParloDlg::UpdateUndoActions() {
    if (m_actUndo == nullptr) return;
    m_actUndo->setEnabled(m_undo->canUndo() && !Busy());
    m_actRedo->setEnabled(m_undo->canRedo() && !Busy());
}

}  // namespace parlo
