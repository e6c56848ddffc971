// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/user_prompts.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>

#include "app/about_dlg.h"

namespace parlo {
namespace {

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

class QtUserPrompts final : public UserPrompts {
public:
    void ShowMessage(QWidget* parent, const QString& text, MessageIcon icon) override {
        QMessageBox box(ToQtIcon(icon), QStringLiteral("Parlo"), text, QMessageBox::Ok, parent);
        box.exec();
    }

    void ShowNotice(QWidget* parent, const QString& text, MessageIcon icon) override {
        CloseNotice();
        m_notice =
            new QMessageBox(ToQtIcon(icon), QStringLiteral("Parlo"), text, QMessageBox::Ok, parent);
        m_notice->setAttribute(Qt::WA_DeleteOnClose);
        m_notice->open();
    }

    void CloseNotice() override {
        if (m_notice) m_notice->close();
    }

    bool AskYesNo(QWidget* parent, const QString& text) override {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Parlo"), text,
                        QMessageBox::Yes | QMessageBox::No, parent);
        box.setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    }

    QString ChooseOpenFile(QWidget* parent, const QString& filter,
                           const QString& startPath) override {
        return QFileDialog::getOpenFileName(parent, QString(), startPath, ToQtNameFilter(filter));
    }

    QStringList ChooseOpenFiles(QWidget* parent, const QString& filter,
                                const QString& startPath) override {
        return QFileDialog::getOpenFileNames(parent, QString(), startPath, ToQtNameFilter(filter));
    }

    QString ChooseSaveFile(QWidget* parent, const QString& filter, const QString& defaultSuffix,
                           const QString& startPath) override {
        QFileDialog dialog(parent, QString(), startPath, ToQtNameFilter(filter));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(defaultSuffix);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
        return dialog.selectedFiles().constFirst();
    }

    QString ChooseFolder(QWidget* parent, const QString& title) override {
        return QFileDialog::getExistingDirectory(parent, title);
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
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& name = parts[i];
        const QString& pattern = parts[i + 1];
        if (name.isEmpty() && pattern.isEmpty()) break;
        const QString inParens = QLatin1Char('(') + pattern + QLatin1Char(')');
        filters << (name.contains(inParens) ? name : name + QLatin1Char(' ') + inParens);
    }
    return filters.join(QStringLiteral(";;"));
}

}  // namespace parlo
