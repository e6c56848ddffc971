// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/caption_fit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>
#include <cstdlib>
#include <iostream>

#include "app/dialog_template.h"
#include "app/parlo_app.h"
#include "app/parlo_dlg.h"
#include "base/text_encoding.h"
#include "cmdline/command_line.h"
#include "i18n/xstring_file.h"

namespace parlo {
namespace {

// The text as drawn: "&" marks the mnemonic and is not shown, "&&" is one "&".
QString ShownText(const QString& caption) {
    // After an "&" the next character is taken as it stands, so "Save && E&xit" becomes "Save &
    // Exit". An "&" at the very end has nothing to mark and is kept.
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) ++i;
        shown += caption[i];
    }
    return shown;
}

}  // namespace

// Reads the widgets' current widths, so the window must have been laid out before the call.
std::vector<ClippedCaption> FindClippedCaptions(const CParloDlg& window) {
    std::vector<ClippedCaption> clipped;
    for (const TemplateControl& control : MainWindowTemplate()) {
        // A null widget fails both casts below and is skipped.
        QWidget* widget = window.GetDlgItem(control.id);
        ClippedCaption caption{control.id, {}, 0, 0};
        if (const auto* button = qobject_cast<QAbstractButton*>(widget)) {
            // A push button draws its text centred inside its frame.
            caption.text = button->text();
            caption.available =
                button->width() -
                2 * button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        } else if (const auto* label = qobject_cast<QLabel*>(widget)) {
            // A wrapped label breaks its text into more lines, so the width of the whole text says
            // nothing about its fit.
            if (label->wordWrap()) continue;
            caption.text = label->text();
            caption.available = label->contentsRect().width() - 2 * label->margin();
        } else {
            continue;
        }
        // The widget's own font is used, and the access key marks are left out because they take
        // no room. A text exactly as wide as its space counts as fitting.
        caption.needed = QFontMetrics(widget->font()).horizontalAdvance(ShownText(caption.text));
        if (caption.needed > caption.available) clipped.push_back(caption);
    }
    return clipped;
}

std::string DescribeClippedCaption(const ClippedCaption& caption) {
    return "caption " + std::to_string(caption.id) + " (key " + TextKey("S02", caption.id) +
           ") \"" + caption.text.toStdString() + "\" is cut off in the window: it needs " +
           std::to_string(caption.needed) + " pixels, its control has " +
           std::to_string(caption.available);
}

int CheckCaptions(int argc, char** argv, const std::string& languageFile) {
    // Measuring needs fonts, not a screen.
    if (!CParloApp::HasDisplay()) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt chooses its platform while this object is constructed, so the variable has to be set
    // before it.
    QApplication app(argc, argv);
    CParloApp::SetUpApplicationNames();
    CXStringFile& strings = TheStringFile();
    strings.UseLanguageFile(languageFile);
    if (!strings.LanguageFileError().empty()) {
        std::cerr << "parlo: "
                  << EscapeForTerminal(languageFile + ": " + strings.LanguageFileError()) << '\n';
        return cmdline::kExitFailure;
    }
    // Laid out at its least size, as it would be shown, but not put on screen.
    CParloDlg window;
    // Has to be set before show(), which would otherwise put the window on screen.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    // Lets the events posted by show() run before the minimum size is read; the second call does
    // the same for the resize before the captions are measured.
    QApplication::processEvents();
    window.resize(window.minimumSize());
    QApplication::processEvents();
    for (const ClippedCaption& caption : FindClippedCaptions(window))
        std::cout << EscapeForTerminal(DescribeClippedCaption(caption)) << '\n';
    // Clipped captions are reported in the output alone; the exit code is a failure only when the
    // language file has an error.
    return cmdline::kExitOk;
}

}  // namespace parlo
