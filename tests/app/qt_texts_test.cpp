// SPDX-License-Identifier: GPL-3.0-or-later
// What Qt shows of its own (standard buttons, dialogs) and the message
// boxes speak the interface language and show their whole title; Convert's
// message names the prompt without a file in that language.

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>

#include "app/qt_translations.h"
#include "app/table_choice_dlg.h"
#include "app/user_prompts.h"
#include "i18n/text_numbers.h"
#include "window_fixture.h"

namespace parlo::test {
namespace {

class QtTextsTest : public WindowTest {
protected:
    static QString OkOfQt() {
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        return box.button(QDialogButtonBox::Ok)->text();
    }
    void ChooseInterfaceLanguage(const char* name) {
        auto* action = Window().MenuBar()->findChild<QAction*>(QStringLiteral("language:") + name);
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
};

// Qt's standard buttons follow the interface language, at the start and
// when it is switched from the menu, both ways.
TEST_F(QtTextsTest, QtsOwnButtonsSpeakTheInterfaceLanguage) {
    TheStringFile().SelectLanguageFile(1);
    const QString locale = QString::fromStdString(GetLangString(kTextQtLocale));
    ASSERT_EQ(locale, "zh_CN");
    if (QtTranslationFile(locale).isEmpty())
        GTEST_SKIP() << "Qt's Chinese translation (qtbase_zh_CN.qm, Debian package "
                        "qt6-translations-l10n) is not installed";
    Window();
    EXPECT_EQ(OkOfQt(), QString::fromUtf8("确定"));

    ChooseInterfaceLanguage("English");
    EXPECT_EQ(OkOfQt(), "OK");
    ChooseInterfaceLanguage("Chinese");
    EXPECT_EQ(OkOfQt(), QString::fromUtf8("确定"));
}

TEST_F(QtTextsTest, EnglishNeedsNoTranslationAndAnUnknownLocaleLoadsNone) {
    EXPECT_TRUE(UseQtTranslations(QStringLiteral("en")));
    EXPECT_TRUE(QtTranslationFile(QStringLiteral("en_GB")).isEmpty());
    EXPECT_FALSE(UseQtTranslations(QStringLiteral("xx_YY")));
    EXPECT_EQ(OkOfQt(), "OK");
}

// The backups Restore Backup offers: OK and Cancel from the language file.
TEST_F(QtTextsTest, TableChoiceButtonsComeFromTheLanguageFile) {
    TheStringFile().SelectLanguageFile(1);
    CTableChoiceDlg dialog({"t", {"a"}, {{"1"}}, {true}});
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Ok)->text().toStdString(),
              GetLangString(kCaptionButtonOk, true));
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text().toStdString(),
              GetLangString(kCaptionButtonCancel, true));
}

// A box with a short text is still wide enough for its title beside the
// title bar's icon and buttons: a window manager would cut "Parlo" to "P...".
TEST_F(QtTextsTest, MessageBoxKeepsRoomForItsTitle) {
    TheStringFile().SelectLanguageFile(1);
    QWidget parent;
    parent.resize(600, 400);
    parent.show();
    const auto prompts = MakeQtUserPrompts();
    prompts->ShowNotice(&parent, QString::fromUtf8("好。"), MessageIcon::Information);
    auto* box = parent.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    QApplication::processEvents();
    QFont bold = box->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // The title, an icon and three buttons of about two lines each.
    EXPECT_GE(box->width(), metrics.horizontalAdvance(box->windowTitle()) + 8 * metrics.height());
    prompts->CloseNotice();
}

// The language and the prompt without a file, both in the interface language.
TEST_F(QtTextsTest, ConvertNamesThePromptWithoutAFileInTheInterfaceLanguage) {
    TheStringFile().SelectLanguageFile(1);
    ChooseLanguage(0);
    const std::string language = Rows(Window().ListChosen(), 1).at(0);
    Click(IDC_CONVERT);
    ASSERT_TRUE(WaitForIdle());
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], language + ": " + GetLangString(kTextPromptWithoutFile) + "\n" +
                            FormatText(GetLangString(kTextPromptNoFileYet), "1"));
    EXPECT_EQ(texts[0].find("prompt"), std::string::npos);
}

}  // namespace
}  // namespace parlo::test
