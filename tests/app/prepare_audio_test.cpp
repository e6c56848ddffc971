// SPDX-License-Identifier: GPL-3.0-or-later
// Operate > Prepare Audio Files from the real window: the scripted dialogs
// choose the files, the folder and the answer to the normalise question.

#include <sndfile.h>

#include <algorithm>
#include <cstdlib>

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

class PrepareAudioWindowTest : public WindowTest {
protected:
    // Runs the command with the given answers to its three dialogs.
    void Prepare(const std::vector<fs::path>& files, const fs::path& folder, bool normalize) {
        Window();
        QStringList chosen;
        for (const fs::path& f : files) chosen << QString::fromStdString(f.string());
        m_prompts->fileListAnswers.push_back(chosen);
        m_prompts->answers.push_back(QString::fromStdString(folder.string()));
        m_prompts->yesNoAnswers.push_back(normalize);
        QAction* prepare = MenuCommand(1, ID_OPERATE_PREPARE);
        ASSERT_NE(prepare, nullptr) << "no Prepare Audio Files command";
        prepare->trigger();
        ASSERT_TRUE(WaitForIdle());
    }

    // A 44.1 kHz stereo tone of the given amplitude in both channels.
    fs::path StereoTone(const std::string& name, double amplitude) {
        const fs::path file = m_dir / name;
        const std::vector<Tone> tone{{440, amplitude}};
        EXPECT_TRUE(
            WriteAudioFile(file, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 0.5, {tone, tone}}));
        return file;
    }
};

struct Prompt {
    std::vector<std::uint8_t> bytes;
    double peak = 0;  // of full scale
};

Prompt LoadPrompt(const fs::path& file) {
    Prompt p;
    p.bytes = ReadWholeFile(file, 1 << 20).value_or(std::vector<std::uint8_t>{});
    for (std::size_t at = wav::kHeader44; at + 1 < p.bytes.size(); at += 2) {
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
    for (const Case c : {Case{false, 0.25}, Case{true, kNormalizePeak}}) {
        SCOPED_TRACE(c.normalize);
        const fs::path out = m_dir / (c.normalize ? "loud" : "plain");
        m_prompts->messages.clear();
        m_prompts->dialogs.clear();
        Prepare(inputs, out, c.normalize);

        ASSERT_EQ(m_prompts->messages.size(), 1u);
        EXPECT_EQ(m_prompts->messages[0].text, out.string() + GetLangString(kTextPrepared));
        ASSERT_EQ(m_prompts->dialogs.size(), 3u);
        EXPECT_EQ(m_prompts->dialogs[0].kind, "open files");
        EXPECT_EQ(m_prompts->dialogs[0].filter, GetLangString(kCaptionPrepareFilter, true));
        EXPECT_EQ(m_prompts->dialogs[1].start, GetLangString(kCaptionPrepareFolder, true));
        EXPECT_EQ(m_prompts->dialogs[2].start, GetLangString(kTextAskNormalize));
        for (const char* name : {"1.wav", "2.wav"}) {
            SCOPED_TRACE(name);
            const Prompt p = LoadPrompt(out / name);
            ASSERT_EQ(p.bytes.size(), wav::kHeader44 + 2 * 4000);
            EXPECT_EQ(GetU32LE(p.bytes, wav::kSampleRateAt), 8000u);
            EXPECT_EQ(GetU16LE(p.bytes, wav::kBitsAt), 16u);
            EXPECT_EQ(GetU16LE(p.bytes, wav::kChannelsAt), 1u);
            EXPECT_NEAR(p.peak, c.peak, 0.02);
        }
        EXPECT_FALSE(Control(IDC_PROGRESS)->isVisible());
    }
}

TEST_F(PrepareAudioWindowTest, AnUndecodableFileIsNamedAndNothingIsWritten) {
    const fs::path good = StereoTone("good.wav", 0.25);
    const fs::path bad = m_dir / "notes.ogg";
    WriteFile(bad, "these are not audio samples");
    const fs::path out = m_dir / "out";
    Prepare({good, bad}, out, false);

    ASSERT_EQ(m_prompts->messages.size(), 1u);
    EXPECT_EQ(m_prompts->messages[0].icon, MessageIcon::Error);
    EXPECT_TRUE(
        m_prompts->messages[0].text.starts_with(bad.string() + GetLangString(kTextNotDecodable)))
        << m_prompts->messages[0].text;
    EXPECT_FALSE(fs::exists(out / "1.wav"));
    EXPECT_FALSE(fs::exists(out / "2.wav"));
    EXPECT_FALSE(Control(IDC_PROGRESS)->isVisible());
}

TEST_F(PrepareAudioWindowTest, CancellingTheFileOrFolderDialogEndsQuietly) {
    Prepare({}, m_dir / "out", false);
    m_prompts->answers.clear();
    m_prompts->yesNoAnswers.clear();
    Prepare({StereoTone("tone.wav", 0.25)}, "", false);

    std::vector<std::string> kinds;
    for (const ShownDialog& d : m_prompts->dialogs) kinds.push_back(d.kind);
    EXPECT_EQ(kinds, (std::vector<std::string>{"open files", "open files", "folder"}));
    EXPECT_TRUE(m_prompts->messages.empty());
    EXPECT_FALSE(fs::exists(m_dir / "out"));
}

}  // namespace
}  // namespace parlo::test
