// SPDX-License-Identifier: GPL-3.0-or-later
// Read, Write and Burn .Bin File from the real window against parlo-vradio
// on a pseudo-terminal in a temporary device folder.

#include <QComboBox>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QTimer>
#include <cstdlib>
#include <functional>

#include "audio/audio_gather.h"
#include "base/text_format.h"
#include "i18n/text_numbers.h"
#include "radio/backup_store.h"
#include "radio/write_journal.h"
#include "support/package_fixture.h"
#include "window_fixture.h"

namespace parlo::test {
namespace {

constexpr const char* kRefusedModel = "KV93567890123E-XYZ";

class TransferTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The test program has one data folder: each test starts without
        // the backups and journal records of the tests before it.
        std::error_code ec;
        std::filesystem::remove_all(radio::DefaultBackupDir(), ec);
        std::filesystem::remove(radio::DefaultJournalFile(), ec);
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
        ASSERT_TRUE(WaitUntil([&] { return RadioListed(); })) << PortText();
    }

    // Stops the radio and waits until the window has seen it go, so that a
    // radio started next is a device the window binds anew, not one it
    // takes for the radio before (a freed pseudo-terminal is not always
    // given out again under the same number).
    void StopRadio() {
        m_radio.reset();
        ASSERT_TRUE(WaitUntil([&] { return RadioGone(); })) << PortText();
    }

    std::string PortText() {
        return static_cast<QComboBox*>(Control(IDC_PORT))->currentText().toStdString();
    }
    // The selector's entry for a chosen port that is gone.
    static std::string Absent(const std::string& port) {
        return FormatText(GetLangString(kTextPortAbsent), port);
    }
    // A radio is shown and there: not "None", not a chosen port that is gone.
    bool RadioListed() {
        const std::string text = PortText();
        return text.starts_with("USB") && text.find(Absent("")) == std::string::npos;
    }
    bool RadioGone() { return PortText() == "None" || PortText().ends_with(Absent("")); }

    bool WaitForEnd() { return WaitForIdle(); }
    QProgressBar* Progress() { return static_cast<QProgressBar*>(Control(IDC_PROGRESS)); }
    // The clean state after every transfer: the bar hidden and back at 0, no
    // "still running" notice left open.
    void ExpectCleanWindow() {
        EXPECT_FALSE(Progress()->isVisible());
        EXPECT_EQ(Progress()->value(), 0);
        EXPECT_FALSE(m_prompts->noticeOpen);
        EXPECT_FALSE(Window().Busy());
    }
    // The one message shown since the last look: it starts with the text
    // `main` and holds every one of `notes`.
    void ExpectMessage(const std::string& main, const std::vector<std::string>& notes = {}) {
        const std::vector<std::string> texts = Texts();
        ASSERT_EQ(texts.size(), 1u) << (texts.empty() ? "" : texts.back());
        EXPECT_EQ(texts[0].rfind(main, 0), 0u) << texts[0];
        for (const std::string& note : notes)
            EXPECT_NE(texts[0].find(note), std::string::npos) << note << "\n" << texts[0];
    }
    // How late a 10 ms timer on the window's thread fires, at worst, until
    // the window is idle again after `start`.
    qint64 WorstTimerLateness(const std::function<void()>& start) {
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
        // The start itself runs inside the timer's measure.
        bool started = false;
        QTimer::singleShot(0, [&] {
            start();
            started = true;
        });
        WaitUntil([&] { return started && ticks > 1 && !Window().Busy(); });
        timer.stop();
        return worst;
    }

    QAction* Command(int menu, int id) { return MenuCommand(menu, id); }
    void ExpectTransferControls(bool enabled) {
        for (int id : {IDC_WRITE, IDC_CONVERT, IDC_READ, IDC_EXIT, IDC_BROWSE, IDC_ADD_FILES,
                       IDC_ADD_LANG, IDC_REMOVE_LANG, IDC_PORT}) {
            EXPECT_EQ(Control(id)->isEnabled(), enabled) << id;
        }
        for (int id : {ID_FILE_NEW, ID_FILE_IMPORT, ID_FILE_CLOSE})
            EXPECT_EQ(Command(0, id)->isEnabled(), enabled) << id;
        for (int id : {ID_OPERATE_BURN, ID_OPERATE_PREPARE, ID_OPERATE_RESTORE})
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
    EXPECT_EQ(Texts(), (std::vector<std::string>{GetLangString(kTextWriteDone)}));
    EXPECT_TRUE(w.ConvertsToFile());
    ExpectTransferControls(true);
    ExpectCleanWindow();

    const auto out = m_dir / "out";
    std::filesystem::create_directories(out);
    m_prompts->answers.push_back(QString::fromStdString((out / "flash.bin").string()));
    Click(IDC_READ);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(Texts(), (std::vector<std::string>{GetLangString(kTextReadDone)}));
    ExpectCleanWindow();
    EXPECT_EQ(m_prompts->dialogs.back().filter, "Flash image(*.bin)|*.bin||");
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
            EXPECT_EQ(p.m_langSlots[slot].arrStateText[prompt], GetLangString(kTextFileFound));
        }
    }
    EXPECT_EQ(Cell(16, 1), p.m_langSlots[1].arrWavPath[15]);
    EXPECT_EQ(Rows(w.ListAll(), 0).size(), 13u);
}

// The read-back never saves its image over a prompt of the project, and
// replaces the user's own differing prompt files only after a Yes.
TEST_F(TransferTest, ReadBackAsksBeforeReplacingPrompts) {
    CParloDlg& w = Window();
    StartRadio();
    const auto folder = m_dir / "p";
    WritePromptFolder(folder, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    ChooseLanguage(0);
    m_prompts->answers.push_back(QString::fromStdString(folder.string()));
    Click(IDC_ADD_FILES);
    Click(IDC_WRITE);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(Texts(), (std::vector<std::string>{GetLangString(kTextWriteDone)}));
    const VoiceProject written = w.Project();
    const std::string prompt2 = ReadFile(folder / "2.wav");

    const auto out = m_dir / "out";
    const auto english = out / "Resource" / "English";
    std::filesystem::create_directories(english);
    WriteFile(english / "3.wav", "mine");
    m_prompts->answers.push_back(QString::fromStdString((folder / "2.wav").string()));
    m_prompts->answers.push_back(QString::fromStdString((out / "flash.bin").string()));
    m_prompts->yesNoAnswers.push_back(false);
    Click(IDC_READ);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           GetLangString(kTextReadDone),
                           (folder / "2.wav").string() + GetLangString(kTextOutputIsInput)}));
    EXPECT_EQ(ReadFile(folder / "2.wav"), prompt2);
    EXPECT_EQ(std::filesystem::file_size(out / "flash.bin"), 921600u);
    ASSERT_EQ(m_prompts->dialogs.back().kind, "question");
    EXPECT_EQ(m_prompts->dialogs.back().start,
              FormatText(GetLangString(kTextAskReplacePrompts), out.string()));
    EXPECT_EQ(ReadFile(english / "3.wav"), "mine");
    EXPECT_FALSE(std::filesystem::exists(english / "1.wav"));
    EXPECT_EQ(w.Project(), written);

    m_prompts->answers.push_back(QString::fromStdString((out / "flash.bin").string()));
    m_prompts->yesNoAnswers.push_back(true);
    Click(IDC_READ);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(Texts(), (std::vector<std::string>{GetLangString(kTextReadDone)}));
    EXPECT_EQ(AudioOf(english / "3.wav"), AudioOf(folder / "3.wav"));
    EXPECT_EQ(w.Project().m_langSlots[0].arrWavPath[2], (english / "3.wav").string());

    // The same read again: nothing differs, so nothing is asked.
    const std::size_t dialogs = m_prompts->dialogs.size();
    m_prompts->answers.push_back(QString::fromStdString((out / "flash.bin").string()));
    Click(IDC_READ);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(Texts(), (std::vector<std::string>{GetLangString(kTextReadDone)}));
    // The project read before is asked about (it belongs to no file yet),
    // then only the image's file name.
    std::vector<std::string> kinds;
    for (std::size_t i = dialogs; i < m_prompts->dialogs.size(); ++i)
        kinds.push_back(m_prompts->dialogs[i].kind);
    EXPECT_EQ(kinds, (std::vector<std::string>{"save question", "save"}));
}

TEST_F(TransferTest, ControlsAreDisabledWhileASlowTransferRuns) {
    CParloDlg& w = Window();
    StartRadio({"--link-speed", "usb-fs"});
    BuildDemoProject();
    Click(IDC_WRITE);
    ASSERT_TRUE(w.Busy()) << "Write converts first";
    ExpectTransferControls(false);
    EXPECT_TRUE(Progress()->isVisible());
    ASSERT_TRUE(WaitUntil([&] { return w.TransferRunning(); }));
    ExpectTransferControls(false);

    // Closing is refused while the radio is written; the notice that says so
    // goes away when the transfer has ended.
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(Texts(), (std::vector<std::string>{GetLangString(kTextTransferRunning)}));
    EXPECT_TRUE(m_prompts->noticeOpen);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(Texts(), (std::vector<std::string>{GetLangString(kTextWriteDone)}));
    ExpectTransferControls(true);
    ExpectCleanWindow();
}

// The window's thread never waits on the port: a timer on it stays on time
// while the model check waits for a silent radio and while a write runs at
// the speed of a real link.
TEST_F(TransferTest, TheWindowStaysLiveWhileTheRadioIsSlowOrSilent) {
    CParloDlg& w = Window();
    BuildDemoProject();
    struct Case {
        const char* what;
        std::vector<std::string> radioArgs;
        int button;
        int message;
    };
    const Case cases[] = {
        {"connecting to a silent radio", {"--fail", "no-reply:info:*"}, IDC_READ, kTextRadioSilent},
        {"a link-speed write", {"--link-speed", "usb-fs"}, IDC_WRITE, kTextWriteDone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartRadio(c.radioArgs);
        const qint64 worst = WorstTimerLateness([&] { Click(c.button); });
        std::printf("[ measure  ] timer lateness, %s: %lld ms at worst\n", c.what,
                    static_cast<long long>(worst));
        RecordProperty(
            std::string("worst_timer_lateness_ms_") + (c.button == IDC_READ ? "silent" : "write"),
            static_cast<int>(worst));
        // The goal is 50 ms; the bound leaves room for a loaded machine.
        EXPECT_LT(worst, 1000);
        ExpectMessage(GetLangString(c.message));
        ExpectCleanWindow();
        EXPECT_EQ(w.Project().m_nLangCount, 2);
        StopRadio();
    }
}

// From the start the bar says what is under way: connecting to the radio,
// until the first phase reports.
TEST_F(TransferTest, TheBarNamesTheConnectionBeforeTheFirstPhase) {
    Window();
    StartRadio({"--fail", "no-reply:info:*"});
    Click(IDC_READ);
    EXPECT_TRUE(Progress()->isVisible());
    EXPECT_EQ(Progress()->text().toStdString(), GetLangString(kTextPhaseConnect));
    ASSERT_TRUE(WaitForEnd());
    ExpectMessage(GetLangString(kTextRadioSilent));
    ExpectCleanWindow();
}

TEST_F(TransferTest, FailuresAreReportedAndLoseNothing) {
    CParloDlg& w = Window();
    BuildDemoProject();
    const VoiceProject project = w.Project();
    // A radio whose blocks all need an erase before a write.
    WriteFile(m_dir / "flash.bin", std::string(0x100000, '\0'));

    // No radio at all: "None", and nothing that needs a radio can start.
    EXPECT_EQ(PortText(), "None");
    for (int id : {IDC_READ, IDC_WRITE}) EXPECT_FALSE(Control(id)->isEnabled()) << id;
    EXPECT_FALSE(Command(1, ID_OPERATE_BURN)->isEnabled());
    EXPECT_TRUE(Control(IDC_CONVERT)->isEnabled());

    const auto text = [](int number, const std::string& argument = {}) {
        return FormatText(GetLangString(number), argument);
    };
    struct Case {
        const char* name;
        std::vector<std::string> radioArgs;
        int button;
        int message;
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {"refused model, write",
         {"--model", kRefusedModel},
         IDC_WRITE,
         8459,
         {text(kTextRadioUntouched)}},
        {"refused model, read",
         {"--model", kRefusedModel},
         IDC_READ,
         8459,
         {text(kTextRadioUntouched)}},
        {"refused model, model check unanswered",
         {"--model", kRefusedModel, "--fail", "no-reply:info:1"},
         IDC_WRITE,
         kTextRadioSilent,
         {text(kTextRadioUntouched)}},
        {"information refused at the start",
         {"--fail", "status:info:2"},
         IDC_WRITE,
         kTextInfoFailed,
         {text(kTextCauseRefused), text(kTextRadioUntouched)}},
        {"erase fails",
         {"--fail", "status:erase:3"},
         IDC_WRITE,
         8452,
         {text(kTextCauseRefused), text(kTextAtEraseBlock, "3"), text(kTextRadioIncomplete)}},
        {"write fails",
         {"--fail", "status:write:5"},
         IDC_WRITE,
         8452,
         {text(kTextAtWriteChunk, "5"), text(kTextRadioIncomplete)}},
        {"the radio keeps no data",
         {"--fail", "lose:write:2"},
         IDC_WRITE,
         8482,
         {text(kTextRadioIncomplete)}},
        {"read fails", {"--fail", "status:read:5"}, IDC_READ, 8410, {text(kTextAtReadChunk, "5")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartRadio(c.radioArgs);
        for (int id : {IDC_READ, IDC_WRITE}) EXPECT_TRUE(Control(id)->isEnabled()) << id;
        Click(c.button);
        ASSERT_TRUE(WaitForEnd());
        ExpectMessage(GetLangString(c.message), c.notes);
        ExpectCleanWindow();
        EXPECT_EQ(w.Project(), project);
        EXPECT_EQ(TabTexts(), (std::vector<std::string>{"English", "Chinese"}));
        ExpectTransferControls(true);
        StopRadio();
        EXPECT_FALSE(Control(IDC_WRITE)->isEnabled());
    }
    // Write on an empty project: 8403, and nothing is sent.
    StartRadio();
    Command(0, ID_FILE_NEW)->trigger();
    Click(IDC_WRITE);
    EXPECT_EQ(Texts(), (std::vector<std::string>{GetLangString(kTextNoLanguages)}));
    ExpectCleanWindow();
}

TEST_F(TransferTest, BurnChecksTheWholeFileAndVerifies) {
    Window();
    StartRadio();
    BuildDemoProject();
    const auto pack = m_dir / "pack.bin";
    m_prompts->answers.push_back(QString::fromStdString(pack.string()));
    Click(IDC_CONVERT);
    ASSERT_TRUE(WaitForIdle());
    Texts();
    QAction* burn = Command(1, ID_OPERATE_BURN);
    const std::string package = ReadFile(pack);
    const std::string flashBefore = ReadFile(m_dir / "flash.bin");

    // None of these is a whole package: each is refused by name before a
    // byte is sent.
    struct Refused {
        const char* name;
        std::string bytes;
        int text;
    };
    const Refused refused[] = {
        {"tiny.bin", std::string(10, '+'), kTextNotPackage},
        {"short.bin", std::string(299, '+'), kTextNotPackage},
        {"other.bin", std::string(300, 'x'), kTextNotPackage},
        {"cut.bin", package.substr(0, 1000), kTextPackageDamaged},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        WriteFile(m_dir / r.name, r.bytes);
        m_prompts->answers.push_back(QString::fromStdString((m_dir / r.name).string()));
        burn->trigger();
        const std::string expected =
            DescribeProblem(Problem::Text(r.text, (m_dir / r.name).string()),
                            [](int n) { return GetLangString(n); });
        const std::vector<std::string> texts = Texts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].rfind(expected, 0), 0u) << texts[0];
        EXPECT_FALSE(Window().Busy());
        EXPECT_EQ(ReadFile(m_dir / "flash.bin"), flashBefore);
    }
    EXPECT_EQ(m_prompts->dialogs.back().filter, GetLangString(kCaptionBurnFilter, true));

    m_prompts->answers.push_back(QString::fromStdString(pack.string()));
    burn->trigger();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(Texts(), (std::vector<std::string>{GetLangString(kTextWriteDone)}));
    EXPECT_EQ(ReadFile(m_dir / "flash.bin").substr(0, package.size()), package);

    // A radio that acknowledges writes without keeping them is found out.
    StopRadio();
    WriteFile(m_dir / "flash.bin", std::string(0x100000, '\0'));
    StartRadio({"--fail", "lose:write:3"});
    m_prompts->answers.push_back(QString::fromStdString(pack.string()));
    burn->trigger();
    ASSERT_TRUE(WaitForEnd());
    ExpectMessage(GetLangString(kTextVerifyFailed), {GetLangString(kTextRadioIncomplete)});
    ExpectCleanWindow();
}

// The radio's flash holding the one-language test package.
std::string FlashHoldingPackage(std::uint32_t audio) {
    const std::vector<std::uint8_t> package = OneLanguagePackage(audio);
    std::string flash(0x100000, '\xFF');
    std::copy(package.begin(), package.end(), flash.begin());
    return flash;
}

std::vector<std::filesystem::path> Backups() {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(radio::DefaultBackupDir(), ec), end;
         !ec && it != end; it.increment(ec))
        files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

// Write keeps what the radio held; Restore Backup lists the backups and
// writes the one chosen back. One without a package is shown but refused.
TEST_F(TransferTest, RestoreBackupPutsBackWhatAWriteReplaced) {
    Window();
    const std::string before = FlashHoldingPackage(30000);
    WriteFile(m_dir / "flash.bin", before);
    StartRadio();
    QAction* restore = Command(1, ID_OPERATE_RESTORE);
    ASSERT_NE(restore, nullptr);
    EXPECT_EQ(restore->text().toStdString(), GetLangString(kCaptionRestoreMenu, true));

    restore->trigger();
    ExpectMessage(radio::DefaultBackupDir().string() + GetLangString(kTextNoBackups));
    EXPECT_TRUE(m_prompts->tables.empty());

    BuildDemoProject();
    Click(IDC_WRITE);
    ASSERT_TRUE(WaitForEnd());
    ExpectMessage(GetLangString(kTextWriteDone));
    const std::string written = ReadFile(m_dir / "flash.bin");
    ASSERT_EQ(Backups().size(), 1u);

    m_prompts->rowAnswers.push_back(0);
    restore->trigger();
    ASSERT_TRUE(WaitForEnd());
    ExpectMessage(GetLangString(kTextWriteDone));
    EXPECT_TRUE(ReadFile(m_dir / "flash.bin") == before) << "the radio holds the old package";
    ASSERT_EQ(m_prompts->tables.size(), 1u);
    const TableChoice& table = m_prompts->tables[0];
    EXPECT_EQ(table.title.toStdString(), GetLangString(kCaptionRestoreTitle, true));
    EXPECT_EQ(table.columns,
              (QStringList{QString::fromStdString(GetLangString(kTextBackupTime)),
                           QString::fromStdString(GetLangString(kTextBackupModel)),
                           QString::fromStdString(GetLangString(kTextColumnSize)),
                           QString::fromStdString(GetLangString(kTextBackupLanguages)),
                           QString::fromStdString(GetLangString(kTextBackupRadio))}));
    ASSERT_EQ(table.rows.size(), 1);
    // Named after the radio; the radio it was taken of, from the journal.
    EXPECT_TRUE(table.rows[0][1].startsWith("PV-1_VIRTUAL_")) << table.rows[0][1].toStdString();
    EXPECT_EQ(table.rows[0].mid(2, 2), (QStringList{"30356", "English"}));
    EXPECT_TRUE(table.rows[0][4].startsWith("ttyACM")) << table.rows[0][4].toStdString();
    EXPECT_EQ(table.selectable, QList<bool>{true});

    // The restore kept what it replaced: the demo package, now the newest.
    ASSERT_EQ(Backups().size(), 2u);
    EXPECT_TRUE(ReadFile(Backups()[1]) == written.substr(0, 921600));

    // A backup of an erased radio is listed, greyed, and refused if chosen.
    const std::filesystem::path erased =
        radio::DefaultBackupDir() / "PV-1_VIRTUAL-20990101T000000.000Z.bin";
    WriteFile(erased, std::string(921600, '\xFF'));
    m_prompts->rowAnswers.push_back(0);
    restore->trigger();
    const TableChoice& offered = m_prompts->tables.back();
    ASSERT_EQ(offered.rows.size(), 3);
    EXPECT_EQ(offered.rows[0][3].toStdString(), GetLangString(kTextBackupNoPackage));
    EXPECT_EQ(offered.selectable, (QList<bool>{false, true, true}));
    ExpectMessage(erased.string() + ": " + GetLangString(kTextNotPackage));
    EXPECT_FALSE(Window().Busy());
    EXPECT_TRUE(ReadFile(m_dir / "flash.bin") == before);

    // Cancelled, nothing happens.
    restore->trigger();
    EXPECT_TRUE(Texts().empty());
    EXPECT_FALSE(Window().Busy());
}

// After a write that failed half-way, the message names the backup.
TEST_F(TransferTest, AFailedWriteNamesTheBackupThatPutsTheRadioBack) {
    Window();
    WriteFile(m_dir / "flash.bin", FlashHoldingPackage(30000));
    StartRadio({"--fail", "status:write:3"});
    BuildDemoProject();
    Click(IDC_WRITE);
    ASSERT_TRUE(WaitForEnd());
    ASSERT_EQ(Backups().size(), 1u);
    ExpectMessage(GetLangString(kTextFlashWriteFailed),
                  {GetLangString(kTextRadioIncomplete),
                   FormatText(GetLangString(kTextRestoreFromBackup), Backups()[0].string())});
    ExpectCleanWindow();
}

// One bar for the whole write, named by its phases, full exactly once: when
// the write has succeeded. A write that fails never fills it.
TEST_F(TransferTest, TheBarShowsEachPhaseAndIsFullOnlyOnce) {
    Window();
    WriteFile(m_dir / "flash.bin", std::string(0x100000, '\0'));  // every block to erase
    StartRadio();
    BuildDemoProject();
    QProgressBar* bar = Progress();
    std::vector<std::string> formats;
    int full = 0;
    // Convert, the first half of Write, has a bar of its own.
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
        if (!Window().TransferRunning()) return;
        if (value == bar->maximum() && bar->maximum() > 0) ++full;
        const std::string format = bar->format().toStdString();
        if (formats.empty() || formats.back() != format) formats.push_back(format);
        // A screen reader hears the phase the bar shows.
        EXPECT_EQ(format.rfind(bar->accessibleDescription().toStdString(), 0), 0u) << format;
        EXPECT_EQ(bar->accessibleDescription().isEmpty(), format == "%p%") << format;
    });
    Click(IDC_WRITE);
    ASSERT_TRUE(WaitForEnd());
    ExpectMessage(GetLangString(kTextWriteDone));
    EXPECT_EQ(full, 1);
    std::vector<std::string> phases;
    for (int text : {kTextPhaseBackup, kTextPhaseErase, kTextPhaseWrite, kTextPhaseVerify})
        phases.push_back(GetLangString(text) + " %p%");
    std::vector<std::string> seen;
    for (const std::string& f : formats)
        if (std::find(phases.begin(), phases.end(), f) != phases.end()) seen.push_back(f);
    EXPECT_EQ(seen, phases);
    EXPECT_EQ(bar->format().toStdString(), "%p%") << "Convert's bar shows no phase";

    full = 0;
    StopRadio();
    StartRadio({"--fail", "status:read:600"});
    Click(IDC_WRITE);
    ASSERT_TRUE(WaitForEnd());
    ExpectMessage(GetLangString(kTextBackupReadFailed));
    EXPECT_EQ(full, 0);
}

TEST_F(TransferTest, PortListFollowsRadiosComingAndGoing) {
    Window();
    EXPECT_EQ(PortText(), "None");
    StartRadio({"--port-number", "3"});
    EXPECT_EQ(PortText(), "USB3");
    EXPECT_TRUE(Control(IDC_READ)->isEnabled());
    m_radio.reset();
    EXPECT_TRUE(WaitUntil([&] { return PortText() == Absent("USB3"); })) << PortText();
    EXPECT_FALSE(Control(IDC_READ)->isEnabled());
    StartRadio({"--port-number", "3"});
    EXPECT_EQ(PortText(), "USB3");
    EXPECT_TRUE(Control(IDC_READ)->isEnabled());
}

// The port chosen is the one written to: radios coming and going leave the
// choice alone, one that goes is shown gone (nothing can start, even with
// another radio there) and is chosen again when it comes back; only the
// user moves the choice.
TEST_F(TransferTest, TheChosenPortStaysChosenWhileItIsGone) {
    CParloDlg& w = Window();
    auto* combo = static_cast<QComboBox*>(Control(IDC_PORT));
    const auto radio = [&](int number) {
        return std::make_unique<VirtualRadioProcess>(
            m_devices,
            std::vector<std::string>{"--flash", (m_dir / ("f" + std::to_string(number))).string(),
                                     "--port-number", std::to_string(number)});
    };
    const auto texts = [combo] {
        std::vector<std::string> all;
        for (int i = 0; i < combo->count(); ++i) all.push_back(combo->itemText(i).toStdString());
        return all;
    };
    auto usb1 = radio(1);
    auto usb2 = radio(2);
    ASSERT_TRUE(WaitUntil([&] { return combo->count() == 2; }));
    EXPECT_EQ(PortText(), "USB1") << "the first radio is taken while none is chosen";
    combo->setCurrentIndex(combo->findText("USB2"));
    auto usb5 = radio(5);
    ASSERT_TRUE(WaitUntil([&] { return combo->count() == 3; }));
    EXPECT_EQ(PortText(), "USB2");

    // The chosen radio goes while Write converts: the write goes to it or
    // nowhere (its connection fails and says so), never to another radio.
    const std::string flash1 = ReadFile(m_dir / "f1");
    const std::string flash5 = ReadFile(m_dir / "f5");
    BuildDemoProject();
    Click(IDC_WRITE);
    usb2.reset();
    ASSERT_TRUE(WaitForEnd());
    ExpectMessage(GetLangString(kTextNoConnection), {"USB2"});
    EXPECT_EQ(ReadFile(m_dir / "f1"), flash1);
    EXPECT_EQ(ReadFile(m_dir / "f5"), flash5);

    // It shows as gone, and nothing that needs a radio can start.
    ASSERT_TRUE(WaitUntil([&] { return PortText() == Absent("USB2"); })) << PortText();
    EXPECT_EQ(texts(), (std::vector<std::string>{"USB1", "USB5", Absent("USB2")}));
    for (int id : {IDC_READ, IDC_WRITE}) EXPECT_FALSE(Control(id)->isEnabled()) << id;
    EXPECT_FALSE(Command(1, ID_OPERATE_BURN)->isEnabled());

    usb2 = radio(2);
    ASSERT_TRUE(WaitUntil([&] { return PortText() == "USB2"; })) << PortText();
    EXPECT_EQ(texts(), (std::vector<std::string>{"USB1", "USB2", "USB5"}));
    EXPECT_TRUE(Control(IDC_READ)->isEnabled());

    // The user's choice of another radio is taken, also while the chosen one is gone.
    usb2.reset();
    ASSERT_TRUE(WaitUntil([&] { return PortText() == Absent("USB2"); })) << PortText();
    combo->setCurrentIndex(combo->findText("USB5"));
    EXPECT_TRUE(Control(IDC_READ)->isEnabled());
    usb1.reset();
    ASSERT_TRUE(WaitUntil([&] { return combo->count() == 1; }));
    EXPECT_EQ(PortText(), "USB5");
    EXPECT_EQ(w.Project().m_nLangCount, 2);
}

// The chosen radio is a device, not only a label: another radio (another
// serial number) that takes the chosen label is never written in its place.
// It is listed under that label while the chosen one shows as gone, and the
// chosen one is taken again when it comes back.
TEST_F(TransferTest, AnotherRadioUnderTheChosenLabelIsNotTheChosenOne) {
    Window();
    auto* combo = static_cast<QComboBox*>(Control(IDC_PORT));
    const auto radio = [&](const std::string& serial) {
        return std::make_unique<VirtualRadioProcess>(
            m_devices, std::vector<std::string>{"--flash", (m_dir / serial).string(),
                                                "--port-number", "2", "--serial", serial});
    };
    auto chosen = radio("A1");
    ASSERT_TRUE(WaitUntil([&] { return PortText() == "USB2"; })) << PortText();
    BuildDemoProject();

    // Swapped before the window has seen the device folder change: Write
    // still starts, and stops at the other radio without writing it.
    chosen.reset();
    auto other = radio("B2");
    const std::string otherFlash = ReadFile(m_dir / "B2");
    Click(IDC_WRITE);
    ASSERT_TRUE(WaitForEnd());
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0], GetLangString(kTextWriteDone));
    EXPECT_EQ(ReadFile(m_dir / "B2"), otherFlash);

    ASSERT_TRUE(WaitUntil([&] { return PortText() == Absent("USB2"); })) << PortText();
    EXPECT_NE(combo->findText("USB2"), -1) << "the other radio is listed";
    for (int id : {IDC_READ, IDC_WRITE}) EXPECT_FALSE(Control(id)->isEnabled()) << id;

    other.reset();
    chosen = radio("A1");
    ASSERT_TRUE(WaitUntil([&] { return PortText() == "USB2"; })) << PortText();
    EXPECT_TRUE(Control(IDC_READ)->isEnabled());
}

}  // namespace
}  // namespace parlo::test
