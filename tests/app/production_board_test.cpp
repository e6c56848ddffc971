// SPDX-License-Identifier: GPL-3.0-or-later
// Operate > Production Line... against parlo-vradio processes: a row per
// radio, the failed one red until it is unplugged, the count of radios
// done, and the line stopped from the board.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <cstdlib>

#include "app/production_board.h"
#include "i18n/text_numbers.h"
#include "radio/write_journal.h"
#include "support/package_fixture.h"
#include "window_fixture.h"

namespace parlo::test {
namespace {

// Runs the production board against virtual radio processes that meet the program in a shared
// device folder. SetUp creates that folder, points the environment at it and at a private data
// directory, and writes the package; Plug then starts one radio process at a time. The tests open
// the board from the menu, start the line with its button and wait for the table to fill, then
// compare the table, log and journal. The environment must be in place before a radio or the board
// looks for the other.
class ProductionBoardTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        std::filesystem::create_directories(m_devices);
        ::setenv("PARLO_DEVICE_DIR", m_devices.c_str(), 1);
        m_dataHome.emplace("XDG_DATA_HOME", (m_dir / "data").c_str());
        const auto package = OneLanguagePackage(20000);
        WriteFile(m_dir / "pkg.bin", std::string(package.begin(), package.end()));
    }
    void TearDown() override {
        // The radios go before the base class tears down, because their device folder and flash
        // files lie under its m_dir.
        m_radios.clear();
        WindowTest::TearDown();
        ::unsetenv("PARLO_DEVICE_DIR");
        m_dataHome.reset();
    }
    std::optional<ScopedEnv> m_dataHome;

    // Starts a radio with a 1 MiB zero-filled flash file named after its serial, so serials must
    // differ within a test. The reference stays good after later calls: the vector holds pointers,
    // and growing it does not move the processes.
    VirtualRadioProcess& Plug(const std::string& serial, std::vector<std::string> args = {}) {
        const auto flash = m_dir / ("flash-" + serial + ".bin");
        WriteFile(flash, std::string(0x100000, '\0'));
        args.insert(args.begin(), {"--flash", flash.string(), "--serial", serial});
        m_radios.push_back(std::make_unique<VirtualRadioProcess>(m_devices, args));
        EXPECT_TRUE(m_radios.back()->Started());
        return *m_radios.back();
    }

    // The board is looked up as a child of the window; the result is null if none opened, so
    // callers assert on it before use.
    ProductionBoard* OpenBoard() {
        MenuCommand(1, ID_OPERATE_STATION)->trigger();
        QApplication::processEvents();
        return Window().findChild<ProductionBoard*>();
    }

    // Hides the base fixture's Cell, which reads the main window's grid. A cell without an item
    // reads as empty, which the wait for results relies on.
    std::string Cell(ProductionBoard* board, int row, int column) {
        const QTableWidgetItem* item = board->Table()->item(row, column);
        return item != nullptr ? item->text().toStdString() : std::string();
    }

    // Can be built from m_dir here because base class members are constructed first.
    std::filesystem::path m_devices = m_dir / "dev";
    std::vector<std::unique_ptr<VirtualRadioProcess>> m_radios;
};

TEST_F(ProductionBoardTest, WritesEachRadioAndShowsTheFailedOneRedUntilUnplugged) {
    Plug("G1");
    // Plugged second, so it is the one expected at USB1 below.
    VirtualRadioProcess& faulty = Plug("F1", {"--fail", "status:erase:1"});
    Plug("G2");
    ProductionBoard* board = OpenBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->isVisible());
    EXPECT_EQ(board->windowTitle().toStdString(), GetLangString(kCaptionStationTitle, true));
    board->UsePackageFile(QString::fromStdString((m_dir / "pkg.bin").string()));
    const std::string log = (m_dir / "line.jsonl").string();
    board->LogFile()->setText(QString::fromStdString(log));
    board->StartButton()->click();
    EXPECT_TRUE(board->Running());

    // Counts rows whose result cell has text, whether the radio was written or failed.
    const auto resultsIn = [&] {
        int ended = 0;
        for (int row = 0; row < board->Table()->rowCount(); ++row)
            ended += !Cell(board, row, ProductionBoard::kResult).empty();
        return ended;
    };
    ASSERT_TRUE(WaitUntil([&] { return resultsIn() == 3; }));
    const QString failedPort = QStringLiteral("USB1");
    for (int row = 0; row < 3; ++row) {
        const std::string port = Cell(board, row, ProductionBoard::kPort);
        SCOPED_TRACE(port);
        // Rows are told apart by port, so the test does not depend on their order in the table.
        const bool failed = port == failedPort.toStdString();
        EXPECT_EQ(board->RowFailed(row), failed);
        const std::string result = Cell(board, row, ProductionBoard::kResult);
        // rfind from position 0 is a starts-with test; the result may go on with details.
        EXPECT_EQ(result.rfind(GetLangString(failed ? kTextStationFailed : kTextStationWritten), 0),
                  0u)
            << result;
        EXPECT_NE(Cell(board, row, ProductionBoard::kRadio).find(failed ? "F1" : "G"),
                  std::string::npos);
        const QColor background =
            board->Table()->item(row, ProductionBoard::kResult)->background().color();
        if (failed) {
            // Asks for a clear red tint without fixing the exact colour: red 255 with green 200
            // passes, equal values do not.
            EXPECT_GT(background.red(), background.green() + 40) << port;
        }
        EXPECT_FALSE(Cell(board, row, ProductionBoard::kElapsed).empty());
    }
    // The failed radio counts as done too: two written and one failed make 3.
    EXPECT_NE(board->Counts()->text().toStdString().find(
                  FormatText(GetLangString(kTextStationDone), "3")),
              std::string::npos)
        << board->Counts()->text().toStdString();

    // Unplugged, the failed radio's row goes; the others stay.
    faulty.Stop();
    ASSERT_TRUE(WaitUntil([&] { return board->RowOf(failedPort) < 0; }));
    // The two written radios are still plugged in, and their rows remain.
    EXPECT_EQ(board->Table()->rowCount(), 2);

    // Closing is refused while the line runs; Stop ends it.
    board->close();
    EXPECT_TRUE(board->isVisible());
    EXPECT_EQ(Texts(), std::vector<std::string>{GetLangString(kTextTransferRunning)});
    // The button that started the line also stops it. Stopping may take a moment, hence the wait
    // before its caption is checked.
    board->StartButton()->click();
    ASSERT_TRUE(WaitUntil([&] { return !board->Running(); }));
    EXPECT_EQ(board->StartButton()->text().toStdString(), GetLangString(kTextStationStart));

    const auto journal = radio::ReadJournal(m_dir / "data" / "parlo" / "journal.jsonl");
    // Failed or not, each radio leaves one journal record, and one line in the log checked below.
    ASSERT_EQ(journal.size(), 3u);
    for (const auto& record : journal) EXPECT_EQ(record.action, "station");
    const std::string logText = ReadFile(log);
    EXPECT_EQ(std::count(logText.begin(), logText.end(), '\n'), 3) << logText;
}

// A log file of another kind is refused at Start, and nothing starts.
TEST_F(ProductionBoardTest, RefusesALogOfAnotherKind) {
    ProductionBoard* board = OpenBoard();
    ASSERT_NE(board, nullptr);
    board->UsePackageFile(QString::fromStdString((m_dir / "pkg.bin").string()));
    // The package is valid and the log differs from the accepted line.jsonl in its extension, so
    // the refusal can be put down to that.
    board->LogFile()->setText(QString::fromStdString((m_dir / "line.txt").string()));
    board->StartButton()->click();
    EXPECT_FALSE(board->Running());
    const auto texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(GetLangString(kTextStationLogExtension)), std::string::npos)
        << texts[0];
}

}  // namespace
}  // namespace parlo::test
