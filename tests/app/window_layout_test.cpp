// SPDX-License-Identifier: GPL-3.0-or-later
// The window on a small screen: its least size fits a 1366x768 laptop in
// both interface languages, nothing is cut at that size, its height does not
// follow what the prompt panel shows, and it opens where it was left.

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStatusBar>

#include "app/prompt_panel.h"
#include "window_fixture.h"

namespace parlo::test {
namespace {

// What a 1366x768 screen leaves a window once a panel and the window's frame
// have taken their share.
constexpr QSize kSmallScreenRoom(1280, 680);
constexpr QSize kFrame(16, 40);

class WindowLayoutTest : public WindowTest, public ::testing::WithParamInterface<int> {
protected:
    // The window in interface language `index` (0 English, 1 Chinese), at
    // its least size, with three languages chosen so that the tabs show.
    CParloDlg& SmallestWindow(int index) {
        TheStringFile().SelectLanguageFile(index);
        CParloDlg& w = Window();
        QApplication::processEvents();
        const QSize leastBefore = w.minimumSize();
        for (int i = 0; i < 3; ++i) ChooseLanguage(0);
        QApplication::processEvents();
        EXPECT_EQ(w.minimumSize(), leastBefore) << "the tabs moved the window's least size";
        w.resize(w.minimumSize());
        QApplication::processEvents();
        return w;
    }
};

// Every control that shows a text shows all of it and lies inside the
// window; the column headers of the grid and the lists are not cut either.
void ExpectNothingCut(CParloDlg& w) {
    const QRect window = w.rect();
    for (QWidget* child : w.findChildren<QWidget*>()) {
        if (!child->isVisibleTo(&w) || child->width() == 0) continue;
        const bool texted = qobject_cast<QAbstractButton*>(child) != nullptr ||
                            qobject_cast<QLabel*>(child) != nullptr ||
                            qobject_cast<QComboBox*>(child) != nullptr ||
                            qobject_cast<QLineEdit*>(child) != nullptr;
        if (!texted) continue;
        SCOPED_TRACE(child->objectName().toStdString() + " " + child->metaObject()->className());
        const QRect shown(child->mapTo(&w, QPoint(0, 0)), child->size());
        EXPECT_TRUE(window.contains(shown)) << shown.x() << "," << shown.y();
        const QSize least = child->minimumSizeHint();
        EXPECT_GE(child->width(), least.width());
        EXPECT_GE(child->height(), least.height());
        if (const auto* label = qobject_cast<QLabel*>(child); label && !label->wordWrap()) {
            const QString caption = QString(label->text()).remove(QLatin1Char('&'));
            EXPECT_GE(label->contentsRect().width(),
                      label->fontMetrics().horizontalAdvance(caption))
                << label->text().toStdString();
        }
    }
    PromptGrid* grid = w.Grid();
    for (int col : {0, 2, 3}) {
        SCOPED_TRACE(col);
        EXPECT_GE(grid->columnWidth(col),
                  grid->fontMetrics().horizontalAdvance(grid->TextMatrix(0, col)));
    }
    for (LanguageList* list : {w.ListAll(), w.ListChosen()}) {
        EXPECT_GE(list->columnWidth(0),
                  list->fontMetrics().horizontalAdvance(list->headerItem()->text(0)));
    }
}

TEST_P(WindowLayoutTest, LeastSizeFitsASmallLaptopScreenAndCutsNothing) {
    CParloDlg& w = SmallestWindow(GetParam());
    const QSize least = w.minimumSize() + kFrame;
    EXPECT_LE(least.width(), kSmallScreenRoom.width());
    EXPECT_LE(least.height(), kSmallScreenRoom.height());
    EXPECT_EQ(w.size(), w.minimumSize());
    ExpectNothingCut(w);
    // The status bar's version pane starts inside the window.
    const QList<QLabel*> panes = w.StatusBar()->findChildren<QLabel*>();
    ASSERT_FALSE(panes.isEmpty());
    EXPECT_GE(panes.front()->mapTo(&w, QPoint(0, 0)).x(), 0);
}

// However many warnings the prompt shown has, the window's size stays.
TEST_P(WindowLayoutTest, HeightDoesNotFollowThePromptPanel) {
    CParloDlg& w = SmallestWindow(GetParam());
    const QSize hint = w.sizeHint();
    const QSize least = w.minimumSize();
    const int height = w.height();
    for (const char* warnings : {"", "one warning", "one\ntwo\nthree\nfour"}) {
        SCOPED_TRACE(warnings);
        w.PromptWarnings()->setText(QString::fromUtf8(warnings));
        w.PromptInfo()->setText(QString::fromUtf8(warnings));
        QApplication::processEvents();
        EXPECT_EQ(w.sizeHint(), hint);
        EXPECT_EQ(w.minimumSize(), least);
        EXPECT_EQ(w.height(), height);
    }
}

// The first start, without a size remembered: the natural size as far as
// the screen leaves room for it.
TEST_P(WindowLayoutTest, OpensWithinTheScreen) {
    TheStringFile().SelectLanguageFile(GetParam());
    CParloDlg& w = Window();
    const QRect room = w.screen()->availableGeometry();
    EXPECT_LE(w.width() + kFrame.width(), room.width());
    EXPECT_LE(w.height() + kFrame.height(), room.height());
    EXPECT_GE(w.width(), w.minimumWidth());
    EXPECT_GE(w.height(), w.minimumHeight());
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowLayoutTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& language) {
                             return std::string(language.param == 0 ? "English" : "Chinese");
                         });

// The window opens at its natural size as far as the screen allows, and at
// the size and place it had when it was closed last.
TEST_F(WindowTest, OpensWhereItWasLeft) {
    CParloDlg& first = Window();
    const QSize room = first.screen()->availableGeometry().size();
    EXPECT_LE(first.width(), room.width());
    EXPECT_LE(first.height(), room.height());
    const QRect placed(first.minimumWidth() + 40, 30, first.minimumWidth() + 20,
                       first.minimumHeight() + 10);
    first.setGeometry(placed);
    QApplication::processEvents();
    MenuCommand(0, ID_FILE_CLOSE)->trigger();
    ASSERT_FALSE(first.isVisible());

    m_window.reset();
    CParloDlg& again = Window();
    EXPECT_EQ(again.size(), placed.size());
    EXPECT_EQ(again.geometry().topLeft(), placed.topLeft());
}

}  // namespace
}  // namespace parlo::test
