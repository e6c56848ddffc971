// SPDX-License-Identifier: GPL-3.0-or-later
// Operate > Prepare Audio Files from the real window: the scripted dialogs
// choose the files, the folder and the answer to the normalise question.

#include <sndfile.h>

#include <QFileDialog>
#include <QFileSystemModel>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "audio/prepare.h"
#include "audio/wav.h"
#include "base/byte_order.h"
#include "base/file_io.h"
#include "i18n/text_numbers.h"
#include "support/audio_fixture.h"
#include "window_fixture.h"

namespace parlo::test {
namespace {

namespace fs = std::filesystem;

// Drives the Prepare Audio Files command through the window's menu, with its dialogs answered from
// queues in m_prompts, and checks the WAV files, messages and grid that result. Prepare queues the
// answers, triggers the command and waits for the work to end; StereoTone makes the inputs and
// LoadPrompt measures the outputs. Answers must be queued before the trigger and in the order the
// command asks: files, folder, normalise, replace. Whatever a run leaves in the queues or the
// recorded dialogs carries over to the next run of the same test.
class PrepareAudioWindowTest : public WindowTest {
protected:
    // Runs the command with the given answers to its three dialogs (and to
    // the question whether to replace files, when given).
    void Prepare(const std::vector<fs::path>& files, const fs::path& folder, bool normalize,
                 std::optional<bool> replace = std::nullopt) {
        Window();
        QStringList chosen;
        for (const fs::path& f : files) chosen << QString::fromStdString(f.string());
        // An empty list here plays a cancelled file dialog, and an empty folder string below plays
        // a cancelled folder dialog.
        m_prompts->fileListAnswers.push_back(chosen);
        m_prompts->answers.push_back(QString::fromStdString(folder.string()));
        m_prompts->yesNoAnswers.push_back(normalize);
        // Shares the queue with the normalise answer, so it has to come second; pushed first, it
        // would answer the wrong question.
        if (replace) m_prompts->yesNoAnswers.push_back(*replace);
        QAction* prepare = MenuCommand(1, ID_OPERATE_PREPARE);
        // A failed ASSERT leaves this helper but not the test that called it, so callers check the
        // results themselves.
        ASSERT_NE(prepare, nullptr) << "no Prepare Audio Files command";
        prepare->trigger();
        // The conversion goes on after trigger() returns; without the wait, files and messages
        // might be checked too early.
        ASSERT_TRUE(WaitForIdle());
    }

    // A 44.1 kHz stereo tone of the given amplitude in both channels.
    fs::path StereoTone(const std::string& name, double amplitude) {
        const fs::path file = m_dir / name;
        const std::vector<Tone> tone{{440, amplitude}};
        // Half a second at 44100 Hz. Both channels carry the same tone, so the mono prompt should
        // peak at the amplitude given, not at a mixture of two signals.
        EXPECT_TRUE(
            WriteAudioFile(file, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 0.5, {tone, tone}}));
        return file;
    }
};

struct Prompt {
    std::vector<std::uint8_t> bytes;
    double peak = 0;  // of full scale
};

// Reads a finished prompt and finds its loudest sample. An unreadable file gives no bytes and a
// peak of 0, which the caller's size check then reports.
Prompt LoadPrompt(const fs::path& file) {
    Prompt p;
    p.bytes = ReadWholeFile(file, 1 << 20).value_or(std::vector<std::uint8_t>{});
    // Samples start after the 44-byte header, two bytes each. Testing at + 1 keeps both bytes in
    // range, so the optional read below has a value.
    for (std::size_t at = wav::kHeader44; at + 1 < p.bytes.size(); at += 2) {
        // The cast restores the sign: 0xE000 reads as 57344, becomes -8192, and counts as a peak
        // of 0.25.
        const auto sample = static_cast<std::int16_t>(*GetU16LE(p.bytes, at));
        p.peak = std::max(p.peak, std::abs(sample) / 32768.0);
    }
    return p;
}

TEST_F(PrepareAudioWindowTest, TwoStereoFilesBecomeNumberedPromptsAtEightKilohertzMono) {
    Window();
    const std::vector<fs::path> inputs{StereoTone("welcome.wav", 0.25),
                                       StereoTone("battery.wav", 0.25)};
    struct Case {
        bool normalize;
        double peak;
    };
    // Each case writes to a folder of its own, so the second run finds no 1.wav in its way and
    // asks no fourth question.
    for (const Case c : {Case{false, 0.25}, Case{true, kNormalizePeak}}) {
        SCOPED_TRACE(c.normalize);
        const fs::path out = m_dir / (c.normalize ? "loud" : "plain");
        // Both runs share one window and one record of prompts; clearing it lets the counts and
        // indexes below start from zero.
        m_prompts->messages.clear();
        m_prompts->dialogs.clear();
        Prepare(inputs, out, c.normalize);

        ASSERT_EQ(m_prompts->messages.size(), 1u);
        // The files made are named.
        EXPECT_EQ(m_prompts->messages[0].text, out.string() + GetLangString(kTextPrepared) +
                                                   "\nwelcome.wav -> 1.wav\nbattery.wav -> 2.wav");
        ASSERT_EQ(m_prompts->dialogs.size(), 3u);
        EXPECT_EQ(m_prompts->dialogs[0].kind, "open files");
        EXPECT_EQ(m_prompts->dialogs[0].filter, GetLangString(kCaptionPrepareFilter, true));
        EXPECT_EQ(m_prompts->dialogs[1].start, GetLangString(kCaptionPrepareFolder, true));
        EXPECT_EQ(m_prompts->dialogs[2].start, GetLangString(kTextAskNormalize));
        for (const char* name : {"1.wav", "2.wav"}) {
            SCOPED_TRACE(name);
            const Prompt p = LoadPrompt(out / name);
            // 0.5 s at 8000 Hz is 4000 samples of 2 bytes, so 8044 bytes with the header. The
            // ASSERT also stops the header reads below from running on an empty file.
            ASSERT_EQ(p.bytes.size(), wav::kHeader44 + 2 * 4000);
            EXPECT_EQ(GetU32LE(p.bytes, wav::kSampleRateAt), 8000u);
            EXPECT_EQ(GetU16LE(p.bytes, wav::kBitsAt), 16u);
            EXPECT_EQ(GetU16LE(p.bytes, wav::kChannelsAt), 1u);
            // Resampling shifts the peak slightly, hence the tolerance: 0.23 to 0.27 passes for
            // the plain case.
            EXPECT_NEAR(p.peak, c.peak, 0.02);
        }
        EXPECT_FALSE(Control(IDC_PROGRESS)->isVisible());
    }
}

// Prompt files the folder already holds with other audio (here the very
// folder the inputs come from, whose prompts the project uses) are replaced
// only when the user says so; then every row showing one of them shows what
// it holds now.
TEST_F(PrepareAudioWindowTest, FilesHoldingOtherAudioAreReplacedOnlyWhenTheUserSaysSo) {
    CParloDlg& w = Window();
    const fs::path warn = m_dir / "warn";
    WritePromptFolder(warn, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    ChooseLanguageWithPrompts(warn);
    const std::string user1 = ReadFile(warn / "1.wav");
    const std::string user2 = ReadFile(warn / "2.wav");
    const std::vector<fs::path> inputs{StereoTone("welcome.wav", 0.25),
                                       StereoTone("battery.wav", 0.25)};
    // The inputs now lie among the numbered prompts under names of their own, so they are not
    // themselves overwritten by 1.wav and 2.wav.
    fs::rename(inputs[0], warn / "welcome.wav");
    fs::rename(inputs[1], warn / "battery.wav");

    Prepare({warn / "welcome.wav", warn / "battery.wav"}, warn, false, false);
    // Four of these come from the command: files, folder, normalise and replace. The first was
    // shown while the language and its prompts were being set up.
    ASSERT_EQ(m_prompts->dialogs.size(), 5u);
    const ShownDialog& asked = m_prompts->dialogs.back();
    EXPECT_EQ(asked.kind, "question");
    // Sixteen prompts are in the folder, but two inputs produce just 1.wav and 2.wav, so those two
    // alone are named.
    EXPECT_EQ(asked.start, warn.string() + GetLangString(kTextFilesInTheWay) +
                               "\n  1.wav\n  2.wav\n" + GetLangString(kTextAskReplace));
    EXPECT_EQ(Texts(), (std::vector<std::string>{GetLangString(kTextNothingWritten)}));
    EXPECT_EQ(ReadFile(warn / "1.wav"), user1);
    EXPECT_EQ(ReadFile(warn / "2.wav"), user2);

    // Same inputs and folder, now with yes to replacing, so any difference from the first run
    // comes from that answer.
    Prepare({warn / "welcome.wav", warn / "battery.wav"}, warn, false, true);
    EXPECT_EQ(Texts(), (std::vector<std::string>{warn.string() + GetLangString(kTextPrepared) +
                                                 "\nwelcome.wav -> 1.wav\nbattery.wav -> 2.wav"}));
    EXPECT_NE(ReadFile(warn / "1.wav"), user1);
    // 0.5 s at 8000 Hz, 16-bit, and the 44-byte header.
    EXPECT_EQ(w.Project().m_langSlots[0].arrSizeText[0], "8044bytes");
    EXPECT_EQ(Cell(1, 2), FormatText(GetLangString(kTextSizeOnScreen), "8044"));
    // Row 3 keeps its old size, 44 bytes of header and 600 of audio, because two inputs make no
    // 3.wav.
    EXPECT_EQ(Cell(3, 2), FormatText(GetLangString(kTextSizeOnScreen), "644"));
}

TEST_F(PrepareAudioWindowTest, AnUndecodableFileIsNamedAndNothingIsWritten) {
    const fs::path good = StereoTone("good.wav", 0.25);
    // The extension is one the open filter accepts, so the refusal has to come from the contents.
    const fs::path bad = m_dir / "notes.ogg";
    WriteFile(bad, "these are not audio samples");
    const fs::path out = m_dir / "out";
    Prepare({good, bad}, out, false);

    ASSERT_EQ(m_prompts->messages.size(), 1u);
    EXPECT_EQ(m_prompts->messages[0].icon, MessageIcon::Error);
    // Only the start of the message is fixed here; what follows the text may vary.
    EXPECT_TRUE(
        m_prompts->messages[0].text.starts_with(bad.string() + GetLangString(kTextNotDecodable)))
        << m_prompts->messages[0].text;
    EXPECT_FALSE(fs::exists(out / "1.wav"));
    EXPECT_FALSE(fs::exists(out / "2.wav"));
    EXPECT_FALSE(Control(IDC_PROGRESS)->isVisible());
}

TEST_F(PrepareAudioWindowTest, CancellingTheFileOrFolderDialogEndsQuietly) {
    Prepare({}, m_dir / "out", false);
    // The first run stopped at its file dialog, so its folder and normalise answers are still
    // queued. Left there, the second run would take "out" as its folder instead of the empty
    // answer.
    m_prompts->answers.clear();
    m_prompts->yesNoAnswers.clear();
    Prepare({StereoTone("tone.wav", 0.25)}, "", false);

    std::vector<std::string> kinds;
    for (const ShownDialog& d : m_prompts->dialogs) kinds.push_back(d.kind);
    // One dialog from the first run, two from the second; neither gets as far as the normalise
    // question.
    EXPECT_EQ(kinds, (std::vector<std::string>{"open files", "open files", "folder"}));
    EXPECT_TRUE(m_prompts->messages.empty());
    EXPECT_FALSE(fs::exists(m_dir / "out"));
}

// The open dialogs' filters reach Qt's file list as patterns it matches:
// every kind of file the filter names is listed, others are not (the
// language files separate patterns with ";", which Qt does not split).
TEST_F(PrepareAudioWindowTest, EveryOpenFilterMatchesTheFilesItNames) {
    struct Case {
        int caption;
        std::vector<std::string> listed;  // files the first filter lists
    };
    const Case cases[] = {
        {kCaptionPrepareFilter,
         {"a.aif", "a.aiff", "a.flac", "a.mp3", "a.oga", "a.ogg", "a.opus", "a.wav"}},
        {kCaptionBurnFilter, {"a.bin"}},
        {kCaptionProjectFilter, {"a.ipc"}},
        {kCaptionWavFilter, {"a.wav"}},
    };
    for (const Case& c : cases) {
        const QString filter = QString::fromStdString(GetLangString(c.caption, true));
        SCOPED_TRACE(filter.toStdString());
        QFileDialog dialog(nullptr, {}, QString::fromStdString(m_dir.path().string()),
                           ToQtNameFilter(filter));
        // Qt's own dialog holds the file system model looked up next; a native one need not have
        // it.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        auto* model = dialog.findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        std::vector<std::string> listed;
        for (const char* file : {"a.wav", "a.flac", "a.ogg", "a.oga", "a.opus", "a.mp3", "a.aif",
                                 "a.aiff", "a.bin", "a.ipc", "a.txt"}) {
            // Matches bare names against the patterns of the dialog's current filter, so none of
            // these files has to exist. a.txt is there to be turned down by every filter.
            if (QDir::match(model->nameFilters(), QString::fromLatin1(file)))
                listed.push_back(file);
        }
        // The candidates are not in alphabetical order, while the expected lists are.
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, c.listed);
    }
}

}  // namespace
}  // namespace parlo::test
