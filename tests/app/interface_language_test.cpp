// SPDX-License-Identifier: GPL-3.0-or-later
// A language is its identifier, whatever the interface language; every text
// the window shows comes from the language file in use, and that file can
// be switched from the menu.

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>

#include "app/parlo_app.h"
#include "base/byte_order.h"
#include "editing_fixture.h"
#include "i18n/text_numbers.h"
#include "project/config_file.h"

namespace parlo::test {
namespace {

class InterfaceLanguageTest : public EditingTest {
protected:
    void UseChinese() { TheStringFile().SelectLanguageFile(1); }

    // A project file naming the demo's English prompts under each name.
    std::filesystem::path ProjectNaming(std::vector<std::string> names) {
        ConfigFile file{{}, kDataStructureVersion, "T1"};
        for (const std::string& name : names) {
            const int slot = file.project.AppendLanguage(name);
            for (int p = 1; p <= kPromptCount; ++p) {
                const auto wav = Demo("English") / (std::to_string(p) + ".wav");
                file.project.AssignPrompt(slot, p, wav.string(), "1bytes", "Found");
            }
        }
        const auto path = m_dir / "named.ipc";
        EXPECT_FALSE(SaveConfigFile(path, file));
        return path;
    }

    std::vector<std::uint8_t> ConvertToPackage() {
        const auto bin = m_dir / "pack.bin";
        std::filesystem::remove(bin);
        m_prompts->answers.push_back(QString::fromStdString(bin.string()));
        Click(IDC_CONVERT);
        EXPECT_TRUE(WaitForIdle());
        m_prompts->answers.clear();  // not asked for when Convert refused
        const std::string bytes = std::filesystem::exists(bin) ? ReadFile(bin) : "";
        return {bytes.begin(), bytes.end()};
    }
};

// A project saved under the English language file, opened and converted
// under the Chinese one: the same languages, under their Chinese names, with
// their identifiers in the package.
TEST_F(InterfaceLanguageTest, AProjectSavedUnderAnotherLanguageFileKeepsItsLanguages) {
    UseChinese();
    CParloDlg& w = Window();
    Import(DemoProject());
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(TabTexts(), (std::vector<std::string>{"英语", "汉语"}));
    EXPECT_EQ(Rows(w.ListChosen(), 1), (std::vector<std::string>{"英语", "汉语"}));
    const std::vector<std::string> known = Rows(w.ListAll(), 1);
    EXPECT_EQ(known.size(), 13u);
    EXPECT_EQ(known.front(), "韩语");  // English is not offered a second time
    // Stored texts are shown in the interface language; the file keeps them.
    EXPECT_EQ(Cell(1, 3), "已找到");
    EXPECT_TRUE(Cell(1, 2).ends_with(" 字节")) << Cell(1, 2);
    EXPECT_EQ(w.Project().m_langSlots[1].arrStateText[0], "Found");

    const std::vector<std::uint8_t> package = ConvertToPackage();
    EXPECT_EQ(Texts(), (std::vector<std::string>{Text(kTextPackageSaved)}));
    ASSERT_GT(package.size(), 500u);
    EXPECT_EQ(GetU32LE(package, 88), 1033u);
    EXPECT_EQ(GetU32LE(package, 104), 2052u);
}

// A name that is no language is named on import and never reaches a
// package; the same language under two names is taken once.
TEST_F(InterfaceLanguageTest, ALanguageWithoutIdentifierNeverReachesAPackage) {
    CParloDlg& w = Window();
    Import(ProjectNaming({"Klingon", "English", "英语"}));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Klingon" + Text(kTextLanguageWithoutId) + "\n" +
                                                 "英语" + Text(kTextLanguageTwice)}));
    EXPECT_EQ(TabTexts(), (std::vector<std::string>{"Klingon", "English"}));
    EXPECT_EQ(w.Project().m_nLangCount, 2);
    const std::vector<std::string> known = Rows(w.ListAll(), 1);
    EXPECT_EQ(std::count(known.begin(), known.end(), "English"), 0);

    m_prompts->dialogs.clear();
    EXPECT_TRUE(ConvertToPackage().empty());
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Klingon" + Text(kTextLanguageWithoutId)}));
    EXPECT_TRUE(m_prompts->dialogs.empty());  // no save dialog for a package that is none
}

// Neither Convert nor Import lets a prompt of another rate or width through.
TEST_F(InterfaceLanguageTest, APromptThatIsNot8000Hz16BitNeverReachesAPackage) {
    CParloDlg& w = Window();
    const auto folder = m_dir / "p";
    WritePromptFolder(folder, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    ChooseLanguageWithPrompts(folder);
    m_prompts->answers.push_back(QString::fromStdString((m_dir / "p.ipc").string()));
    Command(ID_FILE_SAVE);
    // The file changes after it was assigned.
    WriteFile(folder / "3.wav", MakeWav(16000, 16, 1, 300));
    m_prompts->dialogs.clear();
    EXPECT_TRUE(ConvertToPackage().empty());
    const std::string refusal = (folder / "3.wav").string() +
                                FormatText(Text(kTextNotPromptFormat), "16000 Hz, 16-bit, mono");
    EXPECT_EQ(Texts(), (std::vector<std::string>{refusal}));
    EXPECT_TRUE(m_prompts->dialogs.empty());

    WriteFile(folder / "5.wav", MakeWav(8000, 8, 1, 300));
    Import(m_dir / "p.ipc");
    // One message for every prompt that cannot be used.
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           FormatText(Text(kTextPromptsUnusable), (m_dir / "p.ipc").string()) +
                           "\n" + refusal + "\n" + (folder / "5.wav").string() +
                           FormatText(Text(kTextNotPromptFormat), "8000 Hz, 8-bit, mono")}));
    EXPECT_EQ(w.Project().m_langSlots[0].arrWavPath[2], "");
    EXPECT_EQ(w.Project().m_langSlots[0].arrWavPath[4], "");
}

// Every text the window shows is the language file's, in Chinese too.
TEST_F(InterfaceLanguageTest, EveryTextComesFromTheLanguageFile) {
    Window();
    ChooseLanguage(0);
    Click(IDC_ADD_FILES);
    EXPECT_EQ(m_prompts->dialogs.back().start, "Choose the folder holding 1.wav to 16.wav");
    m_window.reset();

    UseChinese();
    CParloDlg& w = Window();
    EXPECT_EQ(w.StatusBar()->findChildren<QLabel*>()[0]->text(), "版本");
    EXPECT_EQ(w.MenuBar()->actions().back()->text(), "关于 Parlo(&A)...");
    EXPECT_EQ(w.windowTitle(), "未命名[*] - Parlo 语音包工具");
    ChooseLanguage(0);
    m_prompts->answers.push_back(QString::fromStdString(Demo("English").string()));
    Click(IDC_ADD_FILES);
    EXPECT_EQ(m_prompts->dialogs.back().start, "请选择语音包文件夹路径");
    EXPECT_EQ(Cell(1, 3), "已找到");
    const std::string size = std::to_string(std::filesystem::file_size(Demo("English") / "1.wav"));
    EXPECT_EQ(Cell(1, 2), size + " 字节");
    EXPECT_EQ(w.Project().m_langSlots[0].arrSizeText[0],
              size + "bytes");  // as project files keep it
    Click(IDC_CONVERT);
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(m_prompts->dialogs.back().filter, "语音包(*.bin)|*.bin||");
    Command(ID_FILE_IMPORT);
    EXPECT_EQ(m_prompts->dialogs.back().filter, "项目文件(*.ipc)|*.ipc||");
    Click(IDC_BROWSE);
    EXPECT_EQ(m_prompts->dialogs.back().filter, "音频文件(*.wav)|*.wav||");
    // The package filter is spelt right in English as well.
    EXPECT_EQ(Text(kCaptionPackageFilter, true).find("Auido"), std::string::npos);
    Texts();
}

// Settings > Language lists the installed files by their own names;
// choosing one relabels the window now and is remembered for the user, never
// in Settings.ini.
TEST_F(InterfaceLanguageTest, TheInterfaceLanguageIsSwitchedFromTheMenu) {
    const std::string settingsIni = ReadFile(m_dir / "Settings.ini");
    CParloDlg& w = Window();
    Import(DemoProject());
    ChooseLanguage(0);  // Korean, unsaved
    QMenu* languages = w.MenuBar()->findChild<QMenu*>(QString::number(IDR_MENU_LANGUAGE));
    ASSERT_NE(languages, nullptr);
    ASSERT_EQ(languages->actions().size(), 2);
    EXPECT_EQ(languages->actions()[0]->text(), "English");
    EXPECT_TRUE(languages->actions()[0]->isChecked());
    EXPECT_EQ(languages->actions()[1]->text(), "简体中文");

    languages->actions()[1]->trigger();
    EXPECT_EQ(static_cast<QPushButton*>(Control(IDC_READ))->text(), "读取(&R)");
    EXPECT_EQ(w.MenuBar()->actions()[0]->text(), "文件(&F)");
    EXPECT_EQ(TabTexts(), (std::vector<std::string>{"英语", "汉语", "韩语"}));
    EXPECT_EQ(Rows(w.ListAll(), 1).front(), "俄语");
    EXPECT_EQ(Cell(0, 1), Text(kTextColumnFile));
    EXPECT_EQ(w.Project().m_langSlots[2].strName, "韩语");
    EXPECT_TRUE(w.isWindowModified());  // the project itself is as it was
    EXPECT_TRUE(w.MenuBar()
                    ->findChild<QMenu*>(QString::number(IDR_MENU_LANGUAGE))
                    ->actions()[1]
                    ->isChecked());
    // Undo shows what it brings back under the new names.
    MenuCommand(0, ID_EDIT_UNDO)->trigger();
    EXPECT_EQ(TabTexts(), (std::vector<std::string>{"英语", "汉语"}));
    EXPECT_EQ(Rows(w.ListAll(), 1).front(), "韩语");

    EXPECT_EQ(ReadFile(m_dir / "Settings.ini"), settingsIni);
    TheStringFile().SelectLanguageFile(0);
    CParloApp::SelectStartLanguage(TheStringFile(), UserSettings());
    EXPECT_EQ(TheStringFile().LanguageName(), "Chinese");
}

}  // namespace
}  // namespace parlo::test
