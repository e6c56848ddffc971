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
    EXPECT_EQ(e.m_nSelChosen, 1);  // the language just added is the current one
    EXPECT_EQ(e.TargetLanguage(), "A");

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
    EXPECT_TRUE(e.AssignPrompt("C", 16, {"/c/16.wav", "9bytes", "Found"}));
    e.SelectChosen(1);
    auto r = e.RemoveChosenLanguage();
    EXPECT_EQ(r.outcome, ProjectEditor::Removal::Removed);
    EXPECT_EQ(r.removedRow, 1);
    EXPECT_EQ(e.m_nSelChosen, 1);  // the row now there is highlighted and acted on
    EXPECT_EQ(Names(e.m_listChosen), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(e.m_project.m_langSlots[1].arrWavPath[15], "/c/16.wav");
    // B comes back to its place in the table, before D.
    ASSERT_EQ(e.m_listAll.size(), 13u);
    EXPECT_EQ(Names(e.m_listAll)[0], "B");
    EXPECT_EQ(Names(e.m_listAll)[1], "D");
    EXPECT_EQ(e.m_listAll[0].position, 1);
    EXPECT_EQ(e.m_listAll[12].number, "13");
    EXPECT_EQ(e.TargetLanguage(), "C");

    r = e.RemoveChosenLanguage();  // the last row: the highlight moves up
    EXPECT_EQ(e.m_nSelChosen, 0);
    EXPECT_EQ(e.TargetLanguage(), "A");
    e.RemoveChosenLanguage();
    EXPECT_TRUE(e.m_listChosen.empty());
    EXPECT_EQ(e.m_nSelChosen, -1);
    EXPECT_EQ(e.TargetLanguage(), "");
    EXPECT_EQ(Names(e.m_listAll).size(), 15u);
    EXPECT_EQ(Names(e.m_listAll)[0], "A");
    EXPECT_EQ(Names(e.m_listAll)[2], "C");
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

// Whatever row was moved where, the highlighted row is the one acted on next.
TEST(ProjectEditor, TheHighlightedRowIsAlwaysTheOneActedOn) {
    ProjectEditor e = Editor("1.A;2.B;3.C;4.D;5.E");
    for (int row : {0, 0, 0}) {
        e.SelectKnown(row);
        ASSERT_TRUE(e.AddChosenLanguage());
    }
    // Known list: D E ...; the highlight stays on row 0 (D).
    e.SelectKnown(1);  // E, by mouse or arrow key
    e.SelectChosen(0);
    ASSERT_EQ(e.RemoveChosenLanguage().outcome, ProjectEditor::Removal::Removed);  // A
    // A went back before D and E: the known highlight still names E.
    EXPECT_EQ(e.m_listAll[e.m_nSelAll].name, "E");
    EXPECT_EQ(e.m_listChosen[e.m_nSelChosen].name, "B");
    ASSERT_TRUE(e.AddChosenLanguage());
    EXPECT_EQ(Names(e.m_listChosen), (std::vector<std::string>{"B", "C", "E"}));
    EXPECT_EQ(e.TargetLanguage(), "E");
    // "<<" right after ">>" removes the language just added.
    e.RemoveChosenLanguage();
    EXPECT_EQ(Names(e.m_listChosen), (std::vector<std::string>{"B", "C"}));
    // Rows that do not exist change nothing.
    e.SelectChosen(7);
    e.SelectKnown(-1);
    EXPECT_EQ(e.TargetLanguage(), "C");
}

TEST(ProjectEditor, LoadingMakesTheLastLanguageCurrentAndTakesItsTablePlace) {
    ProjectEditor e = Editor("1.A;2.B;3.C;4.D");
    e.SelectKnown(3);
    VoiceProject loaded;
    loaded.AppendLanguage("C");
    loaded.AppendLanguage("Language 4321");  // a language the table does not hold
    e.LoadProject(loaded);
    EXPECT_EQ(e.m_nSelChosen, 1);
    EXPECT_EQ(e.TargetLanguage(), "Language 4321");
    EXPECT_EQ(e.m_listAll[e.m_nSelAll].name, "D");  // still the highlighted language
    EXPECT_EQ(e.m_listChosen[0].position, 2);
    e.SelectChosen(0);
    e.RemoveChosenLanguage();
    EXPECT_EQ(Names(e.m_listAll)[2], "C");
    // A language the table does not hold has no place in the known list.
    e.RemoveChosenLanguage();
    EXPECT_EQ(e.m_listAll.size(), 15u);
    EXPECT_TRUE(e.m_listChosen.empty());
}

TEST(ProjectEditor, RenamingShowsEveryLanguageUnderTheNewFilesNames) {
    ProjectEditor e = Editor("1.English;2.Chinese;3.Korean");
    e.SelectKnown(1);
    e.AddChosenLanguage();
    VoiceProject& p = e.m_project;
    p.AssignPrompt(0, 1, "/c/1.wav", "9bytes", "Found");
    LanguageMaps chinese(ParseLanguageNames("1.英语;2.汉语;3.韩语"));
    chinese.AddOtherDisplayNames(ParseLanguageNames("1.English;2.Chinese;3.Korean"));
    e.RenameLanguages(chinese);
    EXPECT_EQ(Names(e.m_listChosen), (std::vector<std::string>{"汉语"}));
    EXPECT_EQ(p.m_arrProjectLangs, (std::vector<std::string>{"汉语"}));
    EXPECT_EQ(p.m_langSlots[0].strName, "汉语");
    EXPECT_EQ(p.m_langSlots[0].arrWavPath[0], "/c/1.wav");
    EXPECT_EQ(Names(e.m_listAll)[0], "英语");
    EXPECT_EQ(Names(e.m_listAll)[1], "韩语");
}

}  // namespace
}  // namespace parlo
