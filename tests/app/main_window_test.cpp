// SPDX-License-Identifier: GPL-3.0-or-later
// The window as it starts: layout, start-up population, relabelling from the
// language file, and the ways it ends.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>

#include "app/about_dlg.h"
#include "app/grid_geometry.h"
#include "window_fixture.h"

namespace parlo::test {
namespace {

// The shares of the width stay those of the original grid, whatever its
// width, as long as every column but the file's gets what it needs; the file
// column gives way first.
TEST(GridGeometry, ColumnsKeepTheirSharesOfTheWidth) {
    EXPECT_EQ(GridColumnWidths(572), (std::array<int, 4>{45, 346, 80, 101}));
    EXPECT_EQ(GridColumnWidths(572, {60, 0, 80, 120}), (std::array<int, 4>{60, 312, 80, 120}));
    EXPECT_EQ(GridColumnWidths(1000, {60, 0, 80, 120}), (std::array<int, 4>{80, 603, 140, 177}));
    const std::array<int, 4> least = {60, 0, 90, 120};
    for (int width : {0, 1, 100, 270, 573, 1280}) {
        SCOPED_TRACE(width);
        const std::array<int, 4> widths = GridColumnWidths(width, least);
        EXPECT_EQ(widths[0] + widths[1] + widths[2] + widths[3], width);
        for (int w : widths) EXPECT_GE(w, 0);
        if (width >= 270) {
            for (int col : {0, 2, 3}) EXPECT_GE(widths[col], least[col]) << col;
        }
    }
    EXPECT_EQ(GridHeaderHeight(20), 24);
}

TEST_F(WindowTest, StartsWithTheTemplatePopulated) {
    CParloDlg& w = Window();
    EXPECT_EQ(w.windowTitle(), "Untitled[*] - Parlo");
    for (const TemplateControl& c : MainWindowTemplate()) EXPECT_NE(Control(c.id), nullptr) << c.id;
    EXPECT_EQ(static_cast<QPushButton*>(Control(IDC_READ))->text(), "&Read");
    EXPECT_FALSE(Control(IDC_PROGRESS)->isVisible());
    EXPECT_FALSE(w.TabLang()->isVisible());

    // Without voicepack.bin beside the program the version box is hidden but
    // still holds the start value Convert reads.
    EXPECT_FALSE(Control(IDC_PACK_VER)->isVisible());
    EXPECT_FALSE(Control(IDC_PACK_VER_LABEL)->isVisible());
    EXPECT_EQ(static_cast<QLineEdit*>(Control(IDC_PACK_VER))->text(), "T1.00.01");
    const auto panes = w.StatusBar()->findChildren<QLabel*>();
    ASSERT_EQ(panes.size(), 2);
    EXPECT_EQ(panes[0]->text(), "Version");
    EXPECT_EQ(panes[1]->text(), "V1.00.03.003");

    EXPECT_EQ(Rows(w.ListAll(), 0).size(), 15u);
    EXPECT_EQ(Rows(w.ListAll(), 0).front(), "1");
    EXPECT_EQ(Rows(w.ListAll(), 1)[13], "Japanese");
    EXPECT_TRUE(Rows(w.ListChosen(), 0).empty());
    EXPECT_EQ(w.ListAll()->headerItem()->text(0), "No.");
    EXPECT_EQ(w.ListAll()->headerItem()->text(1), "Language");

    EXPECT_EQ(Cell(0, 1), "WAV file");
    EXPECT_EQ(Cell(0, 3), "State");
    EXPECT_EQ(Cell(16, 0), "16");
    EXPECT_EQ(w.Grid()->Row(), 16);
    EXPECT_EQ(w.Grid()->Col(), 3);

    EXPECT_TRUE(w.ConvertsToFile());
    EXPECT_EQ(w.Editor().m_nSelAll, -1);
    EXPECT_EQ(w.Editor().m_nSelChosen, -1);
    EXPECT_EQ(w.Maps().DisplayNameOf(2052), "Chinese");
}

TEST_F(WindowTest, VersionBoxShowsWithVoicepackBin) {
    WriteFile(m_dir / "voicepack.bin", "");
    Window();
    EXPECT_TRUE(Control(IDC_PACK_VER)->isVisible());
    EXPECT_TRUE(Control(IDC_PACK_VER_LABEL)->isVisible());
}

// The "..." button follows the current cell and stays inside the grid.
TEST_F(WindowTest, BrowseButtonFollowsTheCurrentCell) {
    CParloDlg& w = Window();
    QWidget* browse = Control(IDC_BROWSE);
    const QRect grid = w.Grid()->geometry();
    for (const auto& [row, col] : {std::pair{16, 3}, {3, 1}, {9, 2}}) {
        SCOPED_TRACE(row);
        w.Grid()->SetCurrentCell(row, col);
        const QRect cell = w.Grid()->visualRect(w.Grid()->model()->index(row - 1, 1));
        EXPECT_TRUE(browse->isVisible());
        EXPECT_EQ(browse->y(),
                  grid.y() + w.Grid()->viewport()->mapTo(w.Grid(), cell.topLeft()).y());
        EXPECT_TRUE(grid.contains(browse->geometry()));
    }
    // The fixed header row and number column never hold the current cell.
    w.Grid()->SetCurrentCell(0, 0);
    EXPECT_EQ(w.Grid()->Row(), 1);
    EXPECT_EQ(w.Grid()->Col(), 1);
}

TEST_F(WindowTest, RelabelsFromTheLanguageFile) {
    UseLanguageLines(
        "S0208436=Voice "
        "Tool\nS0208416=Lesen\nS0208417=\n"
        "S0208432=Extras\nS0208454=Brennen\nS0208500=Vorbereiten\nS0208520=Sicherung\n"
        "S0208447=PackVer\n"
        "S0108415=1.English;2.Chinese;x;.Korean;5.Ger.man;\n",
        "S0008418=1\nS0008445=0\n");
    CParloDlg& w = Window();
    EXPECT_EQ(w.windowTitle(), "Untitled[*] - Voice Tool");
    EXPECT_EQ(static_cast<QPushButton*>(Control(IDC_READ))->text(), "Lesen");
    EXPECT_EQ(static_cast<QPushButton*>(Control(IDC_WRITE))->text(), "&Write");
    EXPECT_EQ(static_cast<QLabel*>(Control(IDC_PACK_VER_LABEL))->text(), "PackVer");
    EXPECT_FALSE(Control(IDC_CONVERT)->isEnabled());
    EXPECT_TRUE(Control(IDC_ADD_LANG)->isEnabled());

    // Each menu takes the caption of its own number: File, Edit, Operate, ...
    const QList<QAction*> top = w.MenuBar()->actions();
    ASSERT_GE(top.size(), 3);
    EXPECT_EQ(top[0]->text(), "&File");
    EXPECT_EQ(top[1]->text(), "&Edit");
    EXPECT_EQ(top[2]->text(), "Extras");
    ASSERT_NE(top[2]->menu(), nullptr);
    // Read, Convert and Write first, under the buttons' captions.
    const QList<QAction*> operate = top[2]->menu()->actions();
    ASSERT_EQ(operate.size(), 9);
    EXPECT_EQ(operate[0]->text(), "Lesen");
    EXPECT_EQ(operate[1]->text(), "&Convert");
    EXPECT_EQ(operate[2]->text(), "&Write");
    EXPECT_EQ(operate[4]->text(), "Brennen");
    EXPECT_EQ(operate[5]->text(), "Sicherung");
    EXPECT_EQ(operate[6]->text(), "Production &Line...");
    EXPECT_EQ(operate[7]->text(), "Vorbereiten");
    EXPECT_EQ(operate[8]->text(), "&Generate Prompts from Text...");

    EXPECT_EQ(Rows(w.ListAll(), 1),
              (std::vector<std::string>{"English", "Chinese", "", "", "Ger.man", "", "", "", "", "",
                                        "", "", "", "", ""}));
    EXPECT_EQ(Rows(w.ListAll(), 0).back(), "15");
}

// Exit, Close and the close box end the window, once the user has said what
// becomes of an unsaved project; Escape and Enter never do.
TEST_F(WindowTest, ExitCloseAndTheCloseBoxEndTheWindowEscapeAndEnterDoNot) {
    const auto ended = [this](auto action) {
        m_window.reset();
        CParloDlg& w = Window();
        ChooseLanguage(0);
        action(w);
        const bool closed = !w.isVisible();
        EXPECT_TRUE(m_prompts->messages.empty());
        return closed;
    };
    EXPECT_TRUE(ended([this](CParloDlg&) { Click(IDC_EXIT); }));
    EXPECT_TRUE(ended([this](CParloDlg&) { MenuCommand(0, ID_FILE_CLOSE)->trigger(); }));
    EXPECT_TRUE(ended([](CParloDlg& w) { w.close(); }));
    EXPECT_EQ(m_prompts->dialogs.back().kind, "save question");
    EXPECT_FALSE(ended([](CParloDlg& w) { QTest::keyClick(&w, Qt::Key_Escape); }));
    EXPECT_FALSE(ended([](CParloDlg& w) { QTest::keyClick(w.Grid(), Qt::Key_Return); }));
}

TEST_F(WindowTest, AboutBoxFromItsMenuEntryAndSystemCommands) {
    CParloDlg& w = Window();
    const QList<QAction*> top = w.MenuBar()->actions();
    top.back()->trigger();
    EXPECT_EQ(m_prompts->aboutShown, 1);
    w.OnSysCommand(17);
    w.OnSysCommand(31);
    EXPECT_EQ(m_prompts->aboutShown, 3);
    w.OnSysCommand(32);
    EXPECT_EQ(m_prompts->aboutShown, 3);
    EXPECT_TRUE(w.isVisible());

    CAboutDlg about;
    EXPECT_EQ(about.windowTitle(), "About Parlo");
}

}  // namespace
}  // namespace parlo::test
