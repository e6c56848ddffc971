// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/prompt_editor.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/dialog_template.h"
#include "app/prompt_grid.h"
#include "app/window_text.h"
#include "base/text_format.h"
#include "i18n/text_numbers.h"
#include "i18n/xstring_file.h"

namespace parlo {
namespace {

constexpr int kBrowseButtonWidth = 22;

}  // namespace

PromptEditor::PromptEditor(QWidget* parent) : QWidget(parent) {
    m_tabLang = MakeTemplateControl<QTabBar>(IDC_TAB_LANG, this);
    m_btnAddFiles = MakeTemplateControl<QPushButton>(IDC_ADD_FILES, this);
    m_grid = MakeTemplateControl<PromptGrid>(IDC_GRID, this);
    m_btnBrowse = MakeTemplateControl<QPushButton>(IDC_BROWSE, this);
    m_btnRowPlay = new QToolButton(this);
    m_btnRowPlay->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    m_btnRowPlay->setAutoRaise(true);
    m_btnRowPlay->setFocusPolicy(Qt::NoFocus);

    // A click on a tab takes the focus, so that keys go where the user looks.
    m_tabLang->setFocusPolicy(Qt::StrongFocus);
    m_tabLang->setExpanding(false);
    m_tabLang->setDrawBase(false);
    // Hidden until the first language is chosen, without moving anything.
    QSizePolicy policy = m_tabLang->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_tabLang->setSizePolicy(policy);
    m_tabLang->hide();

    auto* tabs = new QHBoxLayout;
    tabs->addWidget(m_tabLang, 1, Qt::AlignBottom);
    tabs->addWidget(m_btnAddFiles, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(tabs);
    layout->addWidget(m_grid, 1);

    connect(m_tabLang, &QTabBar::currentChanged, this, &PromptEditor::TabChanged);
    connect(m_btnAddFiles, &QPushButton::clicked, this, &PromptEditor::AddFilesClicked);
    connect(m_btnBrowse, &QPushButton::clicked, this, &PromptEditor::BrowseClicked);
    connect(m_btnRowPlay, &QToolButton::clicked, this, &PromptEditor::PlayRequested);
    connect(m_grid, &PromptGrid::FilesDropped, this, &PromptEditor::FilesDropped);
    connect(m_grid, &PromptGrid::RowColChange, this, &PromptEditor::PlaceRowButtons);
    connect(m_grid, &PromptGrid::RowColChange, this, &PromptEditor::CurrentPromptChanged);
    connect(m_grid, &PromptGrid::CellsMoved, this, &PromptEditor::PlaceRowButtons);
    m_grid->installEventFilter(this);
    m_grid->SetCurrentCell(kPromptCount, kGridCols - 1);
}

// The grid drops its cells as it goes, and what it signals then must reach
// no handler of an editor that is no more.
PromptEditor::~PromptEditor() {
    m_grid->disconnect(this);
    m_tabLang->disconnect(this);
}

void PromptEditor::ShowLanguages(const QStringList& names, int current) {
    const QSignalBlocker quiet(m_tabLang);
    QStringList shown;
    for (int i = 0; i < m_tabLang->count(); ++i) shown << m_tabLang->tabText(i);
    if (shown != names) {
        while (m_tabLang->count() > 0) m_tabLang->removeTab(0);
        for (const QString& name : names) m_tabLang->addTab(name);
    }
    m_tabLang->setCurrentIndex(current);
}

void PromptEditor::ShowTabBar() {
    m_tabLang->show();
}

void PromptEditor::ShowPromptTexts(int prompt, const QString& path, const QString& size,
                                   const QString& state) {
    m_grid->SetTextMatrix(prompt, 1, path);
    m_grid->SetTextMatrix(prompt, 2, size);
    m_grid->SetTextMatrix(prompt, 3, state);
}

QString PromptEditor::PromptPath(int prompt) const {
    return m_grid->TextMatrix(prompt, 1);
}

void PromptEditor::ClearPrompts() {
    m_grid->ClearPrompts();
}

void PromptEditor::MarkPrompt(int prompt, const QString& warnings) {
    QTableWidgetItem* number = m_grid->PromptCell(prompt, 0);
    if (number == nullptr) return;
    number->setIcon(warnings.isEmpty() ? QIcon()
                                       : style()->standardIcon(QStyle::SP_MessageBoxWarning));
    for (int col = 0; col < kGridCols; ++col) {
        if (QTableWidgetItem* cell = m_grid->PromptCell(prompt, col)) cell->setToolTip(warnings);
    }
}

int PromptEditor::CurrentPrompt() const {
    return m_grid->Row();
}

void PromptEditor::SetPlayState(bool enabled, const QString& tip, bool playing) {
    m_btnRowPlay->setEnabled(enabled);
    m_btnRowPlay->setToolTip(tip);
    m_btnRowPlay->setIcon(
        style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
}

void PromptEditor::Relabel(const QStringList& names) {
    ReserveTabHeight(names);
    m_grid->setAccessibleName(LangText(kTextNamePromptGrid));
    m_tabLang->setAccessibleName(LangText(kTextNameLanguageTabs));
    m_btnBrowse->setAccessibleName(LangText(kTextNameBrowse));
    m_btnBrowse->setAccessibleDescription(LangText(kTextTellBrowse));
    m_btnRowPlay->setAccessibleName(LangText(kTextPlay));
    for (int col = 0; col < kGridCols; ++col)
        m_grid->SetTextMatrix(0, col, LangText(kTextColumnNumber + col));
    m_grid->SetColumnSamples(
        {QStringList{},
         {},
         {QString::fromStdString(FormatText(GetLangString(kTextSizeOnScreen), "9999999"))},
         {LangText(kTextFileFound), LangText(kTextFileMissing)}});
}

// The tab row is as high as a tab showing any language name from the start,
// so that the window does not grow when the first language is chosen.
void PromptEditor::ReserveTabHeight(const QStringList& names) {
    QTabBar probe;
    probe.setFont(m_tabLang->font());
    probe.setExpanding(false);
    probe.setDrawBase(false);
    probe.addTab(QStringLiteral("X"));
    for (const QString& name : names) probe.addTab(name);
    m_tabLang->setMinimumHeight(probe.sizeHint().height());
}

// The "..." button sits at the right end of the file column in the current
// row, so it is always beside the path it changes; the row's play control
// at the left edge of its number. Both wait while the row is scrolled out
// of view.
void PromptEditor::PlaceRowButtons() {
    const QRect file = m_grid->VisibleCellRect(m_grid->Row(), 1);
    if (file.isEmpty()) {
        m_btnBrowse->hide();
    } else {
        const QPoint topRight = m_grid->mapTo(this, file.topRight());
        const int width =
            std::max(kBrowseButtonWidth,
                     m_btnBrowse->fontMetrics().horizontalAdvance(m_btnBrowse->text()) + 8);
        m_btnBrowse->setGeometry(topRight.x() - width + 1, topRight.y(), width, file.height());
        m_btnBrowse->show();
        m_btnBrowse->raise();
    }
    const QRect number = m_grid->VisibleCellRect(m_grid->Row(), 0);
    if (number.isEmpty()) {
        m_btnRowPlay->hide();
    } else {
        const QPoint topLeft = m_grid->mapTo(this, number.topLeft());
        m_btnRowPlay->setGeometry(topLeft.x(), topLeft.y(), number.height(), number.height());
        m_btnRowPlay->setIconSize(QSize(number.height() - 4, number.height() - 4));
        m_btnRowPlay->show();
        m_btnRowPlay->raise();
    }
}

// Space on the grid plays the prompt of the current row.
bool PromptEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            emit PlayRequested();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace parlo
