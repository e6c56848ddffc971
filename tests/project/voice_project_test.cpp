// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/voice_project.h"

#include <gtest/gtest.h>

namespace parlo {
namespace {

VoiceProject WithLanguages(std::initializer_list<const char*> names) {
    VoiceProject p;
    for (const char* n : names) p.AppendLanguage(n);
    return p;
}

TEST(VoiceProject, FindLanguageSlotStopsAtTheFirstFreeSlot) {
    VoiceProject p = WithLanguages({"A", "B", "C", "D"});
    EXPECT_EQ(p.FindLanguageSlot("C"), 2);
    EXPECT_EQ(p.FindLanguageSlot("c"), -1);
    EXPECT_EQ(p.FindLanguageSlot("E"), -1);
    VoiceProject full = WithLanguages({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
    EXPECT_EQ(full.FindLanguageSlot("9"), 9);
    EXPECT_EQ(full.FindLanguageSlot("X"), -1);
    EXPECT_EQ(full.AppendLanguage("X"), -1);
    EXPECT_EQ(full.m_nLangCount, 10);
}

TEST(VoiceProject, RemovingMovesTheFollowingSlotsDown) {
    VoiceProject p = WithLanguages({"A", "B", "C"});
    p.AssignPrompt(0, 1, "/a/1.wav", "100bytes", "Found");
    p.AssignPrompt(2, 16, "/c/16.wav", "200bytes", "Found");
    EXPECT_EQ(p.RemoveLanguage("B"), 1);
    EXPECT_EQ(p.m_nLangCount, 2);
    EXPECT_EQ(p.m_arrProjectLangs, (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(p.m_langSlots[0].arrWavPath[0], "/a/1.wav");
    EXPECT_EQ(p.m_langSlots[1].strName, "C");
    EXPECT_EQ(p.m_langSlots[1].arrWavPath[15], "/c/16.wav");
    EXPECT_EQ(p.m_langSlots[2], LanguageSlot{});

    // Chosen again, a language starts with empty prompts.
    p.AppendLanguage("B");
    EXPECT_EQ(p.m_langSlots[2].strName, "B");
    EXPECT_EQ(p.m_langSlots[2].arrWavPath[0], "");
}

TEST(VoiceProject, ResetEmptiesEverything) {
    VoiceProject p = WithLanguages({"A", "B"});
    p.AssignPrompt(1, 3, "x", "1bytes", "Found");
    p.Reset();
    EXPECT_EQ(p, VoiceProject{});
    EXPECT_EQ(MakeSizeText(512), "512bytes");
}

}  // namespace
}  // namespace parlo
