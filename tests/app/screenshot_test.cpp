// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the window for the README, as large as a 1366x768 screen.
// Runs only when PARLO_SCREENSHOT_DIR names a folder (scripts/screenshots.sh
// runs it offscreen on a screen of that size); the normal test run skips it.

#include <QComboBox>
#include <QElapsedTimer>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <cstdlib>

#include "app/production_board.h"
#include "support/package_fixture.h"
#include "window_fixture.h"

namespace parlo::test {
namespace {

// Each test puts the window, or a dialog of it, into a state worth showing and saves a picture of
// it in the folder held in m_out. Tests that show the main window build the same project with
// BuildProject, then call Save, which brings the window to one fixed size and grabs it. The tests
// with radios start virtual radios first and pump the event loop until the moment to be pictured
// has come. Palette and environment belong to the whole process, so what a test changes there must
// not outlast it.
class Screenshot : public WindowTest {
protected:
    void SetUp() override {
        m_out = qEnvironmentVariable("PARLO_SCREENSHOT_DIR");
        // GTEST_SKIP returns from here, so the base set-up and the copying below do not run, nor
        // does the test body.
        if (m_out.isEmpty()) GTEST_SKIP() << "PARLO_SCREENSHOT_DIR not set";
        WindowTest::SetUp();
        WriteFile(m_dir / "voicepack.bin", "");
        std::filesystem::copy(SourceDir() / "examples/demo", m_dir / "VoicePack",
                              std::filesystem::copy_options::recursive);
    }

    // Three languages, the first two with the demo prompts.
    void BuildProject() {
        // The null entry is the third language: it is chosen, then the loop ends before any files
        // are added to it.
        for (const char* language :
             std::initializer_list<const char*>{"English", "Chinese", nullptr}) {
            ChooseLanguage(0);
            if (language == nullptr) break;
            // The answer is queued before the click, because the folder question comes up while
            // the click is handled.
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
        Window().resize(kScreen);
        QApplication::processEvents();
        // A failed assertion returns only from Save, so the caller still goes on to its own
        // clean-up.
        ASSERT_TRUE(Window().grab().save(m_out + "/" + name));
    }

    static constexpr QSize kScreen{1366, 768};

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

// A desktop set to a dark theme.
TEST_F(Screenshot, Dark) {
    // The palette is the application's, so it is put back for the tests that run after this one.
    const QPalette saved = QApplication::palette();
    QApplication::setPalette(DarkPalette());
    BuildProject();
    Save("window-dark.png");
    QApplication::setPalette(saved);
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
    // Row 2 is the third language, which has no prompts. Write converts first, and Convert stops
    // at a prompt without a file.
    ClickRow(Window().ListChosen(), 2);
    Click(IDC_REMOVE_LANG);
    QElapsedTimer clock;
    clock.start();
    // Waits for the radio to appear among the ports, for 5 seconds at most.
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
    // The write finishes while the radio and its device folder are still in place.
    WaitForIdle();
    ::unsetenv("PARLO_DEVICE_DIR");
}

// The production line's board with three radios, the second failed (red).
TEST_F(Screenshot, ProductionLine) {
    const auto devices = m_dir / "dev";
    std::filesystem::create_directories(devices);
    // Declared before the radios, so both outlive them.
    const ScopedEnv deviceDir("PARLO_DEVICE_DIR", devices.c_str());
    const ScopedEnv dataHome("XDG_DATA_HOME", (m_dir / "data").c_str());
    const auto package = OneLanguagePackage(200000);
    WriteFile(m_dir / "pkg.bin", std::string(package.begin(), package.end()));
    std::vector<std::unique_ptr<VirtualRadioProcess>> radios;
    const std::vector<std::vector<std::string>> faults = {{}, {"--fail", "status:erase:1"}, {}};
    for (std::size_t i = 0; i < faults.size(); ++i) {
        const auto flash = m_dir / ("flash" + std::to_string(i) + ".bin");
        WriteFile(flash, std::string(0x100000, '\0'));
        // Serials run PV4711, PV4712, PV4713; the second radio gets the failing erase.
        std::vector<std::string> args = {"--flash", flash.string(), "--serial",
                                         "PV" + std::to_string(4711 + i)};
        args.insert(args.end(), faults[i].begin(), faults[i].end());
        radios.push_back(std::make_unique<VirtualRadioProcess>(devices, args));
        ASSERT_TRUE(radios.back()->Started());
    }
    MenuCommand(1, ID_OPERATE_STATION)->trigger();
    auto* board = Window().findChild<ProductionBoard*>();
    ASSERT_NE(board, nullptr);
    board->UsePackageFile(QString::fromStdString((m_dir / "pkg.bin").string()));
    board->StartButton()->click();
    ASSERT_TRUE(WaitUntil([&] {
        int ended = 0;
        // Any result text counts, so the failed radio is an ended one too.
        for (int row = 0; row < board->Table()->rowCount(); ++row)
            ended += !board->Table()->item(row, ProductionBoard::kResult)->text().isEmpty();
        return ended == 3;
    }));
    board->resize(900, 300);
    QApplication::processEvents();
    ASSERT_TRUE(board->grab().save(m_out + "/production-line.png"));
    // The same button ends the run, and the wait lets it wind down before the radios are
    // destroyed.
    board->StartButton()->click();
    WaitUntil([&] { return !board->Running(); });
}

}  // namespace
}  // namespace parlo::test
