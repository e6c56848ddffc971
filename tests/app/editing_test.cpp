// SPDX-License-Identifier: GPL-3.0-or-later
// What is on screen is what gets edited: the language whose tab is shown
// gets the files, the highlighted row is the one ">>" and "<<" act on
// however it was highlighted, every edit can be undone, and files dropped
// onto the grid are checked as "..." and Add Files check them.

#include <QLineEdit>
#include <QMimeData>
#include <QUndoStack>
#include <QUrl>

#include "editing_fixture.h"
#include "i18n/text_numbers.h"

namespace parlo::test {
namespace {

// After Import the tab shown is the last language; "..." and Add Files give
// files to that language, whatever row was clicked before.
TEST_F(EditingTest, FilesGoToTheLanguageWhoseTabIsShown) {
    CParloDlg& w = Window();
    for (int i = 0; i < 4; ++i) ChooseLanguage(0);
    ClickRow(w.ListChosen(), 3);
    Import(DemoProject());
    ASSERT_EQ(TabTexts(), (std::vector<std::string>{"English", "Chinese"}));
    ASSERT_EQ(w.TabLang()->currentIndex(), 1);
    const auto wav = m_dir / "x.wav";
    WriteFile(wav, MakeWav(8000, 16, 1, 10));
    w.Grid()->SetCurrentCell(3, 1);
    m_prompts->answers.push_back(QString::fromStdString(wav.string()));
    Click(IDC_BROWSE);
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(w.Project().m_langSlots[1].arrWavPath[2], wav.string());
    EXPECT_EQ(Cell(3, 1), wav.string());
    EXPECT_NE(w.Project().m_langSlots[0].arrWavPath[2], wav.string());

    // Another tab: that language is the one edited.
    w.TabLang()->setCurrentIndex(0);
    EXPECT_EQ(w.ListChosen()->SelectedRow(), 0);
    WritePromptFolder(m_dir / "p", {5});
    m_prompts->answers.push_back(QString::fromStdString((m_dir / "p").string()));
    Click(IDC_ADD_FILES);
    EXPECT_EQ(w.Project().m_langSlots[0].arrWavPath[4], (m_dir / "p" / "5.wav").string());
    EXPECT_EQ(Cell(5, 1), (m_dir / "p" / "5.wav").string());
    EXPECT_NE(w.Project().m_langSlots[1].arrWavPath[4], (m_dir / "p" / "5.wav").string());
}

TEST_F(EditingTest, TheHighlightedRowIsTheOneActedOn) {
    CParloDlg& w = Window();
    for (int i = 0; i < 3; ++i) ChooseLanguage(0);  // English, Chinese, Korean
    // Right after ">>" the new language is highlighted, shown, and removed by "<<".
    EXPECT_EQ(w.ListChosen()->SelectedRow(), 2);
    Click(IDC_REMOVE_LANG);
    EXPECT_EQ(w.Project().m_arrProjectLangs, (std::vector<std::string>{"English", "Chinese"}));

    ClickRow(w.ListChosen(), 0);
    Click(IDC_REMOVE_LANG);  // English
    ASSERT_EQ(Rows(w.ListChosen(), 1), (std::vector<std::string>{"Chinese"}));
    EXPECT_EQ(w.ListChosen()->SelectedRow(), 0);
    EXPECT_EQ(w.TabLang()->currentIndex(), 0);
    ChooseLanguage(0);  // English, back at the top of the known list
    ChooseLanguage(0);  // Korean
    ASSERT_EQ(Rows(w.ListChosen(), 1), (std::vector<std::string>{"Chinese", "English", "Korean"}));

    // Arrow keys highlight rows as clicks do.
    ClickRow(w.ListChosen(), 0);
    QTest::keyClick(w.ListChosen(), Qt::Key_Down);
    EXPECT_EQ(w.TabLang()->currentIndex(), 1);
    Click(IDC_REMOVE_LANG);
    EXPECT_EQ(Rows(w.ListChosen(), 1), (std::vector<std::string>{"Chinese", "Korean"}));
    EXPECT_EQ(TabTexts(), (std::vector<std::string>{"Chinese", "Korean"}));
    EXPECT_EQ(Rows(w.ListChosen(), 1)[static_cast<std::size_t>(w.ListChosen()->SelectedRow())],
              TabTexts()[static_cast<std::size_t>(w.TabLang()->currentIndex())]);

    ClickRow(w.ListAll(), 2);
    QTest::keyClick(w.ListAll(), Qt::Key_Down);
    const std::string next = Rows(w.ListAll(), 1)[3];
    Click(IDC_ADD_LANG);
    EXPECT_EQ(w.Project().m_arrProjectLangs.back(), next);
}

// A language put back with "<<" returns to its place in the table.
TEST_F(EditingTest, ARemovedLanguageReturnsToItsTablePlace) {
    CParloDlg& w = Window();
    const std::vector<std::string> start = Rows(w.ListAll(), 1);
    for (int row : {9, 2, 0}) ChooseLanguage(row);  // Spanish, Korean, English
    for (int i = 0; i < 3; ++i) {
        ClickRow(w.ListChosen(), 0);
        Click(IDC_REMOVE_LANG);
    }
    EXPECT_EQ(Rows(w.ListAll(), 1), start);
    EXPECT_EQ(Rows(w.ListAll(), 0).back(), "15");
}

TEST_F(EditingTest, EveryEditCanBeUndoneAndRedone) {
    CParloDlg& w = Window();
    QAction* undo = MenuCommand(0, ID_EDIT_UNDO);
    QAction* redo = MenuCommand(0, ID_EDIT_REDO);
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    EXPECT_FALSE(undo->isEnabled());
    std::vector<VoiceProject> steps{w.Project()};
    const auto step = [&] { steps.push_back(w.Project()); };

    ChooseLanguage(0);
    step();
    m_prompts->answers.push_back(QString::fromStdString(Demo("English").string()));
    Click(IDC_ADD_FILES);
    step();
    ChooseLanguage(0);
    step();
    const auto wav = m_dir / "x.wav";
    WriteFile(wav, MakeWav(8000, 16, 1, 10));
    m_prompts->answers.push_back(QString::fromStdString(wav.string()));
    Click(IDC_BROWSE);
    step();
    ClickRow(w.ListChosen(), 0);
    Click(IDC_REMOVE_LANG);
    step();
    auto* version = static_cast<QLineEdit*>(Control(IDC_PACK_VER));
    version->show();
    QTest::keyClicks(version, "X2");  // one edit, however many keys
    Command(ID_FILE_NEW);
    step();
    ASSERT_EQ(w.UndoStack()->count(), 7);

    undo->trigger();  // New File
    EXPECT_EQ(w.Project(), steps[5]);
    EXPECT_EQ(version->text(), "T1.00.01X2");
    EXPECT_EQ(TabTexts(), (std::vector<std::string>{"Chinese"}));
    undo->trigger();  // the version text
    EXPECT_EQ(version->text(), "T1.00.01");
    for (int i = 4; i >= 0; --i) {
        SCOPED_TRACE(i);
        undo->trigger();
        EXPECT_EQ(w.Project(), steps[static_cast<std::size_t>(i)]);
        EXPECT_EQ(Rows(w.ListChosen(), 1), w.Project().m_arrProjectLangs);
        EXPECT_EQ(TabTexts(), w.Project().m_arrProjectLangs);
    }
    EXPECT_EQ(Rows(w.ListAll(), 1).front(), "English");
    EXPECT_FALSE(undo->isEnabled());
    for (std::size_t i = 1; i < steps.size() - 1; ++i) {
        redo->trigger();
        EXPECT_EQ(w.Project(), steps[i]);
    }
    EXPECT_EQ(Cell(16, 1), wav.string());  // Chinese, shown again with its file
    EXPECT_EQ(undo->shortcut(), QKeySequence(QKeySequence::Undo));
    EXPECT_TRUE(redo->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
}

TEST_F(EditingTest, DroppedFilesAreCheckedAndAssignedLikeChosenOnes) {
    CParloDlg& w = Window();
    ChooseLanguage(0);
    const auto one = m_dir / "welcome.wav";
    WriteFile(one, MakeWav(8000, 16, 1, 10));
    DropOnGrid(5, {one});
    EXPECT_EQ(w.Project().m_langSlots[0].arrWavPath[4], one.string());
    EXPECT_EQ(Cell(5, 1), one.string());

    // A folder is taken as Add Files takes it.
    DropOnGrid(1, {Demo("English")});
    EXPECT_EQ(w.Project().m_langSlots[0].arrWavPath[4], (Demo("English") / "5.wav").string());
    EXPECT_EQ(w.Project().m_langSlots[0].arrWavPath[15], (Demo("English") / "16.wav").string());
    EXPECT_TRUE(Texts().empty());

    // Several files go by their numbers; a refused one is named with what it is.
    WritePromptFolder(m_dir / "n", {2, 7});
    WriteFile(m_dir / "n" / "9.wav", MakeWav(16000, 16, 1, 10));
    DropOnGrid(-1, {m_dir / "n" / "2.wav", m_dir / "n" / "7.wav", m_dir / "n" / "9.wav"});
    EXPECT_EQ(w.Project().m_langSlots[0].arrWavPath[1], (m_dir / "n" / "2.wav").string());
    EXPECT_EQ(w.Project().m_langSlots[0].arrWavPath[6], (m_dir / "n" / "7.wav").string());
    EXPECT_EQ(w.Project().m_langSlots[0].arrWavPath[8], (Demo("English") / "9.wav").string());
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           (m_dir / "n" / "9.wav").string() +
                           FormatText(Text(kTextNotPromptFormat), "16000 Hz, 16-bit, mono")}));

    // A drop is an edit like any other.
    MenuCommand(0, ID_EDIT_UNDO)->trigger();
    EXPECT_EQ(w.Project().m_langSlots[0].arrWavPath[1], (Demo("English") / "2.wav").string());

    // A project file dropped onto the window opens, after asking about changes.
    m_prompts->saveAnswers.push_back(SaveChoice::Cancel);
    DropOnWindow({DemoProject()});
    EXPECT_EQ(m_prompts->dialogs.back().kind, "save question");
    EXPECT_EQ(TabTexts(), (std::vector<std::string>{"English"}));
    DropOnWindow({DemoProject()});  // Discard
    EXPECT_EQ(TabTexts(), (std::vector<std::string>{"English", "Chinese"}));
    EXPECT_EQ(w.ProjectFile(), DemoProject().string());
}

// A refused prompt file names the file, what it is and where prompt files
// are made; Add Files tells all refused files of the folder at once.
TEST_F(EditingTest, RefusedPromptFilesSayWhatTheyAre) {
    CParloDlg& w = Window();
    ChooseLanguage(0);
    const auto loud = m_dir / "loud.wav";
    WriteFile(loud, MakeWav(44100, 24, 2, 10));
    m_prompts->answers.push_back(QString::fromStdString(loud.string()));
    Click(IDC_BROWSE);
    ASSERT_EQ(m_prompts->messages.size(), 1u);
    EXPECT_EQ(m_prompts->messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(Texts()[0],
              loud.string() + FormatText(Text(kTextNotPromptFormat), "44100 Hz, 24-bit, stereo"));
    EXPECT_NE(Text(kTextNotPromptFormat).find("Operate > Prepare Audio Files"), std::string::npos);

    const auto folder = m_dir / "mixed";
    WritePromptFolder(folder, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    WriteFile(folder / "4.wav", MakeWav(22050, 16, 1, 10));
    WriteFile(folder / "9.wav", MakeWav(8000, 8, 1, 10));
    m_prompts->answers.push_back(QString::fromStdString(folder.string()));
    Click(IDC_ADD_FILES);
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], FormatText(Text(kTextFolderRefused), folder.string() + "/") +
                            "\n4.wav: 22050 Hz, 16-bit, mono\n9.wav: 8000 Hz, 8-bit, mono\n" +
                            Text(kTextPrepareHint) + "\n\n" +
                            FormatText(Text(kTextOneFileMissing), (folder / "16.wav").string()));
    EXPECT_EQ(w.Project().m_langSlots[0].arrWavPath[4], (folder / "5.wav").string());
    EXPECT_EQ(w.Project().m_langSlots[0].arrWavPath[3], "");
}

}  // namespace
}  // namespace parlo::test
