// SPDX-License-Identifier: GPL-3.0-or-later
// Convert, Export File and Import File through the real window.

#include <QLineEdit>
#include <QProgressBar>
#include <algorithm>
#include <functional>

#include "base/byte_order.h"
#include "i18n/text_numbers.h"
#include "project/config_file.h"

#include "support/project_fixture.h"
#include "window_fixture.h"

namespace parlo::test {
namespace {

class FilesTest : public WindowTest {
protected:
    // The demo project, with no message on the way.
    void BuildDemoProject() {
        WindowTest::BuildDemoProject();
        ASSERT_TRUE(m_prompts->messages.empty());
    }
    // Convert runs on a thread of its own; its dialog and message come after.
    void Convert() {
        Click(IDC_CONVERT);
        ASSERT_TRUE(WaitForIdle());
    }
    void Command(int menu, int id) {
        QAction* action = MenuCommand(menu, id);
        ASSERT_NE(action, nullptr) << "no command " << id;
        action->trigger();
    }
};

TEST_F(FilesTest, ConvertSavesOnlyAPackageThatIsComplete) {
    Window();
    Convert();
    EXPECT_EQ(Texts(), (std::vector<std::string>{GetLangString(kTextNoLanguages)}));

    BuildDemoProject();
    ChooseLanguage(0);  // a third language without prompts
    Convert();
    ASSERT_EQ(m_prompts->messages.size(), 1u);
    EXPECT_EQ(m_prompts->messages[0].icon, MessageIcon::Error);
    EXPECT_NE(Texts()[0].find(GetLangString(kTextPromptWithoutFile)), std::string::npos);
    EXPECT_TRUE(m_prompts->dialogs.empty() || m_prompts->dialogs.back().kind != "save");

    ClickRow(Window().ListChosen(), 2);
    Click(IDC_REMOVE_LANG);
    Convert();  // cancelled
    EXPECT_EQ(Texts(), (std::vector<std::string>{GetLangString(kTextPackageNotSaved)}));
    EXPECT_EQ(m_prompts->dialogs.back().filter, "Voice package(*.bin)|*.bin||");
    EXPECT_TRUE(Window().ConvertOk());

    // A file that cannot be written is an error, never a success.
    const auto nowhere = m_dir / "no such folder" / "pack.bin";
    m_prompts->answers.push_back(QString::fromStdString(nowhere.string()));
    Convert();
    ASSERT_EQ(m_prompts->messages.size(), 1u);
    EXPECT_EQ(m_prompts->messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(Texts()[0].rfind(nowhere.string() + GetLangString(kTextWriteFailed), 0), 0u);

    static_cast<QLineEdit*>(Control(IDC_PACK_VER))->setText("T9.99");
    m_prompts->answers.push_back(QString::fromStdString((m_dir / "pack.bin").string()));
    Click(IDC_CONVERT);
    // The window's thread is free while the package is built: the controls
    // wait, and nothing is asked before the package is complete.
    EXPECT_TRUE(Window().Busy());
    EXPECT_FALSE(Control(IDC_CONVERT)->isEnabled());
    EXPECT_FALSE(Control(IDC_ADD_LANG)->isEnabled());
    EXPECT_TRUE(Control(IDC_PROGRESS)->isVisible());
    EXPECT_EQ(m_prompts->answers.size(), 1u) << "the save dialog waits for the package";
    // Closing waits for it too.
    Window().close();
    EXPECT_TRUE(Window().isVisible());
    ASSERT_TRUE(WaitForIdle());
    EXPECT_FALSE(m_prompts->noticeOpen);
    EXPECT_TRUE(Control(IDC_CONVERT)->isEnabled());
    EXPECT_EQ(Texts(), (std::vector<std::string>{GetLangString(kTextStillWorking),
                                                 GetLangString(kTextPackageSaved)}));
    const std::string pack = ReadFile(m_dir / "pack.bin");
    ASSERT_GT(pack.size(), 124u + 2 * 216u);
    EXPECT_EQ(pack.substr(0, 4), "++++");
    EXPECT_EQ(pack.substr(44, 5), "T9.99");
    EXPECT_FALSE(Control(IDC_PROGRESS)->isVisible());
}

// The bar belongs to the building of the package: it is gone before the
// save dialog opens and before the outcome is told, whatever it is.
TEST_F(FilesTest, ConvertsBarIsGoneBeforeItsDialogAndMessage) {
    BuildDemoProject();
    std::vector<std::pair<bool, int>> seen;  // the bar's visibility and value at each
    m_prompts->onShown = [this, &seen] {
        auto* bar = static_cast<QProgressBar*>(Control(IDC_PROGRESS));
        seen.emplace_back(bar->isVisible(), bar->value());
    };
    Convert();  // the save dialog cancelled: "built but not saved"
    m_prompts->answers.push_back(QString::fromStdString((m_dir / "pack.bin").string()));
    Convert();  // saved
    m_prompts->onShown = nullptr;
    EXPECT_EQ(Texts(), (std::vector<std::string>{GetLangString(kTextPackageNotSaved),
                                                 GetLangString(kTextPackageSaved)}));
    ASSERT_EQ(seen.size(), 4u);
    for (const auto& [visible, value] : seen) {
        EXPECT_FALSE(visible);
        EXPECT_EQ(value, 0);
    }
}

TEST_F(FilesTest, ExportAndImportRoundTrip) {
    CParloDlg& w = Window();
    BuildDemoProject();
    const VoiceProject original = w.Project();
    const auto ipc = m_dir / "project.ipc";
    m_prompts->answers.push_back(QString::fromStdString(ipc.string()));
    Command(0, ID_FILE_EXPORT);
    EXPECT_EQ(m_prompts->dialogs.back().filter, "Project file(*.ipc)|*.ipc||");
    EXPECT_EQ(w.LastDir(), ipc.string());
    EXPECT_TRUE(m_prompts->messages.empty());

    ChooseLanguage(5);  // replaced by the import
    m_prompts->answers.push_back(QString::fromStdString(ipc.string()));
    Command(0, ID_FILE_IMPORT);
    EXPECT_EQ(m_prompts->dialogs.back().start, ipc.string());  // starts from the exported file
    EXPECT_EQ(w.Project(), original);
    EXPECT_EQ(TabTexts(), (std::vector<std::string>{"English", "Chinese"}));
    EXPECT_EQ(w.TabLang()->currentIndex(), 1);
    EXPECT_EQ(Cell(1, 1), original.m_langSlots[1].arrWavPath[0]);
    EXPECT_EQ(Rows(w.ListChosen(), 0), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Rows(w.ListAll(), 1).front(), "Korean");
    EXPECT_EQ(Rows(w.ListAll(), 0).back(), "13");
    EXPECT_EQ(w.LastDir(), m_dir.path().string() + "/");
    EXPECT_EQ(static_cast<QLineEdit*>(Control(IDC_PACK_VER))->text(), "T1.00.01");
}

// Every prompt that cannot be used is named, all in one message (not one
// box per prompt), and the others are kept.
TEST_F(FilesTest, ImportListsEveryUnusablePromptInOneMessageAndKeepsTheRest) {
    CParloDlg& w = Window();
    const auto folder = m_dir / "p";
    WritePromptFolder(folder, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    ChooseLanguageWithPrompts(folder);
    const auto ipc = m_dir / "p.ipc";
    m_prompts->answers.push_back(QString::fromStdString(ipc.string()));
    Command(0, ID_FILE_EXPORT);
    std::filesystem::remove(folder / "3.wav");
    WriteFile(folder / "9.wav", MakeWav(11025, 8, 1, 10));

    m_prompts->answers.push_back(QString::fromStdString(ipc.string()));
    Command(0, ID_FILE_IMPORT);
    ASSERT_EQ(m_prompts->messages.size(), 1u);
    EXPECT_EQ(m_prompts->messages[0].text,
              FormatText(GetLangString(kTextPromptsUnusable), ipc.string()) + "\n" +
                  (folder / "3.wav").string() + GetLangString(kTextPromptMissing) + "\n" +
                  (folder / "9.wav").string() +
                  FormatText(GetLangString(kTextNotPromptFormat), "11025 Hz, 8-bit, mono"));
    EXPECT_EQ(m_prompts->messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(w.Project().m_langSlots[0].arrWavPath[2], "");
    EXPECT_EQ(w.Project().m_langSlots[0].arrSizeText[8], "");
    EXPECT_EQ(w.Project().m_langSlots[0].arrWavPath[15], (folder / "16.wav").string());

    // With every prompt gone, still one message: all 16 of them.
    m_prompts->messages.clear();
    std::filesystem::remove_all(folder);
    m_prompts->answers.push_back(QString::fromStdString(ipc.string()));
    Command(0, ID_FILE_IMPORT);
    ASSERT_EQ(m_prompts->messages.size(), 1u);
    const std::string& all = m_prompts->messages[0].text;
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), kPromptCount);
    EXPECT_NE(all.find((folder / "16.wav").string() + GetLangString(kTextPromptMissing)),
              std::string::npos);

    // A file that is no project file leaves the project alone.
    m_prompts->messages.clear();
    WriteFile(m_dir / "bad.ipc", "not a project");
    m_prompts->answers.push_back(QString::fromStdString((m_dir / "bad.ipc").string()));
    const VoiceProject before = w.Project();
    Command(0, ID_FILE_IMPORT);
    ASSERT_EQ(m_prompts->messages.size(), 1u);
    EXPECT_EQ(w.Project(), before);
    EXPECT_EQ(TabTexts(), (std::vector<std::string>{"English"}));
}

// Convert's package and Export's project file must not land on one of the
// project's prompts, whichever way the path reaches it; the dialog comes
// again until the user picks another file or cancels.
TEST_F(FilesTest, SaveDialogsRefuseAPromptOfTheProject) {
    CParloDlg& w = Window();
    const auto folder = m_dir / "p";
    WritePromptFolder(folder, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    ChooseLanguageWithPrompts(folder);
    const std::string prompt4 = ReadFile(folder / "4.wav");
    const std::string prompt5 = ReadFile(folder / "5.wav");
    std::filesystem::create_symlink(folder / "4.wav", m_dir / "link.bin");
    std::filesystem::create_hard_link(folder / "5.wav", m_dir / "hard.ipc");

    struct Case {
        const char* name;
        std::function<void()> run;
        std::filesystem::path input;
        std::filesystem::path chosenNext;
        int savedText;  // the message after the second, good answer (0: none)
    } cases[] = {
        {"Convert", [&] { Convert(); }, folder / "4.wav", m_dir / "pack.bin", 8407},
        {"Convert through a link", [&] { Convert(); }, m_dir / "link.bin", m_dir / "pack2.bin",
         8407},
        {"Export through a hard link", [&] { Command(0, ID_FILE_EXPORT); }, m_dir / "hard.ipc",
         m_dir / "p.ipc", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompts->answers.push_back(QString::fromStdString(c.input.string()));
        m_prompts->answers.push_back(QString::fromStdString(c.chosenNext.string()));
        c.run();
        std::vector<std::string> expected = {c.input.string() + GetLangString(kTextOutputIsInput)};
        if (c.savedText != 0) expected.push_back(GetLangString(c.savedText));
        EXPECT_EQ(Texts(), expected);
        EXPECT_TRUE(std::filesystem::exists(c.chosenNext));
    }
    EXPECT_EQ(ReadFile(folder / "4.wav"), prompt4);
    EXPECT_EQ(ReadFile(folder / "5.wav"), prompt5);
    EXPECT_EQ(w.Project().m_langSlots[0].arrWavPath[3], (folder / "4.wav").string());
}

// A project file naming more than 10 languages is cut with a word, not
// silently.
TEST_F(FilesTest, ImportSaysWhenLanguagesWereCut) {
    CParloDlg& w = Window();
    const std::vector<std::uint8_t> bytes = ElevenLanguageProject();
    const auto ipc = m_dir / "eleven.ipc";
    WriteFile(ipc, std::string(bytes.begin(), bytes.end()));

    m_prompts->answers.push_back(QString::fromStdString(ipc.string()));
    Command(0, ID_FILE_IMPORT);
    ASSERT_EQ(m_prompts->messages.size(), 1u);
    EXPECT_EQ(m_prompts->messages[0].text, ipc.string() + GetLangString(kTextLanguagesCut));
    EXPECT_EQ(m_prompts->messages[0].icon, MessageIcon::None);
    EXPECT_EQ(w.Project().m_nLangCount, 10);
}

}  // namespace
}  // namespace parlo::test
