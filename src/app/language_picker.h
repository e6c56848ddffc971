// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The language picker at the top of the window: the known languages on the
// left, the project's languages on the right, ">>" and "<<" between them. It
// owns the two lists and the two buttons and shows what the project editor
// holds; the window decides what a press, a highlighted row or a
// double-click does.

#include <QStringList>
#include <QWidget>

class QPushButton;
class QVBoxLayout;

namespace parlo {

class LanguageList;
class ProjectEditor;

class LanguagePicker : public QWidget {
    Q_OBJECT
public:
    explicit LanguagePicker(QWidget* parent = nullptr);

    // Both lists and their highlighted rows as the editor holds them.
    void ShowLists(const ProjectEditor& editor);
    // Highlights and focuses a row (nothing for -1), so that the next press
    // acts on it.
    void SelectKnownRow(int row);
    void SelectChosenRow(int row);

    // Column headers from the language file in use; `names` are every
    // language name the lists may show.
    void Relabel(const QStringList& names);

    // Puts `widget` in the column between the lists, below "<<".
    void AddBelowButtons(QWidget* widget);

    LanguageList* ListAll() const { return m_listAll; }
    LanguageList* ListChosen() const { return m_listChosen; }

signals:
    void AddClicked();
    void RemoveClicked();
    // A row highlighted by mouse or keyboard.
    void KnownRowSelected(int row);
    void ChosenRowSelected(int row);
    // A row double-clicked.
    void KnownRowActivated(int row);
    void ChosenRowActivated(int row);

private:
    void SetUpList(LanguageList* list);

    LanguageList* m_listAll = nullptr;
    LanguageList* m_listChosen = nullptr;
    QPushButton* m_btnAdd = nullptr;
    QPushButton* m_btnRemove = nullptr;
    QVBoxLayout* m_middle = nullptr;
};

}  // namespace parlo
