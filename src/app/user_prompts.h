// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one way the window talks to its user outside its own widgets: message
// boxes and questions, the open and save dialogs, the folder dialog and the
// About box.
// Handlers never open these themselves, so tests can put a scripted
// implementation in place and drive the real window offscreen.

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QWidget;

namespace parlo {

enum class MessageIcon { None, Error, Warning, Information };

// The answers to "Save the changes first?".
enum class SaveChoice { Save, Discard, Cancel };

// A table to choose one row from (the backups to restore). A row that
// cannot be chosen is shown greyed.
struct TableChoice {
    QString title;
    QStringList columns;
    QList<QStringList> rows;
    QList<bool> selectable;  // one per row
};

class UserPrompts {
public:
    virtual ~UserPrompts() = default;

    // A message box over `parent` with the program's title and an OK button.
    virtual void ShowMessage(QWidget* parent, const QString& text, MessageIcon icon) = 0;
    // The same box, but the call returns at once and the box stays open until
    // the user closes it or CloseNotice() is called; for what is true only
    // for a while ("a transfer is running"). A second notice replaces the first.
    virtual void ShowNotice(QWidget* parent, const QString& text, MessageIcon icon) = 0;
    virtual void CloseNotice() = 0;
    // A Yes/No question with the program's title; true for Yes.
    virtual bool AskYesNo(QWidget* parent, const QString& text) = 0;
    // Save, Discard or Cancel before changes would be dropped.
    virtual SaveChoice AskSaveChanges(QWidget* parent, const QString& text) = 0;

    // `filter` is written "Description(*.ext)|*.ext||". Each returns the
    // chosen path, or an empty text when the user cancelled.
    virtual QString ChooseOpenFile(QWidget* parent, const QString& filter,
                                   const QString& startPath) = 0;
    // Several existing files at once, in the order the dialog gives them;
    // empty when the user cancelled.
    virtual QStringList ChooseOpenFiles(QWidget* parent, const QString& filter,
                                        const QString& startPath) = 0;
    virtual QString ChooseSaveFile(QWidget* parent, const QString& filter,
                                   const QString& defaultSuffix, const QString& startPath) = 0;
    virtual QString ChooseFolder(QWidget* parent, const QString& title,
                                 const QString& startPath = {}) = 0;
    // The index of the row chosen, or -1 when the user cancelled.
    virtual int ChooseTableRow(QWidget* parent, const TableChoice& choice) = 0;
    // Lines of text typed by the user, starting from `text`; nothing when
    // the user cancelled.
    virtual std::optional<QString> EditText(QWidget* parent, const QString& title,
                                            const QString& label, const QString& text) = 0;

    virtual void ShowAbout(QWidget* parent) = 0;
};

// The dialogs of Qt itself, their buttons and titles labelled from the
// language file.
std::unique_ptr<UserPrompts> MakeQtUserPrompts();

// "Desc(*.a;*.b)|*.a;*.b|Other|*.c||" as a Qt name filter list
// ("Desc (*.a *.b);;Other (*.c)"): Qt separates patterns with blanks.
QString ToQtNameFilter(const QString& filter);

}  // namespace parlo
