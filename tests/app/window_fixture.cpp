// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_fixture.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QSettings>
#include <QTabBar>
#include <set>
#include <sstream>

#include "app/parlo_application.h"
#include "app/qt_translations.h"

namespace parlo::test {
namespace {

// Supports the window tests: it builds test WAV files, sets up a private folder and settings for
// each test, and drives the main window through simulated mouse input. SetUp starts the shared
// application and copies the language files; the window itself is built only when Window() is
// first called, which most helpers do indirectly. Answers to dialogs are queued in m_prompts
// before the click that asks for them, and Texts() later collects the messages shown. The
// application outlives the single tests, so TearDown has to undo application-wide changes.
void PutLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Offscreen unless a platform is asked for (the screenshots ask for an
// offscreen screen of a given size).
ParloApplication& App() {
    // Both environment variables have to be set before the application is constructed below,
    // because Qt picks its platform plugin at that moment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Nothing a test does may reach the real user's settings.
    static TempDir config;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.path().string()));
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so these must
    // be static rather than locals of one call.
    static int argc = 1;
    static char name[] = "test_app";
    static char* argv[] = {name, nullptr};
    // Qt allows one application object per process, so the tests share this one, and it is
    // deliberately not deleted.
    static ParloApplication* app = new ParloApplication(argc, argv);
    return *app;
}

}  // namespace

std::string MakeWav(std::uint32_t rate, std::uint16_t bits, std::uint16_t channels,
                    std::uint32_t samples) {
    // Example: 300 samples of 16-bit mono give a blockAlign of 2, a dataSize of 600 and a file of
    // 644 bytes.
    const std::uint32_t blockAlign = channels * bits / 8;
    const std::uint32_t dataSize = samples * blockAlign;
    std::string w = "RIFF";
    // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36.
    PutLe(w, 36 + dataSize, 4);
    w += "WAVEfmt ";
    PutLe(w, 16, 4);
    PutLe(w, 1, 2);
    PutLe(w, channels, 2);
    PutLe(w, rate, 4);
    PutLe(w, rate * blockAlign, 4);
    PutLe(w, blockAlign, 2);
    PutLe(w, bits, 2);
    w += "data";
    PutLe(w, dataSize, 4);
    w.append(dataSize, '\0');
    return w;
}

void WritePromptFolder(const std::filesystem::path& folder, std::initializer_list<int> prompts) {
    std::filesystem::create_directories(folder);
    // The length grows with the prompt number (prompt 3 has 300 samples, 600 bytes of audio), so
    // prompts can be told apart by size.
    for (int n : prompts)
        WriteFile(folder / (std::to_string(n) + ".wav"), MakeWav(8000, 16, 1, 100u * n));
}

void WindowTest::SetUp() {
    App();
    // Each test starts with settings of its own.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QString::fromStdString((m_dir / "config").string()));
    // The tests work on copies because UseLanguageLines rewrites VRL_S.lng. copy_file throws if
    // the target exists, which relies on m_dir being new for each test.
    for (const char* name : {"VRL_S.lng", "Chinese.lng", "Settings.ini"}) {
        std::filesystem::copy_file(SourceDir() / "lang" / name, m_dir / name);
    }
    TheStringFile().InitLanguagePaths(m_dir.path());
    TheStringFile().SelectLanguageFile(0);
}

void WindowTest::TearDown() {
    // m_prompts points into what the window was given, so it must not be used after this until
    // Window() has built another one.
    m_window.reset();
    UseQtTranslations({});  // the next test starts with Qt's own English
}

QPalette DarkPalette() {
    QPalette dark;
    const QColor text(225, 225, 225);
    const std::pair<QPalette::ColorRole, QColor> roles[] = {
        {QPalette::Window, QColor(45, 45, 48)},
        {QPalette::WindowText, text},
        {QPalette::Base, QColor(30, 30, 32)},
        {QPalette::AlternateBase, QColor(40, 40, 44)},
        {QPalette::Text, text},
        {QPalette::Button, QColor(55, 55, 60)},
        {QPalette::ButtonText, text},
        {QPalette::BrightText, Qt::white},
        {QPalette::Light, QColor(75, 75, 80)},
        {QPalette::Midlight, QColor(65, 65, 70)},
        {QPalette::Mid, QColor(40, 40, 44)},
        {QPalette::Dark, QColor(20, 20, 22)},
        {QPalette::Shadow, Qt::black},
        {QPalette::Highlight, QColor(45, 120, 205)},
        {QPalette::HighlightedText, Qt::white},
        {QPalette::ToolTipBase, QColor(60, 60, 64)},
        {QPalette::ToolTipText, text},
        {QPalette::PlaceholderText, QColor(140, 140, 140)},
        {QPalette::Link, QColor(110, 170, 240)}};
    // Without a colour group, setColor writes the active, inactive and disabled groups alike, so
    // the grey for disabled text has to be set after this loop.
    for (const auto& [role, colour] : roles) dark.setColor(role, colour);
    for (const auto& role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, QColor(130, 130, 130));
    return dark;
}

// The English file with the given keys replaced (or added at its end).
void WindowTest::UseLanguageLines(const std::string& settingLines,
                                  const std::string& disableLines) {
    // A key is the text before "=", so "S0208416=Read" replaces the English line starting
    // "S0208416=". A line without "=" is compared whole.
    std::set<std::string> keys;
    std::istringstream given(settingLines);
    for (std::string line; std::getline(given, line);) keys.insert(line.substr(0, line.find('=')));
    // This reads the test's own copy, so a second call builds on the result of the first.
    std::istringstream english(ReadFile(m_dir / "VRL_S.lng"));
    std::string text = disableLines + "\n";
    for (std::string line; std::getline(english, line);) {
        if (!keys.contains(line.substr(0, line.find('=')))) text += line + "\n";
    }
    WriteFile(m_dir / "VRL_S.lng", text + settingLines + "\n");
    // The language file is read when it is chosen, as at a start.
    TheStringFile().SelectLanguageFile(0);
    // References obtained from Window() earlier are invalid from here on; the next call builds a
    // window with the new texts.
    m_window.reset();
}

CParloDlg& WindowTest::Window() {
    if (!m_window) {
        auto prompts = std::make_unique<ScriptedPrompts>();
        // The raw pointer must be taken before the move, which leaves the local unique_ptr empty.
        m_prompts = prompts.get();
        m_window = std::make_unique<CParloDlg>(std::move(prompts));
        m_window->show();
    }
    return *m_window;
}

void WindowTest::Click(int id) {
    QWidget* w = Control(id);
    // A failed ASSERT leaves only this function; the calling test carries on.
    ASSERT_NE(w, nullptr) << id;
    QTest::mouseClick(w, Qt::LeftButton);
}

void WindowTest::ClickRow(LanguageList* list, int row) {
    const QRect rect = list->visualItemRect(list->topLevelItem(row));
    // visualItemRect gives viewport coordinates, so the click has to go to the viewport and not to
    // the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

void WindowTest::DoubleClickRow(LanguageList* list, int row) {
    // The point is taken once, before the first click, so both clicks land on the same spot even
    // if the first one changes the list.
    const QPoint at = list->visualItemRect(list->topLevelItem(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    DoubleClickAt(list, at);
}

// What a platform delivers for the second click of a double-click: the
// double-click event, then the release.
void WindowTest::DoubleClickAt(LanguageList* list, QPoint at) {
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
}

void WindowTest::ChooseLanguage(int row) {
    ClickRow(Window().ListAll(), row);
    Click(IDC_ADD_LANG);
}

void WindowTest::ChooseLanguageWithPrompts(const std::filesystem::path& folder) {
    // This has to come first: it builds the window if need be, and m_prompts is null until then.
    ChooseLanguage(0);
    m_prompts->answers.push_back(QString::fromStdString(folder.string()));
    Click(IDC_ADD_FILES);
}

void WindowTest::BuildDemoProject() {
    for (const char* language : {"English", "Chinese"}) {
        // Row 0 serves both rounds, which relies on a chosen language leaving the known list so
        // that the next one moves up.
        ChooseLanguage(0);
        m_prompts->answers.push_back(
            QString::fromStdString((SourceDir() / "examples/demo" / language).string()));
        Click(IDC_ADD_FILES);
    }
}

QAction* WindowTest::MenuCommand(int /*menu*/, int id) {
    // The lookup depends on each action having its command number, in decimal, as its object name.
    return Window().MenuBar()->findChild<QAction*>(QString::number(id));
}

bool WindowTest::WaitUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that already holds returns true without any
    // event being processed. The limit is checked only between rounds and cannot interrupt a slow
    // handler.
    while (!done()) {
        if (clock.elapsed() > 60000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

bool WindowTest::WaitForIdle() {
    // Returns at once if the window is not busy yet, so the work must have begun before this is
    // called.
    return WaitUntil([this] { return !Window().Busy(); });
}

std::vector<std::string> WindowTest::Texts() {
    std::vector<std::string> texts;
    // The window must have been built before, as m_prompts is dereferenced unchecked. A second
    // call returns only messages added since the first.
    for (const auto& m : m_prompts->messages) texts.push_back(m.text);
    m_prompts->messages.clear();
    return texts;
}

std::vector<std::string> WindowTest::Rows(LanguageList* list, int column) {
    std::vector<std::string> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        rows.push_back(list->topLevelItem(i)->text(column).toStdString());
    }
    return rows;
}

std::vector<std::string> WindowTest::TabTexts() {
    std::vector<std::string> tabs;
    for (int i = 0; i < Window().TabLang()->count(); ++i)
        tabs.push_back(Window().TabLang()->tabText(i).toStdString());
    return tabs;
}

std::string WindowTest::Cell(int row, int col) {
    // Row 0 of the grid holds the column headers.
    return Window().Grid()->TextMatrix(row, col).toStdString();
}

}  // namespace parlo::test
