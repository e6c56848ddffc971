// SPDX-License-Identifier: GPL-3.0-or-later
// The window under a light and a dark theme: what it draws itself (the
// lists, the waveform, the package meter) stands on the palette's base
// colour, and its lines, texts and warnings read on it.

#include <QImage>
#include <QLabel>
#include <QStyle>
#include <algorithm>

#include "app/prompt_panel.h"
#include "app/theme_colours.h"
#include "window_fixture.h"

namespace parlo::test {
namespace {

// The strongest contrast any pixel of `area` makes with `background`.
double StrongestContrast(const QImage& image, const QRect& area, const QColor& background) {
    double strongest = 1.0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            strongest = std::max(strongest, ContrastRatio(image.pixelColor(x, y), background));
    return strongest;
}

QImage Grab(QWidget* widget) {
    return widget->grab().toImage();
}

struct Theme {
    const char* name;
    QPalette (*palette)();
};

void PrintTo(const Theme& theme, std::ostream* out) {
    *out << theme.name;
}

const Theme kThemes[] = {
    {"Light", [] { return QApplication::style()->standardPalette(); }},
    {"Dark", DarkPalette},
};

// The window is built under the desktop's palette and the theme changes
// while it is open, as it does when a desktop switches to dark.
class ThemeTest : public WindowTest, public ::testing::WithParamInterface<Theme> {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        m_saved = QApplication::palette();
        BuildDemoProject();
        Window().Grid()->SetCurrentCell(1, 1);
        QApplication::setPalette(GetParam().palette());
        QApplication::processEvents();
        m_palette = Window().palette();
    }
    void TearDown() override {
        WindowTest::TearDown();
        QApplication::setPalette(m_saved);
    }
    QColor Base() const { return m_palette.color(QPalette::Base); }

    QPalette m_saved;
    QPalette m_palette;
};

TEST_P(ThemeTest, ListsStandOnTheBaseColourWithReadableText) {
    for (LanguageList* list : {Window().ListAll(), Window().ListChosen()}) {
        SCOPED_TRACE(list->objectName().toStdString());
        const QImage image = Grab(list->viewport());
        const QColor corner = image.pixelColor(image.width() - 2, image.height() - 2);
        EXPECT_TRUE(corner == Base() || corner == m_palette.color(QPalette::AlternateBase))
            << corner.name().toStdString();
        // A row that is not highlighted: its name reads on the base colour.
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            QTreeWidgetItem* item = list->topLevelItem(row);
            if (item->isSelected() || item == list->currentItem()) continue;
            EXPECT_GE(StrongestContrast(image, list->visualItemRect(item), Base()), 4.5);
            break;
        }
    }
}

TEST_P(ThemeTest, WaveformIsDrawnInThePalettesColours) {
    WaveformView* wave = Window().findChild<PromptPanel*>()->Waveform();
    ASSERT_TRUE(wave->Analysis().has_value());
    const QImage image = Grab(wave);
    EXPECT_EQ(image.pixelColor(1, 1), Base());
    EXPECT_EQ(image.pixelColor(image.width() - 2, image.height() - 2), Base());
    EXPECT_GE(StrongestContrast(image, image.rect(), Base()), 3.0) << "the wave is not seen";
}

TEST_P(ThemeTest, MeterStandsOnTheBaseColourWithItsSegmentsSeen) {
    BudgetMeter* meter = Window().findChild<PromptPanel*>()->Budget();
    ASSERT_FALSE(meter->OverLimit());
    const QImage image = Grab(meter);
    const int middle = image.height() / 2;
    EXPECT_EQ(image.pixelColor(image.width() - 3, middle), Base()) << "the room still free";
    EXPECT_NE(image.pixelColor(2, middle), Base()) << "the first segment";
    EXPECT_GE(StrongestContrast(image, QRect(0, middle, image.width(), 1), Base()), 3.0)
        << "the languages are not seen";
}

TEST_P(ThemeTest, WarningsReadOnTheWindowColour) {
    PromptPanel* panel = Window().findChild<PromptPanel*>();
    for (QLabel* label : {panel->PromptWarnings(), panel->BudgetText()}) {
        const QPalette shown = label->palette();
        EXPECT_GE(ContrastRatio(shown.color(QPalette::WindowText), shown.color(QPalette::Window)),
                  4.5);
        EXPECT_EQ(shown.color(QPalette::Window), m_palette.color(QPalette::Window));
    }
    const QColor warning = panel->PromptWarnings()->palette().color(QPalette::WindowText);
    EXPECT_GT(warning.red(), warning.green() + 40) << "a warning stays red";
}

std::string ThemeName(const ::testing::TestParamInfo<Theme>& theme) {
    return theme.param.name;
}

INSTANTIATE_TEST_SUITE_P(Themes, ThemeTest, ::testing::ValuesIn(kThemes), ThemeName);

// A warning is red on any background and reads on it, mid grey included.
TEST(WarningColour, ReadsOnEveryBackground) {
    for (const QColor background :
         {QColor(Qt::white), QColor(Qt::black), QColor(128, 128, 128), QColor(100, 100, 100),
          QColor(45, 45, 48), QColor(255, 250, 205), QColor(20, 40, 80)}) {
        SCOPED_TRACE(background.name().toStdString());
        const QColor warning = WarningColour(background);
        EXPECT_GE(ContrastRatio(warning, background), 4.5);
        EXPECT_GE(warning.red(), warning.green());
        EXPECT_EQ(warning.green(), warning.blue());
    }
}

}  // namespace
}  // namespace parlo::test
