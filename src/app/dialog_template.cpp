// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialog_template.h"

#include <QFontMetrics>
#include <QVariant>
#include <QWidget>
#include <array>

namespace parlo {
namespace {

using K = ControlKind;
constexpr std::array<TemplateControl, 17> kMainTemplate = {{
    {IDC_GRID, K::Grid, "", QRect(20, 167, 343, 179)},
    {IDC_PACK_VER_LABEL, K::Static, "VoicePackVer", QRect(159, 116, 47, 8)},
    {IDC_PACK_VER, K::Edit, "", QRect(158, 130, 69, 14)},
    {IDC_READ, K::Button, "Read", QRect(105, 354, 50, 14)},
    {IDC_WRITE, K::Button, "Write", QRect(231, 354, 50, 14)},
    {IDC_CONVERT, K::Button, "Convert", QRect(161, 354, 50, 14)},
    {IDC_EXIT, K::Button, "Exit", QRect(321, 353, 50, 14)},
    {IDC_USB_PORT_LABEL, K::Static, "USB Port", QRect(68, 356, 33, 8)},
    {IDC_PROGRESS, K::Progress, "", QRect(22, 343, 341, 9)},
    {IDC_PORT, K::ComboBox, "", QRect(15, 354, 51, 14)},
    {IDC_ADD_FILES, K::Button, "Add Files", QRect(309, 137, 52, 14)},
    {IDC_BROWSE, K::Button, "...", QRect(281, 354, 20, 14)},
    {IDC_LIST_ALL, K::ListView, "", QRect(38, 7, 118, 129)},
    {IDC_LIST_CHOSEN, K::ListView, "", QRect(233, 7, 118, 129)},
    {IDC_ADD_LANG, K::Button, ">>", QRect(169, 37, 47, 14)},
    {IDC_REMOVE_LANG, K::Button, "<<", QRect(169, 82, 47, 14)},
    {IDC_TAB_LANG, K::TabControl, "", QRect(19, 154, 350, 13)},
}};

}  // namespace

std::span<const TemplateControl> MainWindowTemplate() {
    return kMainTemplate;
}

const char* ClassNameOf(ControlKind kind) {
    switch (kind) {
        case K::Button:
            return "Button";
        case K::Static:
            return "Static";
        case K::Edit:
            return "Edit";
        case K::ComboBox:
            return "ComboBox";
        case K::ListView:
            return "SysListView32";
        case K::TabControl:
            return "SysTabControl32";
        case K::Progress:
            return "msctls_progress32";
        case K::Grid:
            return "FlexGrid";
    }
    return "";
}

QFont DialogFont() {
    QFont font;
    font.setPointSize(8);
    return font;
}

// The average width of the 52 Latin letters, rounded, and the font height.
DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics fm(font);
    const int letters = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    m_baseX = (letters / 26 + 1) / 2;
    m_baseY = fm.height();
}

QRect DialogUnits::ToPixels(const QRect& dlu) const {
    return QRect(X(dlu.x()), Y(dlu.y()), X(dlu.width()), Y(dlu.height()));
}

int ControlIdOf(const QWidget* widget) {
    const QVariant id = widget->property(kControlIdProperty);
    return id.isValid() ? id.toInt() : 0;
}

}  // namespace parlo
