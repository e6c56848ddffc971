// SPDX-License-Identifier: GPL-3.0-or-later
// The window with the keyboard alone: where it starts, the order Tab
// follows, the access keys of both language files, the Operate menu's
// commands and their shortcuts, and Return acting on the focused control.

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <set>

#include "app/prompt_panel.h"
#include "window_fixture.h"

namespace parlo::test {
namespace {

class KeyboardTest : public WindowTest {
protected:
    CParloDlg& ActiveWindow() {
        CParloDlg& w = Window();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }

    // The control with the focus: its number, or a name for those without.
    std::string Focused() {
        QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr) return "none";
        if (const int id = ControlIdOf(focus); id != 0) return std::to_string(id);
        if (focus == Window().PlayButton()) return "play";
        if (focus == Window().StopButton()) return "stop";
        return focus->metaObject()->className();
    }

    std::vector<std::string> FocusChain(Qt::Key key, Qt::KeyboardModifiers modifiers, int steps) {
        std::vector<std::string> chain{Focused()};
        for (int i = 0; i < steps; ++i) {
            QTest::keyClick(QApplication::focusWidget(), key, modifiers);
            chain.push_back(Focused());
        }
        return chain;
    }
};

std::string Id(int id) {
    return std::to_string(id);
}

// The visual order: the known languages, ">>", "<<", the chosen languages,
// the tabs, Add Files, the grid, "...", the port, Read, Convert, Write,
// Exit, then play and stop below; and round again. The grid is left with
// Tab; its cells are walked with the arrow keys.
TEST_F(KeyboardTest, TabFollowsTheVisualOrderAndLeavesTheGrid) {
    ActiveWindow();
    ChooseLanguage(0);
    Window().ListAll()->setFocus(Qt::TabFocusReason);
    const std::vector<std::string> order = {
        Id(IDC_LIST_ALL),    Id(IDC_ADD_LANG), Id(IDC_REMOVE_LANG),
        Id(IDC_LIST_CHOSEN), Id(IDC_TAB_LANG), Id(IDC_ADD_FILES),
        Id(IDC_GRID),        Id(IDC_BROWSE),   Id(IDC_PORT),
        Id(IDC_READ),        Id(IDC_CONVERT),  Id(IDC_WRITE),
        Id(IDC_EXIT),        "play",           "stop",
        Id(IDC_LIST_ALL)};
    // Without a radio Read and Write wait, and play and stop wait for a
    // prompt to play: Tab passes them by.
    std::vector<std::string> enabled;
    for (const std::string& name : order) {
        const bool waiting =
            name == "play" || name == "stop" || name == Id(IDC_READ) || name == Id(IDC_WRITE);
        if (!waiting) enabled.push_back(name);
    }
    EXPECT_FALSE(Control(IDC_READ)->isEnabled());
    EXPECT_EQ(FocusChain(Qt::Key_Tab, Qt::NoModifier, static_cast<int>(enabled.size()) - 1),
              enabled);
    std::vector<std::string> back(enabled.rbegin(), enabled.rend());
    EXPECT_EQ(FocusChain(Qt::Key_Backtab, Qt::ShiftModifier, static_cast<int>(back.size()) - 1),
              back);

    PromptGrid* grid = Window().Grid();
    grid->setFocus(Qt::TabFocusReason);
    grid->SetCurrentCell(3, 1);
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(grid->Row(), 4);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(Focused(), Id(IDC_GRID));
}

TEST_F(KeyboardTest, OpensWithTheFocusOnTheKnownLanguagesShowingARow) {
    CParloDlg& w = ActiveWindow();
    EXPECT_EQ(QApplication::focusWidget(), w.ListAll());
    // The row that Return would move is marked, without being chosen yet.
    EXPECT_NE(w.ListAll()->currentItem(), nullptr);
    EXPECT_EQ(w.Editor().m_nSelAll, -1);
    QTest::keyClick(w.ListAll(), Qt::Key_Return);
    EXPECT_EQ(Rows(w.ListChosen(), 1), (std::vector<std::string>{"English"}));
}

// Return presses the focused button and moves the focused known language;
// on any other control (the tabs just clicked, the grid) it does nothing.
TEST_F(KeyboardTest, ReturnActsOnTheFocusedControlOnly) {
    CParloDlg& w = ActiveWindow();
    ChooseLanguage(0);
    ChooseLanguage(0);
    const QRect tab = w.TabLang()->tabRect(0);
    QTest::mouseClick(w.TabLang(), Qt::LeftButton, {}, tab.center());
    EXPECT_EQ(QApplication::focusWidget(), w.TabLang());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(Rows(w.ListChosen(), 1).size(), 2u);

    w.Grid()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.Grid(), Qt::Key_Return);
    EXPECT_EQ(Rows(w.ListChosen(), 1).size(), 2u);
    EXPECT_TRUE(m_prompts->dialogs.empty());

    Control(IDC_ADD_FILES)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Control(IDC_ADD_FILES), Qt::Key_Return);
    ASSERT_EQ(m_prompts->dialogs.size(), 1u);
}

// Every button, label and menu entry has an access key, none used twice
// where they act together, in both interface languages.
TEST_F(KeyboardTest, EveryButtonLabelAndMenuEntryHasAnAccessKey) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        TheStringFile().SelectLanguageFile(language);
        m_window.reset();
        CParloDlg& w = Window();
        std::map<QKeySequence, std::string> window;
        const auto take = [](std::map<QKeySequence, std::string>& scope, const QString& text) {
            const QKeySequence key = QKeySequence::mnemonic(text);
            EXPECT_FALSE(key.isEmpty()) << text.toStdString();
            if (key.isEmpty()) return;
            const auto [at, added] = scope.emplace(key, text.toStdString());
            EXPECT_TRUE(added) << text.toStdString() << " and " << at->second;
        };
        for (QAbstractButton* button : w.findChildren<QAbstractButton*>()) {
            if (button->text().isEmpty()) continue;  // icons only: play and stop
            take(window, button->text());
        }
        for (QLabel* label : w.findChildren<QLabel*>()) {
            if (label->buddy() != nullptr) take(window, label->text());
        }
        for (QAction* top : w.MenuBar()->actions()) {
            take(window, top->text());
            if (top->menu() == nullptr) continue;
            std::map<QKeySequence, std::string> menu;
            for (QAction* item : top->menu()->actions()) {
                if (item->isSeparator() || item->objectName().startsWith("language:")) continue;
                take(menu, item->text());
            }
        }
    }
}

// An access key moves the focus to its control or presses its button (a
// button pressed by its key is seen going down and up first).
TEST_F(KeyboardTest, AccessKeysReachTheirControls) {
    CParloDlg& w = ActiveWindow();
    QTest::keyClick(&w, Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(Focused(), Id(IDC_PORT));
    ClickRow(w.ListAll(), 1);
    QTest::keyClick(&w, Qt::Key_Greater, Qt::AltModifier);
    EXPECT_TRUE(WaitUntil([&] { return Rows(w.ListChosen(), 1).size() == 1; }));
    EXPECT_EQ(Rows(w.ListChosen(), 1), (std::vector<std::string>{"Chinese"}));
    QTest::keyClick(&w, Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(WaitUntil([&] { return !m_prompts->dialogs.empty(); }))
        << "Add Files asks for a folder";
}

// Read, Write and Convert are also in the Operate menu, and every command
// there has a shortcut; each does what its button does, and waits when it
// waits.
TEST_F(KeyboardTest, OperateMenuHoldsTheRadioCommandsWithShortcuts) {
    CParloDlg& w = Window();
    QMenu* operate = nullptr;
    for (QAction* top : w.MenuBar()->actions())
        if (top->objectName() == QString::number(IDR_MENU_OPERATE)) operate = top->menu();
    ASSERT_NE(operate, nullptr);
    std::set<int> commands;
    for (QAction* item : operate->actions()) {
        if (item->isSeparator()) continue;
        EXPECT_FALSE(item->shortcut().isEmpty()) << item->text().toStdString();
        commands.insert(item->objectName().toInt());
    }
    for (int id :
         std::initializer_list<int>{IDC_READ, IDC_WRITE, IDC_CONVERT, ID_OPERATE_BURN,
                                    ID_OPERATE_RESTORE, ID_OPERATE_PREPARE, ID_OPERATE_SAY})
        EXPECT_TRUE(commands.contains(id)) << id;

    // No radio: Read and Write wait, in the menu as on the buttons.
    EXPECT_FALSE(Control(IDC_READ)->isEnabled());
    EXPECT_FALSE(MenuCommand(0, IDC_READ)->isEnabled());
    EXPECT_FALSE(MenuCommand(0, IDC_WRITE)->isEnabled());
    // Convert from the menu is Convert: without a language it says so.
    MenuCommand(0, IDC_CONVERT)->trigger();
    EXPECT_EQ(Texts(), (std::vector<std::string>{GetLangString(kTextNoLanguages)}));
}

}  // namespace
}  // namespace parlo::test
