// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialog_template.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRegularExpression>
#include <QVariant>
#include <QWidget>
#include <array>

namespace parlo {
namespace {

using K = ControlKind;
// MarkTemplateControl labels widgets from this table, and the caption check walks it. The array
// size must follow the entries: one too large would leave a zeroed entry with a null text.
constexpr std::array<TemplateControl, 17> kMainTemplate = {{
    {IDC_GRID, K::Grid, ""},
    {IDC_PACK_VER_LABEL, K::Static, "&VoicePackVer"},
    {IDC_PACK_VER, K::Edit, ""},
    {IDC_READ, K::Button, "&Read"},
    {IDC_WRITE, K::Button, "&Write"},
    {IDC_CONVERT, K::Button, "&Convert"},
    {IDC_EXIT, K::Button, "E&xit"},
    {IDC_USB_PORT_LABEL, K::Static, "USB &Port"},
    {IDC_PROGRESS, K::Progress, ""},
    {IDC_PORT, K::ComboBox, ""},
    {IDC_ADD_FILES, K::Button, "A&dd Files"},
    {IDC_BROWSE, K::Button, "&..."},
    {IDC_LIST_ALL, K::ListView, ""},
    {IDC_LIST_CHOSEN, K::ListView, ""},
    {IDC_ADD_LANG, K::Button, "&>>"},
    {IDC_REMOVE_LANG, K::Button, "&<<"},
    {IDC_TAB_LANG, K::TabControl, ""},
}};

}  // namespace

// The span refers to the constant table, so it stays valid for the whole run.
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

// The bracketed form must go first: otherwise "(&R)" would turn into "(R)" and stay in the text.
// The second step keeps the character after each mark, so "A&dd Files" gives "Add Files" and "&&"
// gives "&".
QString WithoutAccessKey(const QString& caption) {
    QString text = caption;
    text.remove(QRegularExpression(QStringLiteral("\\(&[^&]\\)")));
    text.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
    return text.trimmed();
}

// Returns 0 for a widget that was never marked.
int ControlIdOf(const QWidget* widget) {
    const QVariant id = widget->property(kControlIdProperty);
    return id.isValid() ? id.toInt() : 0;
}

const TemplateControl* FindTemplateControl(int id) {
    for (const TemplateControl& c : kMainTemplate) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

// A number outside the template leaves the widget untouched, so ControlIdOf still gives 0 for a
// new one. Whether the caption is set depends on the widget's own type, not on the kind in the
// table.
void MarkTemplateControl(QWidget* widget, int id) {
    const TemplateControl* c = FindTemplateControl(id);
    if (c == nullptr) return;
    widget->setObjectName(QString::number(id));
    widget->setProperty(kControlIdProperty, id);
    widget->setProperty(kControlClassProperty, QString::fromLatin1(ClassNameOf(c->kind)));
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(QString::fromUtf8(c->text));
    if (auto* label = qobject_cast<QLabel*>(widget)) label->setText(QString::fromUtf8(c->text));
}

}  // namespace parlo
