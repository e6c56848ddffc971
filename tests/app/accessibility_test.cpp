// SPDX-License-Identifier: GPL-3.0-or-later
// The window as assistive technology sees it: every control it can act on
// has a name, the two language lists are told apart, the port selector is
// named by its label, and the grid's column headers are headers.

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <set>

#include "window_fixture.h"

namespace parlo::test {
namespace {

// The roles a user acts on or reads a value from.
bool Interactive(QAccessible::Role role) {
    static const std::set<QAccessible::Role> roles = {
        QAccessible::PushButton,   QAccessible::ButtonMenu, QAccessible::ComboBox,
        QAccessible::List,         QAccessible::Table,      QAccessible::Tree,
        QAccessible::PageTabList,  QAccessible::PageTab,    QAccessible::ProgressBar,
        QAccessible::EditableText, QAccessible::MenuItem,   QAccessible::CheckBox,
        QAccessible::RadioButton,  QAccessible::Graphic,    QAccessible::Chart};
    return roles.contains(role);
}

// Every interactive element below `node`, with the names found on the way.
void Walk(QAccessibleInterface* node, std::vector<std::string>& unnamed,
          std::map<std::string, int>& names, int depth = 0) {
    if (node == nullptr || depth > 12) return;
    const QAccessible::Role role = node->role();
    // The cells and rows of the lists and the grid speak for themselves.
    if (role == QAccessible::Cell || role == QAccessible::Row || role == QAccessible::ListItem ||
        role == QAccessible::TreeItem || role == QAccessible::ColumnHeader ||
        role == QAccessible::RowHeader)
        return;
    if (Interactive(role) && !node->state().invisible) {
        const QString name = node->text(QAccessible::Name);
        if (name.trimmed().isEmpty()) {
            QObject* object = node->object();
            unnamed.push_back(std::to_string(role) + " " +
                              (object ? object->metaObject()->className() : "") + " " +
                              (object ? object->objectName().toStdString() : ""));
        } else {
            ++names[name.toStdString()];
        }
    }
    for (int i = 0; i < node->childCount(); ++i) Walk(node->child(i), unnamed, names, depth + 1);
}

TEST_F(WindowTest, EveryControlHasANameForAssistiveTechnology) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        TheStringFile().SelectLanguageFile(language);
        m_window.reset();
        CParloDlg& w = Window();
        ChooseLanguage(0);
        ChooseLanguage(0);
        std::vector<std::string> unnamed;
        std::map<std::string, int> names;
        Walk(QAccessible::queryAccessibleInterface(&w), unnamed, names);
        EXPECT_TRUE(unnamed.empty()) << ::testing::PrintToString(unnamed);

        // The two lists are told apart, and each is named from the language file.
        const auto nameOf = [](QWidget* widget) {
            return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
        };
        EXPECT_EQ(nameOf(w.ListAll()).toStdString(), GetLangString(kTextNameKnownList));
        EXPECT_EQ(nameOf(w.ListChosen()).toStdString(), GetLangString(kTextNameChosenList));
        EXPECT_NE(nameOf(w.ListAll()), nameOf(w.ListChosen()));
        // The port selector is labelled by "USB Port" (on Linux a drop-down
        // list's name is its value; the label comes as a relation).
        QAccessibleInterface* combo = QAccessible::queryAccessibleInterface(Control(IDC_PORT));
        QStringList labels;
        for (const auto& [other, relation] : combo->relations(QAccessible::Label))
            labels << QString::number(ControlIdOf(qobject_cast<QWidget*>(other->object())));
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels.front().toInt(), IDC_USB_PORT_LABEL);
    }
}

// The grid's column headers are headers, not its first row of data.
TEST_F(WindowTest, TheGridHasRealColumnHeaders) {
    CParloDlg& w = Window();
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(w.Grid());
    ASSERT_NE(grid, nullptr);
    QAccessibleTableInterface* table = grid->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 16);
    EXPECT_EQ(table->columnCount(), 4);
    for (int col = 0; col < 4; ++col) {
        SCOPED_TRACE(col);
        EXPECT_EQ(table->columnDescription(col).toStdString(),
                  GetLangString(kTextColumnNumber + col));
    }
    EXPECT_EQ(table->cellAt(0, 0)->text(QAccessible::Name), "1");
    EXPECT_EQ(table->cellAt(15, 0)->text(QAccessible::Name), "16");
}

// The progress bar has a name (and the phase under way as its description,
// see TransferTest.TheBarShowsEachPhaseAndIsFullOnlyOnce).
TEST_F(WindowTest, TheProgressBarHasAName) {
    Window();
    QWidget* bar = Control(IDC_PROGRESS);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(bar)->text(QAccessible::Name).toStdString(),
              GetLangString(kTextNameProgress));
}

}  // namespace
}  // namespace parlo::test
