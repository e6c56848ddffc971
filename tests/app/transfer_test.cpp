// SPDX-License-Identifier: GPL-3.0-or-later
// Read, Write and Burn .Bin File from the real window against parlo-vradio
// on a pseudo-terminal in a temporary device folder.

#include <QComboBox>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdlib>
#include <functional>

#include "audio/audio_gather.h"
#include "i18n/text_numbers.h"
#include "window_fixture.h"

namespace parlo::test {
namespace {

constexpr const char* kRefusedModel = "KV93567890123E-XYZ";

class TransferTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        std::filesystem::create_directories(m_devices);
        ::setenv("PARLO_DEVICE_DIR", m_devices.c_str(), 1);
    }
    void TearDown() override {
        m_radio.reset();
        WindowTest::TearDown();
        ::unsetenv("PARLO_DEVICE_DIR");
    }

    void StartRadio(std::vector<std::string> args = {}) {
        args.insert(args.begin(), {"--flash", (m_dir / "flash.bin").string()});
        m_radio = std::make_unique<VirtualRadioProcess>(m_devices, args);
        ASSERT_TRUE(m_radio->Started());
        ASSERT_TRUE(WaitUntil([&] { return PortText().starts_with("USB"); })) << PortText();
    }

    std::string PortText() {
        return static_cast<QComboBox*>(Control(IDC_PORT))->currentText().toStdString();
    }

    // Runs the window's events until `done` holds; false after 60 s.
    static bool WaitUntil(const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > 60000) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }
    bool WaitForEnd() {
        return WaitUntil([&] { return !Window().TransferRunning(); });
    }

    QAction* Command(int menu, int id) { return MenuCommand(menu, id); }
    void ExpectTransferControls(bool enabled) {
        for (int id : {IDC_WRITE, IDC_CONVERT, IDC_READ, IDC_EXIT, IDC_BROWSE, IDC_ADD_FILES,
                       IDC_ADD_LANG, IDC_REMOVE_LANG, IDC_PORT}) {
            EXPECT_EQ(Control(id)->isEnabled(), enabled) << id;
        }
        for (int id : {ID_FILE_NEW, ID_FILE_IMPORT, ID_FILE_CLOSE})
            EXPECT_EQ(Command(0, id)->isEnabled(), enabled) << id;
        for (int id : {ID_OPERATE_BURN, ID_OPERATE_PREPARE})
            EXPECT_EQ(Command(1, id)->isEnabled(), enabled) << id;
    }

    std::filesystem::path m_devices = m_dir / "dev";
    std::unique_ptr<VirtualRadioProcess> m_radio;
};

std::vector<std::uint8_t> AudioOf(const std::filesystem::path& wav) {
    auto audio = ReadPromptAudio(wav, 1u << 20);
    return audio ? *audio : std::vector<std::uint8_t>{};
}

TEST_F(TransferTest, WriteThenReadBackIntoANewFolder) {
    CParloDlg& w = Window();
    StartRadio();
    BuildDemoProject();
    const VoiceProject original = w.Project();
    Click(IDC_WRITE);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(Texts(), (std::vector<std::string>{GetLangString(8413)}));
    EXPECT_TRUE(w.ConvertsToFile());
    ExpectTransferControls(true);
    EXPECT_FALSE(Control(IDC_PROGRESS)->isVisible());

    const auto out = m_dir / "out";
    std::filesystem::create_directories(out);
    m_prompts->answers.push_back(QString::fromStdString((out / "flash.bin").string()));
    Click(IDC_READ);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(Texts(), (std::vector<std::string>{GetLangString(8412)}));
    EXPECT_EQ(m_prompts->dialogs.back().filter, "Flash File(*.bin)|*.bin||");
    EXPECT_EQ(std::filesystem::file_size(out / "flash.bin"), 921600u);
    EXPECT_EQ(w.LastDir(), out.string() + "/");
    EXPECT_EQ(w.PackageDir(), (out / "Resource").string());
    EXPECT_EQ(TabTexts(), (std::vector<std::string>{"English", "Chinese"}));
    EXPECT_EQ(w.TabLang()->currentIndex(), 1);
    const VoiceProject& p = w.Project();
    ASSERT_EQ(p.m_nLangCount, 2);
    for (int slot = 0; slot < 2; ++slot) {
        for (int prompt = 0; prompt < kPromptCount; ++prompt) {
            SCOPED_TRACE(prompt);
            const std::filesystem::path extracted = p.m_langSlots[slot].arrWavPath[prompt];
            EXPECT_EQ(extracted.parent_path().parent_path(), out / "Resource");
            EXPECT_EQ(AudioOf(extracted), AudioOf(original.m_langSlots[slot].arrWavPath[prompt]));
            EXPECT_EQ(p.m_langSlots[slot].arrStateText[prompt], GetLangString(8450));
        }
    }
    EXPECT_EQ(Cell(16, 1), p.m_langSlots[1].arrWavPath[15]);
    EXPECT_EQ(Rows(w.ListAll(), 0).size(), 13u);
}

TEST_F(TransferTest, ControlsAreDisabledWhileASlowTransferRunsAndTheWindowStaysLive) {
    CParloDlg& w = Window();
    StartRadio({"--link-speed", "usb-fs"});
    BuildDemoProject();
    Click(IDC_WRITE);
    ASSERT_TRUE(w.TransferRunning());
    ExpectTransferControls(false);
    EXPECT_TRUE(Control(IDC_PROGRESS)->isVisible());

    // Closing is refused while the radio is written.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(Texts(), (std::vector<std::string>{GetLangString(kTextTransferRunning)}));

    // How late a 10 ms timer on the window's thread fires meanwhile.
    qint64 worst = 0;
    int ticks = 0;
    QElapsedTimer since;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (ticks++ > 0) worst = std::max(worst, since.elapsed() - 10);
        since.restart();
    });
    since.start();
    timer.start(10);
    ASSERT_TRUE(WaitForEnd());
    timer.stop();
    std::printf(
        "[ measure  ] timer lateness during a link-speed write: %lld ms worst over %d ticks\n",
        static_cast<long long>(worst), ticks);
    RecordProperty("worst_timer_lateness_ms", static_cast<int>(worst));
    EXPECT_EQ(Texts(), (std::vector<std::string>{GetLangString(8413)}));
    ExpectTransferControls(true);
}

TEST_F(TransferTest, FailuresAreReportedAndLoseNothing) {
    CParloDlg& w = Window();
    BuildDemoProject();
    const VoiceProject project = w.Project();

    // No radio at all: "None", one message per command.
    EXPECT_EQ(PortText(), "None");
    Click(IDC_READ);
    EXPECT_EQ(Texts(), (std::vector<std::string>{GetLangString(8411)}));
    Click(IDC_WRITE);
    EXPECT_EQ(Texts(), (std::vector<std::string>{GetLangString(8411)}));
    EXPECT_EQ(w.Project(), project);

    struct Case {
        std::vector<std::string> radioArgs;
        int button;
        std::string message;
    };
    const Case cases[] = {
        {{"--model", kRefusedModel}, IDC_WRITE, GetLangString(8459)},
        {{"--model", kRefusedModel}, IDC_READ, GetLangString(8459)},
        {{"--fail", "status:erase:3"}, IDC_WRITE, GetLangString(8452)},
        {{"--fail", "status:write:5"}, IDC_WRITE, GetLangString(8452)},
        {{"--fail", "status:read:5"}, IDC_READ, GetLangString(8410)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radioArgs.back());
        StartRadio(c.radioArgs);
        Click(c.button);
        ASSERT_TRUE(WaitForEnd());
        EXPECT_EQ(Texts(), (std::vector<std::string>{c.message}));
        EXPECT_EQ(w.Project(), project);
        EXPECT_EQ(TabTexts(), (std::vector<std::string>{"English", "Chinese"}));
        ExpectTransferControls(true);
        m_radio.reset();
        ASSERT_TRUE(WaitUntil([&] { return PortText() == "None"; }));
    }
    // Write on an empty project: the model is checked, then 8403.
    StartRadio();
    Command(0, ID_FILE_NEW)->trigger();
    Click(IDC_WRITE);
    EXPECT_EQ(Texts(), (std::vector<std::string>{GetLangString(8403)}));
}

TEST_F(TransferTest, BurnAPackageFile) {
    Window();
    StartRadio();
    BuildDemoProject();
    const auto pack = m_dir / "pack.bin";
    m_prompts->answers.push_back(QString::fromStdString(pack.string()));
    Click(IDC_CONVERT);
    Texts();
    QAction* burn = Command(1, ID_OPERATE_BURN);

    WriteFile(m_dir / "short.bin", std::string(299, '+'));
    WriteFile(m_dir / "other.bin", std::string(300, 'x'));
    // Neither file is a package; both are refused by name, the short one too.
    for (const char* name : {"short.bin", "other.bin"}) {
        m_prompts->answers.push_back(QString::fromStdString((m_dir / name).string()));
        burn->trigger();
        EXPECT_EQ(Texts(), (std::vector<std::string>{(m_dir / name).string() + ": " +
                                                     GetLangString(kTextNotPackage)}));
    }
    EXPECT_EQ(m_prompts->dialogs.back().filter, GetLangString(kCaptionBurnFilter, true));

    m_prompts->answers.push_back(QString::fromStdString(pack.string()));
    burn->trigger();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(Texts(), (std::vector<std::string>{GetLangString(8413)}));
    const std::string flash = ReadFile(m_dir / "flash.bin");
    const std::string package = ReadFile(pack);
    EXPECT_EQ(flash.substr(0, package.size()), package);
}

TEST_F(TransferTest, PortListFollowsRadiosComingAndGoing) {
    Window();
    EXPECT_EQ(PortText(), "None");
    StartRadio({"--port-number", "3"});
    EXPECT_EQ(PortText(), "USB3");
    m_radio.reset();
    EXPECT_TRUE(WaitUntil([&] { return PortText() == "None"; }));
}

}  // namespace
}  // namespace parlo::test
