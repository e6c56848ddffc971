// Pictures of the window for the README. Runs only when PARLO_SCREENSHOT_DIR
// names a folder (scripts/screenshots.sh runs it under Xvfb); the normal
// test run skips it.

#include <QPixmap>
#include <QTabBar>

#include "window_fixture.h"

namespace parlo::test {
namespace {

class Screenshot : public WindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(Screenshot, WindowWithAFewLanguagesAndPrompts) {
    const QString dir = qEnvironmentVariable("PARLO_SCREENSHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "PARLO_SCREENSHOT_DIR not set";
    const int language = GetParam();
    TheStringFile().SelectLanguageFile(language);
    WriteFile(m_dir / "voicepack.bin", "");
    CParloDlg& w = Window();
    const auto prompts = m_dir / "prompts" / "english";
    WritePromptFolder(prompts, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    for (int row : {0, 0, 3}) {
        ChooseLanguage(row);
        m_prompts->answers.push_back(QString::fromStdString(prompts.string()));
        Click(IDC_ADD_FILES);
    }
    w.TabLang()->setCurrentIndex(0);
    ClickRow(w.ListChosen(), 0);
    ClickRow(w.ListAll(), 2);
    w.Grid()->SetCurrentCell(4, 1);
    QApplication::processEvents();
    const QString file = dir + (language == 0 ? "/window.png" : "/window-chinese.png");
    ASSERT_TRUE(w.grab().save(file));
}

INSTANTIATE_TEST_SUITE_P(Languages, Screenshot, ::testing::Values(0, 1));

}  // namespace
}  // namespace parlo::test
