// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing, ordering and removing languages through the real window: the
// lists, the tabs, the slots and the grid must agree after every step.

#include <QTabBar>

#include "i18n/text_numbers.h"
#include "window_fixture.h"

namespace parlo::test {
namespace {

TEST_F(WindowTest, ChoosingThreeAndRemovingTheMiddleOneRepacksTheSlots) {
    CParloDlg& w = Window();
    WritePromptFolder(m_dir / "a", {1});
    WritePromptFolder(m_dir / "c", {16});
    for (const char* folder : std::initializer_list<const char*>{"a", nullptr, "c"}) {
        ChooseLanguage(0);
        if (folder != nullptr) {
            m_prompts->answers.push_back(QString::fromStdString((m_dir / folder).string()));
            Click(IDC_ADD_FILES);
        }
    }
    EXPECT_EQ(Rows(w.ListChosen(), 1), (std::vector<std::string>{"English", "Chinese", "Korean"}));
    EXPECT_EQ(Rows(w.ListAll(), 1).front(), "Russian");
    EXPECT_EQ(Rows(w.ListAll(), 0).front(), "1");
    EXPECT_TRUE(w.TabLang()->isVisible());
    EXPECT_EQ(w.TabLang()->currentIndex(), 2);
    EXPECT_EQ(Cell(16, 1), (m_dir / "c" / "16.wav").string());

    DoubleClickRow(w.ListChosen(), 1);  // Chinese
    const VoiceProject& p = w.Project();
    EXPECT_EQ(p.m_arrProjectLangs, (std::vector<std::string>{"English", "Korean"}));
    EXPECT_EQ(p.m_langSlots[0].arrWavPath[0], (m_dir / "a" / "1.wav").string());
    EXPECT_EQ(p.m_langSlots[1].strName, "Korean");
    EXPECT_EQ(p.m_langSlots[1].arrWavPath[15], (m_dir / "c" / "16.wav").string());
    EXPECT_EQ(p.m_langSlots[2], LanguageSlot{});
    EXPECT_EQ(TabTexts(), (std::vector<std::string>{"English", "Korean"}));
    // Korean moved up into the highlighted row: it is the language shown.
    EXPECT_EQ(w.ListChosen()->SelectedRow(), 1);
    EXPECT_EQ(w.TabLang()->currentIndex(), 1);
    EXPECT_EQ(w.Editor().m_nSelChosen, 1);
    EXPECT_EQ(Cell(1, 1), "");
    EXPECT_EQ(Cell(16, 1), (m_dir / "c" / "16.wav").string());
    EXPECT_EQ(Rows(w.ListChosen(), 0), (std::vector<std::string>{"1", "2"}));
    // Chinese is back among the known languages, every row renumbered.
    const auto all = Rows(w.ListAll(), 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), "Chinese"), 1);
    EXPECT_EQ(Rows(w.ListAll(), 0).back(), "13");

    // Switching tabs and clicking rows show each language's own prompts.
    w.TabLang()->setCurrentIndex(0);
    EXPECT_EQ(w.Editor().m_nSelChosen, 0);
    EXPECT_EQ(w.ListChosen()->SelectedRow(), 0);
    EXPECT_EQ(Cell(1, 1), (m_dir / "a" / "1.wav").string());
    ClickRow(w.ListChosen(), 1);
    EXPECT_EQ(Cell(16, 1), (m_dir / "c" / "16.wav").string());
    ClickRow(w.ListChosen(), 0);
    EXPECT_EQ(w.TabLang()->currentIndex(), 0);
    EXPECT_EQ(Cell(1, 1), (m_dir / "a" / "1.wav").string());
    EXPECT_EQ(Cell(16, 1), "");
    EXPECT_EQ(m_prompts->messages.size(), 2u);  // only the two lists of missing files
}

TEST_F(WindowTest, TenLanguagesAtMostAndARemovedOneStartsEmpty) {
    CParloDlg& w = Window();
    for (int i = 0; i < 10; ++i) ChooseLanguage(0);
    EXPECT_EQ(w.Project().m_nLangCount, 10);
    // After each move the same row of the known list is selected again.
    EXPECT_EQ(w.ListAll()->SelectedRow(), 0);
    EXPECT_EQ(Rows(w.ListAll(), 1).front(), "Turkish");
    // An eleventh is refused with the reason, whichever way it is asked for;
    // ">>" waits until a language goes.
    EXPECT_FALSE(Control(IDC_ADD_LANG)->isEnabled());
    DoubleClickRow(w.ListAll(), 0);
    w.ListAll()->setFocus();
    QTest::keyClick(w.ListAll(), Qt::Key_Return);
    EXPECT_EQ(Texts(), std::vector<std::string>(2, GetLangString(kTextTooManyLanguages)));
    EXPECT_EQ(w.Project().m_nLangCount, 10);
    EXPECT_EQ(w.TabLang()->count(), 10);

    WritePromptFolder(m_dir / "p", {1, 2});
    m_prompts->answers.push_back(QString::fromStdString((m_dir / "p").string()));
    Click(IDC_ADD_FILES);  // the newest language, Spanish, is the target
    EXPECT_EQ(w.Project().m_langSlots[9].arrWavPath[1], (m_dir / "p" / "2.wav").string());

    ClickRow(w.ListChosen(), 9);
    Click(IDC_REMOVE_LANG);
    EXPECT_EQ(w.ListChosen()->SelectedRow(), 8);  // the new last row
    EXPECT_TRUE(Control(IDC_ADD_LANG)->isEnabled());
    // Back in the known list at its place in the table, before Turkish.
    EXPECT_EQ(Rows(w.ListAll(), 1)[0], "Spanish");
    EXPECT_EQ(Rows(w.ListAll(), 1)[1], "Turkish");
    EXPECT_EQ(Rows(w.ListAll(), 0)[1], "2");
    const int spanish = 0;
    ChooseLanguage(spanish);
    EXPECT_EQ(w.Project().m_nLangCount, 10);
    EXPECT_EQ(w.Project().m_langSlots[9].strName, "Spanish");
    EXPECT_EQ(w.Project().m_langSlots[9].arrWavPath[1], "");
    EXPECT_EQ(Cell(2, 1), "");
}

TEST_F(WindowTest, RemovingTheOnlyLanguageLeavesNoTabAndAnEmptyGrid) {
    CParloDlg& w = Window();
    WritePromptFolder(m_dir / "p", {3});
    ChooseLanguage(4);
    m_prompts->answers.push_back(QString::fromStdString((m_dir / "p").string()));
    Click(IDC_ADD_FILES);
    ClickRow(w.ListChosen(), 0);
    Click(IDC_REMOVE_LANG);
    EXPECT_EQ(w.TabLang()->count(), 0);
    EXPECT_EQ(Cell(3, 1), "");
    EXPECT_EQ(w.Editor().m_nSelChosen, -1);
    EXPECT_EQ(w.Project(), VoiceProject{});
    EXPECT_EQ(Rows(w.ListAll(), 1)[4], "German");  // back at its place in the table
    EXPECT_EQ(Rows(w.ListAll(), 0).back(), "15");

    // Nothing selected in either list: both buttons do nothing, silently.
    Click(IDC_REMOVE_LANG);
    m_prompts->messages.clear();
    Click(IDC_BROWSE);
    ASSERT_EQ(m_prompts->messages.size(), 1u);
    EXPECT_EQ(m_prompts->messages[0].text, GetLangString(kTextNoTargetLanguage));
}

// A click in the empty part of a list keeps the highlighted row.
TEST_F(WindowTest, ClickInTheEmptyPartOfAListKeepsTheSelection) {
    CParloDlg& w = Window();
    ChooseLanguage(0);
    ChooseLanguage(0);
    ClickRow(w.ListChosen(), 0);
    QTest::mouseClick(w.ListChosen()->viewport(), Qt::LeftButton, {},
                      QPoint(10, w.ListChosen()->viewport()->height() - 5));
    EXPECT_EQ(w.ListChosen()->SelectedRow(), 0);
    EXPECT_EQ(w.Editor().m_nSelChosen, 0);
    DoubleClickAt(w.ListChosen(), QPoint(10, w.ListChosen()->viewport()->height() - 5));
    EXPECT_EQ(w.Project().m_nLangCount, 2);
}

TEST_F(WindowTest, DoubleClickOnAKnownLanguageChoosesIt) {
    CParloDlg& w = Window();
    DoubleClickRow(w.ListAll(), 2);
    EXPECT_EQ(w.Project().m_arrProjectLangs, (std::vector<std::string>{"Korean"}));
    EXPECT_EQ(TabTexts(), (std::vector<std::string>{"Korean"}));
    EXPECT_EQ(w.Editor().m_nSelChosen, 0);
}

TEST_F(WindowTest, NewFileDropsTheProjectAndOffersEveryLanguage) {
    CParloDlg& w = Window();
    WritePromptFolder(m_dir / "p", {1, 2, 3});
    for (int i = 0; i < 10; ++i) {
        ChooseLanguage(0);
        m_prompts->answers.push_back(QString::fromStdString((m_dir / "p").string()));
        Click(IDC_ADD_FILES);
    }
    QAction* newFile = MenuCommand(0, ID_FILE_NEW);
    for (int i = 0; i < 2; ++i) {
        newFile->trigger();
        EXPECT_EQ(w.Project(), VoiceProject{});
        EXPECT_EQ(Rows(w.ListAll(), 1).size(), 15u);
        EXPECT_TRUE(Rows(w.ListChosen(), 1).empty());
        EXPECT_EQ(w.TabLang()->count(), 0);
        EXPECT_TRUE(w.TabLang()->isVisible());
        EXPECT_EQ(Cell(1, 1), "");
        EXPECT_EQ(w.LastDir(), "");
    }
    ChooseLanguage(7);
    EXPECT_EQ(w.Project().m_langSlots[0].strName, "Polish");
    EXPECT_EQ(w.Project().m_langSlots[0].arrWavPath[0], "");
    EXPECT_EQ(w.Project().m_langSlots[1], LanguageSlot{});
}

}  // namespace
}  // namespace parlo::test
