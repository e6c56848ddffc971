// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/user_prompts.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include "app/about_dlg.h"
#include "app/table_choice_dlg.h"
#include "app/window_text.h"
#include "i18n/text_numbers.h"
#include "i18n/xstring_file.h"

namespace parlo {
namespace {

// Implements the window's prompts with Qt's message boxes and file dialogs. A typical call builds
// its box or dialog, replaces Qt's labels with those of the language file where it has them, runs
// it and turns the outcome into a plain value; a cancelled choice comes back as an empty result,
// Cancel or -1. Questions and dialogs block in a nested event loop, while a notice stays open
// after its call returns; the pointer to it is the only state kept between calls. File filters
// pass through ToQtNameFilter before a dialog sees them.
QMessageBox::Icon ToQtIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// A text of the language file; Qt's own label when the file has none.
void Label(QAbstractButton* button, int captionNumber) {
    const std::string text = GetLangString(captionNumber, true);
    if (button != nullptr && !text.empty()) button->setText(QString::fromStdString(text));
}

// A message box is as narrow as its text, and a window manager cuts the
// title of a narrow window down to its first letter ("P..."): the box keeps
// room for its whole title beside the title bar's icon and buttons.
constexpr int kTitleBarLines = 10;  // their width, in lines of the title's font

int TitleBarWidth(const QWidget& window) {
    QFont bold = window.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // With a title 40 pixels wide and a font 20 high this gives 40 + 10 * 20 = 240 pixels.
    return metrics.horizontalAdvance(window.windowTitle()) + kTitleBarLines * metrics.height();
}

// The row of buttons spans the box: the box is at least as wide as it.
void KeepTitleWhole(QMessageBox& box) {
    // The minimum goes on the button row because QMessageBox works out its own size from its
    // layout when shown and would override one set on the box.
    if (auto* buttons = box.findChild<QDialogButtonBox*>())
        buttons->setMinimumWidth(TitleBarWidth(box));
}

// A file dialog of Qt's own kind, so that every label can come from the
// language file.
void LabelFileDialog(QFileDialog& dialog, bool saving) {
    const QString title = LangText(saving ? kTextDialogSave : kTextDialogOpen);
    if (!title.isEmpty()) dialog.setWindowTitle(title);
    const std::pair<QFileDialog::DialogLabel, QString> labels[] = {
        {QFileDialog::LookIn, LangText(kTextDialogLookIn)},
        {QFileDialog::FileName, LangText(kTextDialogFileName)},
        {QFileDialog::FileType, LangText(kTextDialogFileType)},
        {QFileDialog::Accept, saving ? CaptionText(kCaptionButtonSave) : LangText(kTextDialogOpen)},
        {QFileDialog::Reject, CaptionText(kCaptionButtonCancel)}};
    for (const auto& [label, text] : labels) {
        if (!text.isEmpty()) dialog.setLabelText(label, text);
    }
}

// Runs an open dialog for one or several files, as `mode` says. The title is left empty here
// because LabelFileDialog sets it; cancelling gives an empty list, which both callers pass on as
// no choice.
QStringList RunFileDialog(QWidget* parent, const QString& filter, const QString& startPath,
                          QFileDialog::FileMode mode) {
    QFileDialog dialog(parent, QString(), startPath, ToQtNameFilter(filter));
    dialog.setFileMode(mode);
    LabelFileDialog(dialog, false);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

class QtUserPrompts final : public UserPrompts {
public:
    void ShowMessage(QWidget* parent, const QString& text, MessageIcon icon) override {
        QMessageBox box(ToQtIcon(icon), QStringLiteral("Parlo"), text, QMessageBox::Ok, parent);
        Label(box.button(QMessageBox::Ok), kCaptionButtonOk);
        KeepTitleWhole(box);
        box.exec();
    }

    void ShowNotice(QWidget* parent, const QString& text, MessageIcon icon) override {
        CloseNotice();
        // On the heap, as the box outlives this call. Closing deletes it, and the QPointer then
        // turns null by itself, also when the parent is destroyed first.
        m_notice =
            new QMessageBox(ToQtIcon(icon), QStringLiteral("Parlo"), text, QMessageBox::Ok, parent);
        m_notice->setAttribute(Qt::WA_DeleteOnClose);
        Label(m_notice->button(QMessageBox::Ok), kCaptionButtonOk);
        KeepTitleWhole(*m_notice);
        m_notice->open();
    }

    void CloseNotice() override {
        // The pointer is null when no notice was shown or the user's closing has deleted it;
        // EnableTransferControls(true) calls this without knowing either way.
        if (m_notice) m_notice->close();
    }

    bool AskYesNo(QWidget* parent, const QString& text) override {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Parlo"), text,
                        QMessageBox::Yes | QMessageBox::No, parent);
        // Enter answers No; Escape and closing the box do too, since Qt takes the only button with
        // the No role as the escape button.
        box.setDefaultButton(QMessageBox::No);
        Label(box.button(QMessageBox::Yes), kCaptionButtonYes);
        Label(box.button(QMessageBox::No), kCaptionButtonNo);
        KeepTitleWhole(box);
        return box.exec() == QMessageBox::Yes;
    }

    SaveChoice AskSaveChanges(QWidget* parent, const QString& text) override {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Parlo"), text,
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
        box.setDefaultButton(QMessageBox::Save);
        box.setEscapeButton(QMessageBox::Cancel);
        Label(box.button(QMessageBox::Save), kCaptionButtonSave);
        Label(box.button(QMessageBox::Discard), kCaptionButtonDiscard);
        Label(box.button(QMessageBox::Cancel), kCaptionButtonCancel);
        KeepTitleWhole(box);
        switch (box.exec()) {
            case QMessageBox::Save:
                return SaveChoice::Save;
            case QMessageBox::Discard:
                return SaveChoice::Discard;
            // Escape and the title bar's close button also end here, so only an explicit Discard
            // drops the changes.
            default:
                return SaveChoice::Cancel;
        }
    }

    QString ChooseOpenFile(QWidget* parent, const QString& filter,
                           const QString& startPath) override {
        const QStringList files =
            RunFileDialog(parent, filter, startPath, QFileDialog::ExistingFile);
        return files.isEmpty() ? QString() : files.constFirst();
    }

    QStringList ChooseOpenFiles(QWidget* parent, const QString& filter,
                                const QString& startPath) override {
        return RunFileDialog(parent, filter, startPath, QFileDialog::ExistingFiles);
    }

    QString ChooseSaveFile(QWidget* parent, const QString& filter, const QString& defaultSuffix,
                           const QString& startPath) override {
        // Built here rather than by RunFileDialog, since the save mode and the suffix must be set
        // before exec(). The file mode stays at Qt's default, which accepts a name that does not
        // exist yet.
        QFileDialog dialog(parent, QString(), startPath, ToQtNameFilter(filter));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Added to a name typed without one: `prompts` with the suffix `ipc` becomes
        // `prompts.ipc`.
        dialog.setDefaultSuffix(defaultSuffix);
        LabelFileDialog(dialog, true);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
        return dialog.selectedFiles().constFirst();
    }

    QString ChooseFolder(QWidget* parent, const QString& title, const QString& startPath) override {
        QFileDialog dialog(parent, title, startPath);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        LabelFileDialog(dialog, false);
        // LabelFileDialog may just have put the general open title here, so the caller's title
        // must be set after it.
        dialog.setWindowTitle(title);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
        return dialog.selectedFiles().constFirst();
    }

    std::optional<QString> EditText(QWidget* parent, const QString& title, const QString& label,
                                    const QString& text) override {
        QDialog dialog(parent);
        dialog.setWindowTitle(title);
        auto* layout = new QVBoxLayout(&dialog);
        auto* caption = new QLabel(label, &dialog);
        caption->setWordWrap(true);
        layout->addWidget(caption);
        auto* edit = new QPlainTextEdit(text, &dialog);
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        edit->setMinimumSize(480, 320);
        layout->addWidget(edit);
        // Made without a parent; addWidget() below hands it to the dialog, which deletes it with
        // its other children on return.
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        Label(buttons->button(QDialogButtonBox::Ok), kCaptionButtonOk);
        Label(buttons->button(QDialogButtonBox::Cancel), kCaptionButtonCancel);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        layout->addWidget(buttons);
        // Cancelling gives nothing at all, which a caller can tell from a text the user has
        // emptied and accepted.
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return edit->toPlainText();
    }

    int ChooseTableRow(QWidget* parent, const TableChoice& choice) override {
        CTableChoiceDlg dialog(choice, parent);
        return dialog.exec() == QDialog::Accepted ? dialog.ChosenRow() : -1;
    }

    void ShowAbout(QWidget* parent) override {
        CAboutDlg about(parent);
        about.exec();
    }

private:
    QPointer<QMessageBox> m_notice;  // deletes itself when closed
};

}  // namespace

std::unique_ptr<UserPrompts> MakeQtUserPrompts() {
    return std::make_unique<QtUserPrompts>();
}

QString ToQtNameFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Takes the parts in pairs of name and pattern. `A|*.a||` splits into `A`, `*.a` and two empty
    // parts: the first pair becomes `A (*.a)` and the empty pair ends the loop. A last part
    // without a partner is left out, and an empty filter gives an empty result.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i];
        const QString& pattern = parts[i + 1];
        if (name.isEmpty() && pattern.isEmpty()) break;
        // The language files separate patterns with ";", Qt with blanks; a
        // pattern list Qt cannot split matches no file at all.
        QStringList patterns = pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns) p = p.trimmed();
        // Many names already carry their pattern list, which would otherwise appear twice. It is
        // found where it is written just like the pattern part: `Desc(*.a;*.b)` with `*.a;*.b`
        // leaves `Desc`.
        const QString inParens = QLatin1Char('(') + pattern + QLatin1Char(')');
        if (name.contains(inParens)) name.remove(inParens);
        filters << name.trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

}  // namespace parlo
