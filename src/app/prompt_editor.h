// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The prompt editor in the middle of the window: one tab per chosen
// language, Add Files beside the tabs, and the grid of the 16 prompts of the
// language shown, with the "..." button and a play control on the current
// row. It owns these controls and where the two buttons sit; the window
// tells it what to show and decides what its signals do.

#include <QStringList>
#include <QWidget>

class QPushButton;
class QTabBar;
class QToolButton;

namespace parlo {

class PromptGrid;

class PromptEditor : public QWidget {
    Q_OBJECT
public:
    explicit PromptEditor(QWidget* parent = nullptr);
    ~PromptEditor() override;

    // One tab per language, `current` shown (none for -1). The tabs are
    // built again only when they name other languages, so a tab being
    // clicked is not taken away under the mouse.
    void ShowLanguages(const QStringList& names, int current);

    // The tabs appear with the first language chosen and stay.
    void ShowTabBar();

    // The texts of prompt 1..16 of the language shown.
    void ShowPromptTexts(int prompt, const QString& path, const QString& size,
                         const QString& state);
    // The file of prompt 1..16 as shown.
    QString PromptPath(int prompt) const;
    void ClearPrompts();
    // A warning sign on the prompt's number and its warnings as the row's
    // tooltip; none when `warnings` is empty.
    void MarkPrompt(int prompt, const QString& warnings);
    // The prompt of the current row, 1..16.
    int CurrentPrompt() const;

    // The row's play control as the prompt panel's play control is.
    void SetPlayState(bool enabled, const QString& tip, bool playing);

    // Column headers and the texts the columns must show whole, from the
    // language file in use; `names` are every language name a tab may show.
    void Relabel(const QStringList& names);

    PromptGrid* Grid() const { return m_grid; }
    QTabBar* Tabs() const { return m_tabLang; }
    QToolButton* RowPlayButton() const { return m_btnRowPlay; }

signals:
    void TabChanged(int index);
    void BrowseClicked();
    void AddFilesClicked();
    // Local files dropped onto prompt `row` (1..16; -1 elsewhere on the grid).
    void FilesDropped(int row, const QStringList& paths);
    void CurrentPromptChanged();
    // Space on the grid or the row's play control.
    void PlayRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceRowButtons();
    void ReserveTabHeight(const QStringList& names);

    QTabBar* m_tabLang = nullptr;
    QPushButton* m_btnAddFiles = nullptr;
    PromptGrid* m_grid = nullptr;
    QPushButton* m_btnBrowse = nullptr;
    QToolButton* m_btnRowPlay = nullptr;
};

}  // namespace parlo
