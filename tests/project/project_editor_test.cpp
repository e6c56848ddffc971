// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/project_editor.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace parlo {
namespace {

std::vector<std::string> Names(const std::vector<LanguageRow>& rows) {
    std::vector<std::string> names;
    for (const auto& r : rows) names.push_back(r.name);
    return names;
}

ProjectEditor Editor(const char* text = "1.A;2.B;3.C;4.D") {
    ProjectEditor e;
    e.ResetLists(ParseLanguageNames(text));
    return e;
}

TEST(ProjectEditor, AddKeepsTheSameRowSelectedAndRefusesUnusableRows) {
    ProjectEditor e = Editor();
    EXPECT_FALSE(e.AddChosenLanguage());  // nothing selected
    e.m_nSelAll = 3;
    EXPECT_TRUE(e.AddChosenLanguage());   // D, the last named row
    EXPECT_EQ(e.m_nSelAll, 3);            // now the first unnamed row
    EXPECT_FALSE(e.AddChosenLanguage());  // a row without a name never joins
    e.m_nSelAll = 0;
    EXPECT_TRUE(e.AddChosenLanguage());
    EXPECT_EQ(Names(e.m_listChosen), (std::vector<std::string>{"D", "A"}));
    EXPECT_EQ(e.m_listChosen[1].number, "2");
    EXPECT_EQ(e.m_listAll.front().name, "B");
    EXPECT_EQ(e.m_listAll.front().number, "1");
    EXPECT_EQ(e.m_project.m_arrProjectLangs, (std::vector<std::string>{"D", "A"}));
    EXPECT_EQ(e.m_nSelChosen, -1);
    EXPECT_EQ(e.TargetLanguage(), "A");  // no selection: the newest language

    // The last row moved: the selection follows to the new last row.
    ProjectEditor last = Editor("1.A;2.B");
    last.m_listAll.resize(2);
    last.m_nSelAll = 1;
    EXPECT_TRUE(last.AddChosenLanguage());
    EXPECT_EQ(last.m_nSelAll, 0);
}

TEST(ProjectEditor, RemoveReturnsTheLanguageAndRepacks) {
    ProjectEditor e = Editor();
    for (int i = 0; i < 3; ++i) {
        e.m_nSelAll = 0;
        e.AddChosenLanguage();
    }
    e.AssignPrompt("C", 16, {"/c/16.wav", "9bytes", "Found"});
    e.m_nSelChosen = 1;
    auto r = e.RemoveChosenLanguage();
    EXPECT_EQ(r.outcome, ProjectEditor::Removal::Removed);
    EXPECT_EQ(r.removedRow, 1);
    EXPECT_EQ(r.selectedRow, 1);
    EXPECT_EQ(Names(e.m_listChosen), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(e.m_project.m_langSlots[1].arrWavPath[15], "/c/16.wav");
    // B comes back where its number text "2" sorts: before the row
    // numbered "3", after the rows "1" and "2".
    ASSERT_EQ(e.m_listAll.size(), 13u);
    EXPECT_EQ(e.m_listAll[2].name, "B");
    EXPECT_EQ(e.m_listAll[12].number, "13");
    EXPECT_EQ(e.TargetLanguage(), "C");

    e.m_nSelChosen = 1;  // the last row: selection moves up
    r = e.RemoveChosenLanguage();
    EXPECT_EQ(r.selectedRow, 0);
    EXPECT_EQ(e.m_nSelChosen, 0);
    e.RemoveChosenLanguage();
    EXPECT_TRUE(e.m_listChosen.empty());
    EXPECT_EQ(e.m_nSelChosen, 0);  // kept, but it names no row
    EXPECT_EQ(e.TargetLanguage(), "");
    EXPECT_EQ(e.RemoveChosenLanguage().outcome, ProjectEditor::Removal::Nothing);
    EXPECT_EQ(e.m_project, VoiceProject{});
}

TEST(ProjectEditor, AnUnnamedChosenRowGoesButTheProjectStays) {
    ProjectEditor e = Editor();
    e.m_listChosen.push_back({"1", ""});
    e.m_nSelChosen = 0;
    const auto r = e.RemoveChosenLanguage();
    EXPECT_EQ(r.outcome, ProjectEditor::Removal::UnnamedLanguage);
    EXPECT_TRUE(e.m_listChosen.empty());
    EXPECT_EQ(e.m_listAll.size(), 15u);  // the known list holds an unnamed row already
}

}  // namespace
}  // namespace parlo
