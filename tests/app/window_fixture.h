// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds the real main window offscreen over a temporary program folder
// holding the language files, with the scripted dialogs in place.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QTabBar>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/language_list.h"
#include "app/parlo_dlg.h"
#include "app/prompt_grid.h"
#include "base/text_format.h"
#include "i18n/xstring_file.h"
#include "scripted_prompts.h"
#include "support/test_support.h"

namespace parlo::test {

// A WAV file with a canonical 44-byte header and `samples` frames of silence.
std::string MakeWav(std::uint32_t rate, std::uint16_t bits, std::uint16_t channels,
                    std::uint32_t samples);

// Prompts 1..16 as "N.wav" in `folder`, 8000 Hz 16-bit mono.
void WritePromptFolder(const std::filesystem::path& folder, std::initializer_list<int> prompts);

// A dark theme's palette, as a desktop set to dark gives Qt.
QPalette DarkPalette();

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Extra lines appended to the English language file before the window
    // is built (keys for section "Setting", or "S00..." lines put first).
    void UseLanguageLines(const std::string& settingLines, const std::string& disableLines = {});

    // Builds the window (once per test unless called again).
    CParloDlg& Window();

    QWidget* Control(int id) { return Window().GetDlgItem(id); }
    void Click(int id);
    void ClickRow(LanguageList* list, int row);
    void DoubleClickRow(LanguageList* list, int row);
    void DoubleClickAt(LanguageList* list, QPoint at);
    // ">>" on the known language at `row` of the known list.
    void ChooseLanguage(int row);
    std::vector<std::string> Rows(LanguageList* list, int column);
    std::vector<std::string> TabTexts();
    std::string Cell(int row, int col);
    // ">>" on the first known language, then "Add Files" on `folder`.
    void ChooseLanguageWithPrompts(const std::filesystem::path& folder);
    // English and Chinese, each filled from the demo voice pack with "Add Files".
    void BuildDemoProject();
    // Command `id` of the menu bar, or null (`menu` is not needed any more:
    // every command has a number of its own).
    QAction* MenuCommand(int menu, int id);
    // The texts of the messages shown so far; forgets them.
    std::vector<std::string> Texts();
    // Runs the window's events until `done` holds; false after 60 s.
    static bool WaitUntil(const std::function<bool()>& done);
    // Runs the window's events until no transfer or background job runs.
    bool WaitForIdle();

    TempDir m_dir;
    ScriptedPrompts* m_prompts = nullptr;
    std::unique_ptr<CParloDlg> m_window;
};

}  // namespace parlo::test
