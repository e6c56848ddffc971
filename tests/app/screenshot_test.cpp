// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the window for the README. Runs only when PARLO_SCREENSHOT_DIR
// names a folder (scripts/screenshots.sh runs it under Xvfb); the normal
// test run skips it.

#include <QComboBox>
#include <QElapsedTimer>
#include <QPixmap>
#include <QProgressBar>
#include <cstdlib>

#include "window_fixture.h"

namespace parlo::test {
namespace {

class Screenshot : public WindowTest {
protected:
    void SetUp() override {
        m_out = qEnvironmentVariable("PARLO_SCREENSHOT_DIR");
        if (m_out.isEmpty()) GTEST_SKIP() << "PARLO_SCREENSHOT_DIR not set";
        WindowTest::SetUp();
        WriteFile(m_dir / "voicepack.bin", "");
        std::filesystem::copy(SourceDir() / "examples/demo", m_dir / "VoicePack",
                              std::filesystem::copy_options::recursive);
    }

    // Three languages, the first two with the demo prompts.
    void BuildProject() {
        for (const char* language :
             std::initializer_list<const char*>{"English", "Chinese", nullptr}) {
            ChooseLanguage(0);
            if (language == nullptr) break;
            m_prompts->answers.push_back(
                QString::fromStdString((m_dir / "VoicePack" / language).string()));
            Click(IDC_ADD_FILES);
        }
        Window().TabLang()->setCurrentIndex(0);
        ClickRow(Window().ListChosen(), 0);
        ClickRow(Window().ListAll(), 2);
        Window().Grid()->SetCurrentCell(4, 1);
    }

    void Save(const char* name) {
        QApplication::processEvents();
        ASSERT_TRUE(Window().grab().save(m_out + "/" + name));
    }

    QString m_out;
};

TEST_F(Screenshot, English) {
    BuildProject();
    Save("window.png");
}

TEST_F(Screenshot, Chinese) {
    TheStringFile().SelectLanguageFile(1);
    BuildProject();
    Save("window-chinese.png");
}

// A write to a virtual radio that answers at USB full speed, caught midway.
TEST_F(Screenshot, TransferInProgress) {
    const auto devices = m_dir / "dev";
    std::filesystem::create_directories(devices);
    ::setenv("PARLO_DEVICE_DIR", devices.c_str(), 1);
    VirtualRadioProcess radio(
        devices, {"--flash", (m_dir / "flash.bin").string(), "--link-speed", "usb-fs"});
    ASSERT_TRUE(radio.Started());
    BuildProject();
    ClickRow(Window().ListChosen(), 2);
    Click(IDC_REMOVE_LANG);
    QElapsedTimer clock;
    clock.start();
    while (static_cast<QComboBox*>(Control(IDC_PORT))->currentText() == "None" &&
           clock.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    Click(IDC_WRITE);
    auto* progress = static_cast<QProgressBar*>(Control(IDC_PROGRESS));
    // Write converts first, then the transfer runs.
    while (Window().Busy() &&
           (!Window().TransferRunning() || progress->value() < progress->maximum() / 2)) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    Save("window-transfer.png");
    WaitForIdle();
    ::unsetenv("PARLO_DEVICE_DIR");
}

}  // namespace
}  // namespace parlo::test
