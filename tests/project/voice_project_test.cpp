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

// A size text is read back only when MakeSizeText could have made it; a
// project file may hold anything there, which is then shown as it is.
TEST(VoiceProject, SizeTextsReadBackOnlyAsMade) {
    EXPECT_EQ(SizeTextLength(MakeSizeText(1044)), 1044u);
    EXPECT_EQ(SizeTextLength(MakeSizeText(0)), 0u);
    for (const char* text : {"", "bytes", "1044", "1044 bytes", "0044bytes", "-4bytes", "+4bytes",
                             "4Bytes", "12x4bytes", "99999999999999999999999bytes"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(SizeTextLength(text), std::nullopt);
    }
}

// "N.wav" is the one name of prompt N's file: made and read back the same
// way wherever a folder of prompts is written or read.
TEST(VoiceProject, PromptFileNamesAndNumbers) {
    for (int p = 1; p <= kPromptCount; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(PromptFileName(p), std::to_string(p) + ".wav");
        EXPECT_EQ(PromptNumberOfFileName(PromptFileName(p)), p);
        EXPECT_EQ(PromptNumberOfFileName("/some/folder/" + PromptFileName(p)), p);
    }
    const struct {
        const char* name;
        int prompt;
    } cases[] = {
        {"7.WAV", 7},
        {"16.Wav", 16},
        {"0.wav", 0},
        {"17.wav", 0},
        {"07.wav", 0},
        {"+7.wav", 0},
        {"-7.wav", 0},
        {" 7.wav", 0},
        {"7.wav.bak", 0},
        {"7.x.wav", 0},
        {"7", 0},
        {"7.flac", 0},
        {"seven.wav", 0},
        {".wav", 0},
        {"", 0},
        {"/7.wav/x", 0},
        {"/a/1.wav.d/2.wav", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PromptNumberOfFileName(c.name), c.prompt);
    }
}

}  // namespace
}  // namespace parlo
