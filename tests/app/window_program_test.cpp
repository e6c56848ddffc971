// SPDX-License-Identifier: GPL-3.0-or-later
// The window program as the desktop and translators see it: the class its
// window is known by, the version it shows, the options Qt leaves to it, and
// captions that do not fit their controls.

#include <QApplication>
#include <QLabel>

#include "app/about_dlg.h"
#include "app/caption_fit.h"
#include "app/parlo_app.h"
#include "window_fixture.h"

namespace parlo::test {
namespace {

// The value of `key` in the desktop entry as installed.
std::string DesktopEntryValue(const std::string& key) {
    const std::string entry = ReadFile(SourceDir() / "packaging" / "org.parlo.Parlo.desktop");
    const std::size_t at = entry.find("\n" + key + "=");
    if (at == std::string::npos) return {};
    const std::size_t start = at + key.size() + 2;
    return entry.substr(start, entry.find('\n', start) - start);
}

// A desktop shell matches the running window to its menu entry by the class
// of the window, which Qt takes from the application's name on X11, and by
// the desktop file name on Wayland.
TEST_F(WindowTest, TheDesktopEntryNamesTheWindowsClass) {
    CParloApp::SetUpApplicationNames();
    EXPECT_EQ(DesktopEntryValue("StartupWMClass"), QApplication::applicationName().toStdString());
    EXPECT_TRUE(std::filesystem::exists(
        SourceDir() / "packaging" / (QApplication::desktopFileName().toStdString() + ".desktop")));
}

TEST_F(WindowTest, TheAboutBoxShowsBothVersions) {
    CAboutDlg about;
    QStringList texts;
    for (const QLabel* label : about.findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.join('\n').contains("Parlo Version 1.0.3.3 (V1.00.03.003)"))
        << texts.join('\n').toStdString();
}

TEST(WindowProgram, WhatQtLeavesMustNotLookLikeAnOption) {
    struct Case {
        QStringList arguments;
        const char* unknown;
    };
    const Case cases[] = {
        {{"parlo"}, ""},
        {{"parlo", "demo.ipc"}, ""},
        {{"parlo", "-"}, ""},
        {{"parlo", "--", "-odd.ipc"}, ""},
        {{"parlo", "demo.ipc", "-nosuchoption"}, "-nosuchoption"},
        {{"parlo", "--bogus"}, "--bogus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(CParloApp::UnknownOption(c.arguments).toStdString(), c.unknown);
    }
}

// Every control of the template is one a disable flag may name, so that
// `parlo-cli lang` knows the S00 keys the window reads.
TEST(WindowProgram, EveryControlIsOneADisableFlagMayName) {
    std::set<int> controls;
    for (const TemplateControl& c : MainWindowTemplate()) controls.insert(c.id);
    EXPECT_EQ(controls, std::set<int>(kWindowControlNumbers.begin(), kWindowControlNumbers.end()));
}

TEST_F(WindowTest, ShippedCaptionsFitTheirControls) {
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        TheStringFile().SelectLanguageFile(index);
        m_window.reset();
        for (const ClippedCaption& caption : FindClippedCaptions(Window()))
            ADD_FAILURE() << DescribeClippedCaption(caption);
    }
}

// The window is laid out by its captions: a long caption widens its control
// (and the window's least size) rather than being cut off.
TEST_F(WindowTest, ALongCaptionWidensItsControlInsteadOfBeingCut) {
    UseLanguageLines("S0208416=Read the whole radio now\nS0208421=The radio's USB port");
    CParloDlg& w = Window();
    w.resize(w.minimumSize());
    QApplication::processEvents();
    EXPECT_TRUE(FindClippedCaptions(w).empty());
    const ClippedCaption fake{IDC_READ, QStringLiteral("Read the whole radio now"), 100, 50};
    EXPECT_EQ(DescribeClippedCaption(fake).rfind(
                  "caption 8416 (key S0208416) \"Read the whole radio now\" is cut off in "
                  "the window: it needs ",
                  0),
              0u);
}

}  // namespace
}  // namespace parlo::test
