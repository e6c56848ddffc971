// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/about_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/text_format.h"
#include "cmdline/command_line.h"
#include "i18n/text_numbers.h"
#include "i18n/xstring_file.h"

namespace parlo {
namespace {
// A text of the language file, or `fallback` when the file has none.
QString TextOr(int number, bool caption, const char* fallback) {
    const std::string text = GetLangString(number, caption);
    return QString::fromStdString(text.empty() ? std::string(fallback) : text);
}
}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(TextOr(kCaptionAboutTitle, true, "About Parlo"));
    // Naming the flags replaces the dialog's default set, so the title bar, system menu and close
    // button have to be listed here.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    auto* icon = new QLabel(this);
    icon->setPixmap(MakeProgramIcon().pixmap(32, 32));
    const std::string version = FormatText(
        TextOr(kTextAboutVersion, false, "Version %s").toStdString(), cmdline::VersionNumbers());
    auto* text =
        new QLabel(QStringLiteral("Parlo ") + QString::fromStdString(version) + QLatin1Char('\n') +
                       TextOr(kTextAboutLine, false, "Voice prompts for two-way radios"),
                   this);
    auto* ok = new QPushButton(TextOr(kCaptionButtonOk, true, "OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(text, 1);
    // Constructed with the dialog as parent, this becomes its layout; the row has no parent until
    // addLayout takes it over.
    auto* column = new QVBoxLayout(this);
    column->addLayout(row);
    column->addWidget(ok, 0, Qt::AlignRight);
    // As large as its texts need in any language, and no larger.
    column->setSizeConstraint(QLayout::SetFixedSize);
}

// Paints each size afresh in a 64 by 64 coordinate system instead of shrinking one picture. The
// pen scales too: at 16 pixels the factor is 0.25, so the 3 wide outline comes out 0.75 pixels
// wide. QPixmap needs the application object to exist first.
QIcon MakeProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        // A new pixmap's content is undefined until it is filled.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 64.0, size / 64.0);
        p.setPen(QPen(QColor(40, 40, 60), 3));
        p.drawLine(QPointF(22, 4), QPointF(22, 18));  // antenna
        p.setBrush(QColor(40, 60, 140));
        p.drawRoundedRect(QRectF(14, 16, 30, 44), 6, 6);  // body
        p.setBrush(QColor(220, 230, 255));
        p.drawRect(QRectF(19, 22, 20, 12));  // display
        QPainterPath waves;
        for (int r : {8, 14}) {
            const QRectF circle(44 - r, 38 - r, 2 * r, 2 * r);  // sound waves
            // The arcs share the centre (44, 38), on the body's right edge, and run 80 degrees
            // from -40 to +40, so they open to the right. Without the move, arcTo would join each
            // arc to the path's last point with a line.
            waves.arcMoveTo(circle, -40);
            waves.arcTo(circle, -40, 80);
        }
        // The brush still holds the display's colour, which would fill the arcs.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 140, 0), 3));
        p.drawPath(waves);
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace parlo
