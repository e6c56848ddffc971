// SPDX-License-Identifier: GPL-3.0-or-later
// The project as a document: nothing lost by a key press or a closing
// window, Save and Save As, recent projects and the folders last used, and
// opening a project named on the command line.

#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QUndoStack>

#include "app/parlo_app.h"
#include "editing_fixture.h"
#include "i18n/text_numbers.h"
#include "project/config_file.h"

namespace parlo::test {
namespace {

using DocumentTest = EditingTest;

// Enter and Escape never close the window; nothing that would drop a changed
// project does so without asking.
TEST_F(DocumentTest, NothingIsLostByAKeyPressOrAClosingWindow) {
    CParloDlg& w = Window();
    ChooseLanguage(0);
    for (QWidget* target : {static_cast<QWidget*>(w.Grid()), static_cast<QWidget*>(w.ListChosen()),
                            Control(IDC_PACK_VER), static_cast<QWidget*>(&w)}) {
        SCOPED_TRACE(target->objectName().toStdString());
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        QTest::keyClick(target, Qt::Key_Enter);
        QTest::keyClick(target, Qt::Key_Escape);
    }
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Project().m_nLangCount, 1);
    EXPECT_TRUE(m_prompts->dialogs.empty());

    EXPECT_EQ(w.windowTitle(), QString::fromStdString(Text(kTextUntitled) + "[*] - Parlo"));
    EXPECT_TRUE(w.isWindowModified());

    // Cancel keeps the window and the project, whichever way it was closed.
    const std::function<void()> closers[] = {[&] { Click(IDC_EXIT); },
                                             [&] { Command(ID_FILE_CLOSE); }, [&] { w.close(); }};
    for (const auto& close : closers) {
        m_prompts->saveAnswers.push_back(SaveChoice::Cancel);
        close();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(m_prompts->dialogs.back().kind, "save question");
        EXPECT_EQ(m_prompts->dialogs.back().start,
                  FormatText(Text(kTextAskSaveChanges), Text(kTextUntitled)));
    }
    // New File and Import ask as well (Read too: the read-back tests); Cancel
    // leaves everything as it was.
    const std::function<void()> droppers[] = {[&] { Command(ID_FILE_NEW); },
                                              [&] { Command(ID_FILE_IMPORT); }};
    for (const auto& drop : droppers) {
        m_prompts->dialogs.clear();
        m_prompts->saveAnswers.push_back(SaveChoice::Cancel);
        drop();
        ASSERT_EQ(m_prompts->dialogs.size(), 1u);
        EXPECT_EQ(m_prompts->dialogs[0].kind, "save question");
        EXPECT_EQ(w.Project().m_nLangCount, 1);
        EXPECT_TRUE(Texts().empty());
    }

    // Save: the project is written, then the window closes.
    const auto ipc = m_dir / "kept.ipc";
    m_prompts->saveAnswers.push_back(SaveChoice::Save);
    m_prompts->answers.push_back(QString::fromStdString(ipc.string()));
    Click(IDC_EXIT);
    EXPECT_FALSE(w.isVisible());
    ASSERT_TRUE(std::filesystem::exists(ipc));
}

TEST_F(DocumentTest, AnUnchangedProjectClosesWithoutAQuestion) {
    CParloDlg& w = Window();
    EXPECT_FALSE(w.isWindowModified());
    Import(DemoProject());
    EXPECT_FALSE(w.isWindowModified());
    EXPECT_EQ(w.windowTitle(), "demo.ipc[*] - Parlo");
    ChooseLanguage(0);
    EXPECT_TRUE(w.isWindowModified());
    MenuCommand(0, ID_EDIT_UNDO)->trigger();  // back to what the file holds
    EXPECT_FALSE(w.isWindowModified());
    m_prompts->dialogs.clear();
    Click(IDC_EXIT);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(m_prompts->dialogs.empty());
}

TEST_F(DocumentTest, SaveAndSaveAsKeepTheProjectFile) {
    CParloDlg& w = Window();
    BuildDemoProject();
    const auto projects = m_dir / "projects";
    std::filesystem::create_directories(projects);
    // Never saved: Save asks for a name, offering one.
    m_prompts->answers.push_back(QString::fromStdString((projects / "mine.ipc").string()));
    Command(ID_FILE_SAVE);
    ASSERT_EQ(m_prompts->dialogs.back().kind, "save");
    EXPECT_EQ(m_prompts->dialogs.back().start, Text(kTextUntitled) + ".ipc");
    EXPECT_EQ(m_prompts->dialogs.back().filter, Text(kCaptionProjectFilter, true));
    EXPECT_EQ(w.ProjectFile(), (projects / "mine.ipc").string());
    EXPECT_EQ(w.windowTitle(), "mine.ipc[*] - Parlo");
    EXPECT_FALSE(w.isWindowModified());

    // Saved before: Save writes to the same file without a question.
    ChooseLanguage(0);
    m_prompts->dialogs.clear();
    Command(ID_FILE_SAVE);
    EXPECT_TRUE(m_prompts->dialogs.empty());
    EXPECT_FALSE(w.isWindowModified());
    auto saved = LoadConfigFile(projects / "mine.ipc");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->contents.project.m_nLangCount, 3);

    // Save As (Export File) offers the file itself and moves the project.
    m_prompts->answers.push_back(QString::fromStdString((projects / "copy.ipc").string()));
    Command(ID_FILE_EXPORT);
    EXPECT_EQ(m_prompts->dialogs.back().start, (projects / "mine.ipc").string());
    EXPECT_EQ(w.ProjectFile(), (projects / "copy.ipc").string());

    // A package is offered under the project's name, in the folder of the last one.
    const auto packages = m_dir / "packages";
    std::filesystem::create_directories(packages);
    ClickRow(w.ListChosen(), 2);
    Click(IDC_REMOVE_LANG);
    m_prompts->answers.push_back(QString::fromStdString((packages / "copy.bin").string()));
    Click(IDC_CONVERT);
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(m_prompts->dialogs.back().start, "copy.bin");
    EXPECT_EQ(m_prompts->dialogs.back().filter, Text(kCaptionPackageFilter, true));
    m_prompts->answers.push_back(QString::fromStdString((packages / "again.bin").string()));
    Click(IDC_CONVERT);
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(m_prompts->dialogs.back().start, (packages / "copy.bin").string());

    const std::pair<int, QKeySequence> shortcuts[] = {
        {ID_FILE_NEW, QKeySequence::New},    {ID_FILE_IMPORT, QKeySequence::Open},
        {ID_FILE_SAVE, QKeySequence::Save},  {ID_FILE_EXPORT, QKeySequence::SaveAs},
        {ID_FILE_CLOSE, QKeySequence::Quit}, {ID_EDIT_UNDO, QKeySequence::Undo}};
    for (const auto& [id, keys] : shortcuts) EXPECT_EQ(MenuCommand(0, id)->shortcut(), keys) << id;
    for (QAction* menu : w.MenuBar()->actions())
        EXPECT_TRUE(menu->text().contains(QLatin1Char('&'))) << menu->text().toStdString();
}

// Recent projects and the folder last used for each kind of file stay with
// the user from one start to the next.
TEST_F(DocumentTest, RecentProjectsAndFoldersAreRemembered) {
    Import(DemoProject());
    ChooseLanguage(0);
    m_prompts->answers.push_back(QString::fromStdString(Demo("English").string()));
    Click(IDC_ADD_FILES);
    m_prompts->answers.push_back(QString::fromStdString((m_dir / "other.ipc").string()));
    Command(ID_FILE_EXPORT);
    m_window.reset();

    CParloDlg& w = Window();  // as at the next start
    Command(ID_FILE_IMPORT);
    EXPECT_EQ(m_prompts->dialogs.back().start, m_dir.path().string());
    ChooseLanguage(0);
    Click(IDC_ADD_FILES);
    EXPECT_EQ(m_prompts->dialogs.back().kind, "folder");
    EXPECT_EQ(m_prompts->dialogs.back().start, Text(kCaptionPromptFolder, true));
    EXPECT_EQ(m_prompts->dialogs.back().startFolder, Demo("English").string());

    QMenu* recent = w.MenuBar()->findChild<QMenu*>(QString::number(IDR_MENU_RECENT));
    ASSERT_NE(recent, nullptr);
    emit recent->aboutToShow();
    ASSERT_EQ(recent->actions().size(), 2);
    EXPECT_EQ(recent->actions()[0]->text(), "&1 other.ipc");
    EXPECT_EQ(recent->actions()[1]->text(), "&2 demo.ipc");
    recent->actions()[1]->trigger();
    EXPECT_EQ(w.ProjectFile(), DemoProject().string());
    EXPECT_EQ(TabTexts(), (std::vector<std::string>{"English", "Chinese"}));

    // A project that is gone is told and leaves the list.
    std::filesystem::remove(m_dir / "other.ipc");
    Texts();
    emit recent->aboutToShow();
    ASSERT_EQ(recent->actions()[1]->text(), "&2 other.ipc");
    recent->actions()[1]->trigger();
    EXPECT_EQ(Texts().size(), 1u);
    EXPECT_EQ(UserSettings().RecentFiles(),
              QStringList{QString::fromStdString(DemoProject().string())});
}

// `parlo FILE.ipc` opens that project.
TEST_F(DocumentTest, AProjectNamedOnTheCommandLineOpens) {
    CParloDlg& w = Window();
    CParloApp::OpenStartFiles(w, {"parlo", QString::fromStdString(DemoProject().string())});
    EXPECT_EQ(w.ProjectFile(), DemoProject().string());
    EXPECT_EQ(TabTexts(), (std::vector<std::string>{"English", "Chinese"}));
    EXPECT_FALSE(w.isWindowModified());
}

}  // namespace
}  // namespace parlo::test
