// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/language_picker.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/dialog_template.h"
#include "app/language_list.h"
#include "app/window_text.h"
#include "i18n/text_numbers.h"
#include "i18n/xstring_file.h"
#include "project/project_editor.h"

namespace parlo {
// Lays out two lists with the move buttons between them and passes their clicks, selections and
// double-clicks on as this widget's own signals, without changing the project itself. State comes
// back through ShowLists, which copies the editor's rows and selected indexes into the lists while
// their signals are blocked, so that showing is not mistaken for choosing. Relabel supplies the
// texts and the names that decide the lists' width.
LanguagePicker::LanguagePicker(QWidget* parent) : QWidget(parent) {
    m_listAll = MakeTemplateControl<LanguageList>(IDC_LIST_ALL, this);
    m_btnAdd = MakeTemplateControl<QPushButton>(IDC_ADD_LANG, this);
    m_btnRemove = MakeTemplateControl<QPushButton>(IDC_REMOVE_LANG, this);
    m_listChosen = MakeTemplateControl<LanguageList>(IDC_LIST_CHOSEN, this);
    SetUpList(m_listAll);
    SetUpList(m_listChosen);

    m_middle = new QVBoxLayout;
    m_middle->addStretch(1);
    m_middle->addWidget(m_btnAdd);
    m_middle->addStretch(1);
    m_middle->addWidget(m_btnRemove);
    m_middle->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_listAll, 1);
    layout->addLayout(m_middle);
    layout->addWidget(m_listChosen, 1);

    connect(m_btnAdd, &QPushButton::clicked, this, &LanguagePicker::AddClicked);
    connect(m_btnRemove, &QPushButton::clicked, this, &LanguagePicker::RemoveClicked);
    connect(m_listAll, &LanguageList::RowSelected, this, &LanguagePicker::KnownRowSelected);
    connect(m_listChosen, &LanguageList::RowSelected, this, &LanguagePicker::ChosenRowSelected);
    // A click in the empty part of a list keeps the highlighted row.
    connect(m_listAll, &LanguageList::RowClicked, this, [this](int row) {
        // Selecting the same row again returns the focus to it and scrolls it into view. With
        // nothing highlighted SelectedRow gives -1, which SelectRow ignores.
        if (row < 0) m_listAll->SelectRow(m_listAll->SelectedRow());
    });
    connect(m_listChosen, &LanguageList::RowClicked, this, [this](int row) {
        if (row < 0) m_listChosen->SelectRow(m_listChosen->SelectedRow());
    });
    connect(m_listAll, &LanguageList::RowDoubleClicked, this, [this](int row) {
        // A double-click that met no row carries -1 and stops here, so listeners get a real row.
        if (row >= 0) emit KnownRowActivated(row);
    });
    connect(m_listChosen, &LanguageList::RowDoubleClicked, this, [this](int row) {
        if (row >= 0) emit ChosenRowActivated(row);
    });
}

// Two columns, number and name, one row highlighted at most; the known
// list keeps the table's order rather than sorting itself.
void LanguagePicker::SetUpList(LanguageList* list) {
    list->setColumnCount(2);
    // Room for four digits in the list's own font plus 16 pixels. The list's minimumSizeHint reads
    // this width back.
    list->setColumnWidth(0, list->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 16);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setSortingEnabled(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->header()->setSectionsMovable(false);
    list->header()->setStretchLastSection(true);
}

void LanguagePicker::ShowLists(const ProjectEditor& editor) {
    // Without the blockers HighlightRow would come out as KnownRowSelected or ChosenRowSelected
    // while the editor's state is still being shown. They last until the function returns.
    const QSignalBlocker quietChosen(m_listChosen);
    const QSignalBlocker quietAll(m_listAll);
    m_listChosen->SetRows(editor.m_listChosen);
    m_listAll->SetRows(editor.m_listAll);
    // The rows have to be in place first, because HighlightRow checks against the current count:
    // with two old rows and three new ones, highlighting row 2 too early would clear the
    // selection.
    m_listChosen->HighlightRow(editor.m_nSelChosen);
    m_listAll->HighlightRow(editor.m_nSelAll);
}

void LanguagePicker::SelectKnownRow(int row) {
    m_listAll->SelectRow(row);
}

void LanguagePicker::SelectChosenRow(int row) {
    m_listChosen->SelectRow(row);
}

void LanguagePicker::Relabel(const QStringList& names) {
    for (LanguageList* list : {m_listAll, m_listChosen}) {
        // The headers are set before the samples because the minimum width also measures the name
        // column's header, and SetNameSamples is what asks for a new layout. Both lists get the
        // same names, so moving a language between them changes neither width.
        list->setHeaderLabels({LangText(kTextColumnNumber), LangText(kTextColumnLanguage)});
        list->SetNameSamples(names);
    }
    m_listAll->setAccessibleName(LangText(kTextNameKnownList));
    m_listChosen->setAccessibleName(LangText(kTextNameChosenList));
    m_btnAdd->setAccessibleName(LangText(kTextNameAddLanguage));
    m_btnAdd->setAccessibleDescription(LangText(kTextTellAddLanguage));
    m_btnRemove->setAccessibleName(LangText(kTextNameRemoveLanguage));
    m_btnRemove->setAccessibleDescription(LangText(kTextTellRemoveLanguage));
}

void LanguagePicker::AddBelowButtons(QWidget* widget) {
    // Appended after the last stretch, so the widget sits at the bottom of the column and a later
    // one goes below it. The layout makes it a child of this picker.
    m_middle->addWidget(widget);
}

}  // namespace parlo
