// SPDX-License-Identifier: GPL-3.0-or-later
// "..." and "Add Files" through the real window: what is assigned, what is
// refused, and each message at its moment.

#include "i18n/text_numbers.h"
#include "window_fixture.h"

namespace parlo::test {
namespace {

std::string Text(int number, bool caption = false) {
    return GetLangString(number, caption);
}

TEST_F(WindowTest, BrowseAssignsTheCurrentRowOrRefusesTheFile) {
    CParloDlg& w = Window();
    Click(IDC_BROWSE);
    ASSERT_EQ(m_prompts->messages.size(), 1u);
    EXPECT_EQ(m_prompts->messages[0].text, Text(kTextNoTargetLanguage));
    EXPECT_EQ(m_prompts->messages[0].icon, MessageIcon::None);
    EXPECT_TRUE(m_prompts->dialogs.empty());

    ChooseLanguage(1);
    // The file name also names a folder higher up: the file's real parent
    // is its folder.
    const auto folder = m_dir / "a.wav" / "voice";
    std::filesystem::create_directories(folder);
    WriteFile(folder / "a.wav", MakeWav(8000, 16, 2, 250));  // two channels pass here
    w.Grid()->SetCurrentCell(5, 2);
    m_prompts->answers.push_back(QString::fromStdString((folder / "a.wav").string()));
    Click(IDC_BROWSE);
    ASSERT_EQ(m_prompts->dialogs.size(), 1u);
    EXPECT_EQ(m_prompts->dialogs[0].filter, "Audio file(*.wav)|*.wav||");
    EXPECT_EQ(Cell(5, 1), (folder / "a.wav").string());
    EXPECT_EQ(Cell(5, 2), "1044 bytes");
    EXPECT_EQ(Cell(5, 3), Text(kTextFileFound));
    EXPECT_EQ(w.Project().m_langSlots[0].arrSizeText[4], "1044bytes");
    EXPECT_EQ(w.LastDir(), folder.string() + "/");
    EXPECT_EQ(w.PackageDir(), folder.string() + "/");

    // Refused, each named with what it is: another rate, 8 bits, a file too
    // short for a header, a folder.
    WriteFile(m_dir / "r11025.wav", MakeWav(11025, 16, 1, 10));
    WriteFile(m_dir / "b8.wav", MakeWav(8000, 8, 1, 10));
    WriteFile(m_dir / "short.wav", "RIFF");
    const std::pair<const char*, std::string> refusals[] = {
        {"r11025.wav", FormatText(Text(kTextNotPromptFormat), "11025 Hz, 16-bit, mono")},
        {"b8.wav", FormatText(Text(kTextNotPromptFormat), "8000 Hz, 8-bit, mono")},
        {"short.wav", FormatText(Text(kTextNotPromptFormat), Text(kTextFormatNotWav))},
        {"a.wav", Text(kTextReadFailed) + " (" + kNotRegularFile + ")"}};
    for (const auto& [name, refusal] : refusals) {
        SCOPED_TRACE(name);
        m_prompts->messages.clear();
        m_prompts->answers.push_back(QString::fromStdString((m_dir / name).string()));
        Click(IDC_BROWSE);
        ASSERT_EQ(m_prompts->messages.size(), 1u);
        EXPECT_EQ(m_prompts->messages[0].text, (m_dir / name).string() + refusal);
        EXPECT_EQ(m_prompts->messages[0].icon, MessageIcon::Error);
        EXPECT_EQ(Cell(5, 1), (folder / "a.wav").string());
        EXPECT_EQ(w.LastDir(), m_dir.path().string() + "/");
    }
    // Cancelling the dialog changes nothing.
    m_prompts->messages.clear();
    Click(IDC_BROWSE);
    EXPECT_TRUE(m_prompts->messages.empty());
    EXPECT_EQ(w.LastDir(), m_dir.path().string() + "/");
}

TEST_F(WindowTest, AddFilesFillsWhatItFindsAndListsTheRest) {
    CParloDlg& w = Window();
    ChooseLanguage(0);
    WritePromptFolder(m_dir / "all", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    m_prompts->answers.push_back(QString::fromStdString((m_dir / "all").string()));
    Click(IDC_ADD_FILES);
    EXPECT_TRUE(m_prompts->messages.empty());
    EXPECT_EQ(m_prompts->dialogs.back().start, Text(kCaptionPromptFolder, true));
    for (int n = 1; n <= 16; ++n) {
        EXPECT_EQ(w.Project().m_langSlots[0].arrWavPath[n - 1],
                  (m_dir / "all" / (std::to_string(n) + ".wav")).string());
    }
    EXPECT_EQ(w.PackageDir(), (m_dir / "all").string() + "/");

    // Only 2.wav and 7.wav, and 4.wav at the wrong rate: those two replace
    // the earlier files, 4.wav is refused on its own, the rest keep theirs
    // and are listed once, in order.
    const auto some = m_dir / "some";
    WritePromptFolder(some, {2, 7});
    WriteFile(some / "4.wav", MakeWav(22050, 16, 1, 10));
    m_prompts->answers.push_back(QString::fromStdString(some.string() + "/"));
    Click(IDC_ADD_FILES);
    ASSERT_EQ(m_prompts->messages.size(), 1u);
    EXPECT_EQ(m_prompts->messages[0].text,
              FormatText(Text(kTextFolderRefused), some.string() + "/") +
                  "\n4.wav: 22050 Hz, 16-bit, mono\n" + Text(kTextPrepareHint) + "\n\n" +
                  FormatText(Text(kTextFilesMissing), some.string() + "/") +
                  " 1.wav, 3.wav, 5.wav, 6.wav, 8.wav, 9.wav, 10.wav, 11.wav, 12.wav, 13.wav, "
                  "14.wav, 15.wav, 16.wav!");
    EXPECT_EQ(m_prompts->messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(Cell(2, 1), (some / "2.wav").string());
    EXPECT_EQ(Cell(4, 1), (m_dir / "all" / "4.wav").string());
    EXPECT_EQ(w.Project().m_langSlots[0].arrWavPath[6], (some / "7.wav").string());
    EXPECT_EQ(w.Project().m_langSlots[0].arrWavPath[0], (m_dir / "all" / "1.wav").string());
    // A folder chosen with its trailing separator leaves the package folder.
    EXPECT_EQ(w.PackageDir(), (m_dir / "all").string() + "/");

    // All but 16.wav: one message naming that file's full path.
    const auto most = m_dir / "most";
    WritePromptFolder(most, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    m_prompts->messages.clear();
    m_prompts->answers.push_back(QString::fromStdString(most.string()));
    Click(IDC_ADD_FILES);
    ASSERT_EQ(m_prompts->messages.size(), 1u);
    EXPECT_EQ(m_prompts->messages[0].text,
              FormatText(Text(kTextOneFileMissing), (most / "16.wav").string()));

    // Switching away and back shows the same rows.
    ChooseLanguage(0);
    EXPECT_EQ(Cell(1, 1), "");
    w.TabLang()->setCurrentIndex(0);
    EXPECT_EQ(Cell(7, 1), (most / "7.wav").string());
}

}  // namespace
}  // namespace parlo::test
