// SPDX-License-Identifier: GPL-3.0-or-later
// Hearing and seeing the prompts in the real window: the selected prompt
// drawn, measured and played (through a player that stands in for the audio
// output), warnings on the rows, the package budget, prompts from text.

#include <QLabel>
#include <QToolButton>
#include <fstream>

#include "app/prompt_panel.h"
#include "audio/prompt_analysis.h"
#include "base/byte_order.h"
#include "i18n/text_numbers.h"
#include "window_fixture.h"

namespace parlo::test {
namespace {

namespace fs = std::filesystem;

class FakePlayer final : public PromptPlayer {
public:
    explicit FakePlayer(bool available) : m_available(available) {}
    bool Available() const override { return m_available; }
    bool Play(std::vector<std::uint8_t> samples, std::function<void()> finished) override {
        played.push_back(samples.size());
        m_finished = std::move(finished);
        m_playing = true;
        return true;
    }
    void Stop() override { m_playing = false; }
    bool Playing() const override { return m_playing; }
    // The output reached the end of the samples.
    void Finish() {
        m_playing = false;
        if (m_finished) m_finished();
    }
    std::vector<std::size_t> played;  // bytes of every prompt played

private:
    bool m_available;
    bool m_playing = false;
    std::function<void()> m_finished;
};

// An 8000 Hz 16-bit mono prompt with the given samples.
std::string PromptWav(const std::vector<std::int16_t>& samples) {
    std::string wav = MakeWav(8000, 16, 1, static_cast<std::uint32_t>(samples.size()));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto v = static_cast<std::uint16_t>(samples[i]);
        wav[44 + 2 * i] = static_cast<char>(v & 0xFF);
        wav[45 + 2 * i] = static_cast<char>(v >> 8);
    }
    return wav;
}

// A square wave of 8000 samples (1 s) at half scale, and the same cut flat
// at full scale for a while.
std::vector<std::int16_t> Square(bool clipped) {
    std::vector<std::int16_t> samples(8000);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>((i / 20) % 2 == 0 ? 16384 : -16384);
    if (clipped) std::fill(samples.begin() + 100, samples.begin() + 140, INT16_MAX);
    return samples;
}

class PromptViewTest : public WindowTest {
protected:
    FakePlayer* UsePlayer(bool available) {
        auto player = std::make_unique<FakePlayer>(available);
        FakePlayer* raw = player.get();
        Window().UsePromptPlayer(std::move(player));
        return raw;
    }
    // Prompt 1 a clean square wave, 2 the same clipped, 3..16 silence.
    fs::path GoodClippedAndSilentPrompts() {
        const fs::path folder = m_dir / "prompts";
        WritePromptFolder(folder, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
        WriteFile(folder / "1.wav", PromptWav(Square(false)));
        WriteFile(folder / "2.wav", PromptWav(Square(true)));
        return folder;
    }
    void Select(int row) { Window().Grid()->SetCurrentCell(row, 1); }
    void PressSpace() { QTest::keyClick(Window().Grid(), Qt::Key_Space); }
};

TEST_F(PromptViewTest, TheSelectedPromptIsDrawnMeasuredAndPlayedWithSpace) {
    CParloDlg& w = Window();
    FakePlayer* player = UsePlayer(true);
    ChooseLanguageWithPrompts(GoodClippedAndSilentPrompts());

    Select(1);
    ASSERT_TRUE(w.Waveform()->Analysis().has_value());
    EXPECT_EQ(w.Waveform()->Analysis()->samples, 8000u);
    const std::string info = w.PromptInfo()->text().toStdString();
    EXPECT_NE(info.find("1.wav"), std::string::npos) << info;
    EXPECT_NE(info.find(FormatText(GetLangString(kTextPromptDuration), "1.00")), std::string::npos)
        << info;
    EXPECT_NE(info.find(FormatText(GetLangString(kTextPromptPeak), "-6.0")), std::string::npos)
        << info;
    EXPECT_TRUE(w.PromptWarnings()->text().isEmpty());

    // Space plays what goes into the package; Space again, or Stop, stops.
    EXPECT_TRUE(w.PlayButton()->isEnabled());
    EXPECT_TRUE(w.RowPlayButton()->isEnabled());
    PressSpace();
    EXPECT_EQ(player->played, (std::vector<std::size_t>{16000}));
    EXPECT_TRUE(player->Playing());
    EXPECT_TRUE(w.StopButton()->isEnabled());
    PressSpace();
    EXPECT_FALSE(player->Playing());
    w.RowPlayButton()->click();
    EXPECT_TRUE(player->Playing());
    player->Finish();
    EXPECT_FALSE(w.StopButton()->isEnabled());

    // The clipped prompt says so in the panel once selected...
    Select(2);
    EXPECT_EQ(w.PromptWarnings()->text().toStdString(), "2.wav" + GetLangString(kTextWarnClipped));
    EXPECT_TRUE(m_prompts->messages.empty());
}

// Levels read as the command line writes them: full scale is "0.0", never
// ".0"; silence has no level.
TEST_F(PromptViewTest, LevelsAreWrittenWithTheirDecimals) {
    CParloDlg& w = Window();
    const fs::path folder = m_dir / "levels";
    WritePromptFolder(folder, {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    std::vector<std::int16_t> full = Square(false);
    full[10] = INT16_MIN;
    WriteFile(folder / "1.wav", PromptWav(full));
    WriteFile(folder / "2.wav", PromptWav(Square(false)));
    WriteFile(folder / "3.wav", PromptWav(std::vector<std::int16_t>(800, 0)));
    ChooseLanguageWithPrompts(folder);
    const char* peaks[] = {"0.0", "-6.0", "-inf"};
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        Select(row);
        const std::string info = w.PromptInfo()->text().toStdString();
        EXPECT_NE(info.find(FormatText(GetLangString(kTextPromptPeak), peaks[row - 1])),
                  std::string::npos)
            << info;
        EXPECT_EQ(info.find(" .0"), std::string::npos) << info;
    }
}

// Rows whose prompts have warnings carry a sign and the warnings as their
// tooltip before anyone selects them; a good prompt carries nothing.
TEST_F(PromptViewTest, WarningsAreMarkedOnTheirRows) {
    CParloDlg& w = Window();
    ChooseLanguageWithPrompts(GoodClippedAndSilentPrompts());
    Select(16);
    EXPECT_TRUE(w.Grid()->PromptCell(1, 0)->icon().isNull());
    EXPECT_TRUE(w.Grid()->PromptCell(1, 1)->toolTip().isEmpty());
    EXPECT_FALSE(w.Grid()->PromptCell(2, 0)->icon().isNull());
    EXPECT_EQ(w.Grid()->PromptCell(2, 1)->toolTip().toStdString(),
              "2.wav" + GetLangString(kTextWarnClipped));
    // Silence all through: nearly silent.
    EXPECT_NE(w.Grid()->PromptCell(3, 2)->toolTip().toStdString().find(
                  GetLangString(kTextWarnNearSilent)),
              std::string::npos);

    // A language without prompts shows no marks.
    ChooseLanguage(0);
    for (int row = 1; row <= kPromptCount; ++row) {
        EXPECT_TRUE(w.Grid()->PromptCell(row, 0)->icon().isNull()) << row;
    }
    EXPECT_EQ(w.PromptInfo()->text().toStdString(), GetLangString(kTextNoPromptFile));
}

// A prompt file that changed into something else after it was chosen is
// told, not drawn, and cannot be played; one that is gone shows nothing.
TEST_F(PromptViewTest, APromptThatCannotBeMeasuredSaysWhy) {
    CParloDlg& w = Window();
    UsePlayer(true);
    const fs::path folder = m_dir / "prompts";
    WritePromptFolder(folder, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    ChooseLanguageWithPrompts(folder);
    WriteFile(folder / "5.wav", "no longer audio");
    Select(5);
    EXPECT_FALSE(w.Waveform()->Analysis().has_value());
    EXPECT_EQ(w.PromptWarnings()->text().toStdString(),
              DescribeProblem(Problem::Fixed(kTextNotStandardWav, (folder / "5.wav").string()),
                              [](int n) { return GetLangString(n); }));
    EXPECT_FALSE(w.PlayButton()->isEnabled());
    fs::remove(folder / "5.wav");
    Select(4);
    Select(5);
    EXPECT_TRUE(w.PromptWarnings()->text().isEmpty());
    EXPECT_TRUE(m_prompts->messages.empty());
}

TEST_F(PromptViewTest, WithoutAnAudioOutputPlayIsDisabledAndSaysWhy) {
    CParloDlg& w = Window();
    FakePlayer* player = UsePlayer(false);
    const fs::path folder = m_dir / "prompts";
    WritePromptFolder(folder, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    WriteFile(folder / "1.wav", PromptWav(Square(false)));
    ChooseLanguageWithPrompts(folder);
    Select(1);
    for (QToolButton* play : {w.PlayButton(), w.RowPlayButton()}) {
        EXPECT_FALSE(play->isEnabled());
        EXPECT_EQ(play->toolTip().toStdString(), GetLangString(kTextNoAudioOutput));
    }
    PressSpace();
    EXPECT_TRUE(player->played.empty());
    EXPECT_TRUE(m_prompts->messages.empty());
    // The waveform and levels are there all the same.
    EXPECT_TRUE(w.Waveform()->Analysis().has_value());
}

// The budget counts what Convert packs, follows edits and undo, tells each
// language's share on hover, and turns red over the limit before Convert.
TEST_F(PromptViewTest, TheBudgetFollowsTheProjectAndMatchesConvert) {
    CParloDlg& w = Window();
    BuildDemoProject();
    const PackageBudget demo = w.Budget()->Budget();
    ASSERT_EQ(demo.languages.size(), 2u);
    EXPECT_EQ(demo.Uncounted(), 0);
    EXPECT_FALSE(w.Budget()->OverLimit());
    const fs::path package = m_dir / "demo.bin";
    m_prompts->answers.push_back(QString::fromStdString(package.string()));
    Click(IDC_CONVERT);
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(demo.Total(), fs::file_size(package));

    // Hovering the end of the bar tells the last language's share.
    w.Budget()->resize(400, w.Budget()->height());
    const int end = static_cast<int>(static_cast<double>(demo.Total()) / demo.limit * 398);
    EXPECT_EQ(
        w.Budget()->TipAt(end - 1).toStdString(),
        demo.languages[1].name + ": " +
            FormatText(GetLangString(kTextSizeOnScreen), std::to_string(demo.languages[1].bytes)));
    EXPECT_TRUE(w.Budget()->TipAt(end + 5).isEmpty());

    // 16 prompts of 40000 bytes more are too many.
    const fs::path big = m_dir / "big";
    fs::create_directories(big);
    for (int p = 1; p <= kPromptCount; ++p)
        WriteFile(big / (std::to_string(p) + ".wav"), MakeWav(8000, 16, 1, 20000));
    ChooseLanguage(0);
    m_prompts->answers.push_back(QString::fromStdString(big.string()));
    Click(IDC_ADD_FILES);
    const PackageBudget over = w.Budget()->Budget();
    ASSERT_TRUE(w.Budget()->OverLimit());
    EXPECT_NE(w.BudgetText()->text().toStdString().find(FormatText(
                  GetLangString(kTextBudgetOver), std::to_string(over.Total() - over.limit))),
              std::string::npos)
        << w.BudgetText()->text().toStdString();
    w.UndoStack()->undo();
    EXPECT_FALSE(w.Budget()->OverLimit());
    EXPECT_EQ(w.Budget()->Budget().languages.back().uncounted, kPromptCount);
}

class PromptsFromTextTest : public PromptViewTest {
protected:
    void Generate() {
        QAction* say = MenuCommand(1, ID_OPERATE_SAY);
        ASSERT_NE(say, nullptr);
        say->trigger();
        ASSERT_TRUE(WaitForIdle());
    }
};

TEST_F(PromptsFromTextTest, SixteenLinesBecomeTheShownLanguagesPrompts) {
    CParloDlg& w = Window();
    ChooseLanguage(0);
    const fs::path out = m_dir / "spoken";
    QString lines;
    for (int p = 1; p <= kPromptCount; ++p) lines += QStringLiteral("prompt %1\n").arg(p);
    m_prompts->textAnswers.push_back(lines);
    m_prompts->answers.push_back(QString::fromStdString(out.string()));
    Generate();
    ASSERT_TRUE(m_prompts->messages.empty()) << m_prompts->messages[0].text;
    const std::string language = w.Project().m_langSlots[0].strName;
    EXPECT_EQ(m_prompts->editedTexts.back().first,
              FormatText(GetLangString(kTextSayLabel), language));
    for (int p = 1; p <= kPromptCount; ++p) {
        EXPECT_EQ(Cell(p, 1), (out / (std::to_string(p) + ".wav")).string()) << p;
        EXPECT_TRUE(static_cast<bool>(AnalyzePromptFile(out / (std::to_string(p) + ".wav"))));
    }
    // One edit, undone as one.
    w.UndoStack()->undo();
    EXPECT_EQ(Cell(1, 1), "");
}

// The folder offered is a new one beside the prompts used last. Prompts a
// chosen folder holds (here another language's) are replaced only when the
// user says so, and then every row showing them shows what they hold now.
TEST_F(PromptsFromTextTest, PromptsAlreadyThereAreReplacedOnlyWhenTheUserSaysSo) {
    CParloDlg& w = Window();
    const fs::path english = m_dir / "English";
    WritePromptFolder(english, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    ChooseLanguageWithPrompts(english);
    const std::string english1 = ReadFile(english / "1.wav");
    ChooseLanguage(0);
    const std::string second = w.Project().m_langSlots[1].strName;
    QString lines;
    for (int p = 1; p <= kPromptCount; ++p) lines += QStringLiteral("prompt %1\n").arg(p);

    // The folder offered: new and empty while the dialog is open; taken
    // away again when another folder is chosen.
    std::string offered;
    bool offeredEmpty = false;
    m_prompts->onShown = [&] {
        const ShownDialog& d = m_prompts->dialogs.back();
        if (d.kind != "folder") return;
        offered = d.startFolder;
        offeredEmpty = fs::is_directory(offered) && fs::is_empty(offered);
    };
    m_prompts->textAnswers.push_back(lines);
    m_prompts->answers.push_back(QString::fromStdString(english.string()));
    m_prompts->yesNoAnswers.push_back(false);
    Generate();
    EXPECT_TRUE(offeredEmpty) << offered;
    EXPECT_EQ(fs::path(offered).parent_path(), m_dir.path());
    EXPECT_FALSE(fs::exists(offered));
    const ShownDialog& asked = m_prompts->dialogs.back();
    ASSERT_EQ(asked.kind, "question");
    EXPECT_TRUE(asked.start.starts_with(english.string() + GetLangString(kTextFilesInTheWay) +
                                        "\n  1.wav\n"))
        << asked.start;
    EXPECT_TRUE(asked.start.ends_with(GetLangString(kTextAskReplace))) << asked.start;
    EXPECT_EQ(Texts(), (std::vector<std::string>{GetLangString(kTextNothingWritten)}));
    EXPECT_EQ(ReadFile(english / "1.wav"), english1);
    EXPECT_EQ(Cell(1, 1), "");

    // Yes: replaced, assigned to the language shown, and English's rows
    // show the new files.
    m_prompts->textAnswers.push_back(lines);
    m_prompts->answers.push_back(QString::fromStdString(english.string()));
    m_prompts->yesNoAnswers.push_back(true);
    Generate();
    EXPECT_TRUE(Texts().empty());
    EXPECT_NE(ReadFile(english / "1.wav"), english1);
    const std::string size = std::to_string(fs::file_size(english / "1.wav")) + "bytes";
    EXPECT_EQ(w.Project().m_langSlots[0].arrSizeText[0], size);
    EXPECT_EQ(w.Project().m_langSlots[1].arrWavPath[0], (english / "1.wav").string());
    w.TabLang()->setCurrentIndex(0);
    EXPECT_EQ(Cell(1, 2),
              FormatText(GetLangString(kTextSizeOnScreen), size.substr(0, size.size() - 5)));

    // The folder offered, taken: nothing in the way, nothing asked.
    w.TabLang()->setCurrentIndex(1);
    m_prompts->textAnswers.push_back(lines);
    m_prompts->answers.push_back(QString());
    m_prompts->onShown = [&] {
        const ShownDialog& d = m_prompts->dialogs.back();
        if (d.kind == "folder") m_prompts->answers.front() = QString::fromStdString(d.startFolder);
    };
    const std::size_t asked2 = m_prompts->dialogs.size();
    Generate();
    m_prompts->onShown = nullptr;
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(m_prompts->dialogs.size(), asked2 + 2);  // the texts and the folder
    const fs::path made(m_prompts->dialogs.back().startFolder);
    EXPECT_TRUE(fs::exists(made / "16.wav"));
    EXPECT_EQ(w.Project().m_langSlots[1].arrWavPath[15], (made / "16.wav").string());
    EXPECT_EQ(second, w.Project().m_langSlots[1].strName);
}

TEST_F(PromptsFromTextTest, RefusedTextIsToldAndKeptForTheNextTry) {
    Window();
    Generate();
    EXPECT_EQ(Texts(), (std::vector<std::string>{GetLangString(kTextNoTargetLanguage)}));

    ChooseLanguage(0);
    m_prompts->textAnswers.push_back(QStringLiteral("only\ntwo\n"));
    Generate();
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    // Typed text is no file: it says what to type.
    EXPECT_NE(texts[0].find(GetLangString(kTextSayTypedLineCount)), std::string::npos) << texts[0];
    EXPECT_EQ(texts[0].find(GetLangString(kTextSayLineCount)), std::string::npos) << texts[0];
    EXPECT_EQ(m_prompts->dialogs.back().kind, "text");  // no folder asked for

    m_prompts->textAnswers.push_back(QString());
    Generate();
    EXPECT_EQ(m_prompts->editedTexts.back().second, "only\ntwo\n");
    EXPECT_TRUE(Texts().empty());
}

}  // namespace
}  // namespace parlo::test
