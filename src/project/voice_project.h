// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The voice-pack project: up to 10 languages in order, each with 16 prompts
// that name WAV files. The window and the command line both work on this
// model; the window only mirrors it in its widgets.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace parlo {

inline constexpr int kMaxLanguages = 10;
inline constexpr int kPromptCount = 16;

// Structure version stored in every package and project file.
inline constexpr const char* kDataStructureVersion = "V1.00.03.002";
// Package version a new project starts with.
inline constexpr const char* kDefaultPackVersion = "T1.00.01";

// One language of the project. Prompt p (1..16) is entry p - 1 of the arrays.
struct LanguageSlot {
    std::string strName;  // empty when the slot is free
    std::array<std::string, kPromptCount> arrWavPath;
    std::array<std::string, kPromptCount> arrSizeText;
    std::array<std::string, kPromptCount> arrStateText;

    void Clear();
    bool operator==(const LanguageSlot&) const = default;
};

// "NNNbytes": a file length in decimal followed directly by "bytes".
std::string MakeSizeText(std::uintmax_t length);
// The length a size text made by MakeSizeText holds; nothing for any other
// text (a project file may hold anything there).
std::optional<std::uintmax_t> SizeTextLength(std::string_view sizeText);

// The name of prompt p's file (1..16) in a folder of prompts: "p.wav". Add
// Files, convert, inspect, the read-back and the prepared prompts all use it.
std::string PromptFileName(int prompt);
// The prompt a file of that name is for: 1..16 for "1.wav" .. "16.wav" (the
// extension in any letter case, the number without sign or leading zero); 0
// for every other name. Only the last component of the path counts.
int PromptNumberOfFileName(const std::filesystem::path& file);

class VoiceProject {
public:
    std::array<LanguageSlot, kMaxLanguages> m_langSlots;
    std::vector<std::string> m_arrProjectLangs;  // display names in slot order
    int m_nLangCount = 0;                        // always m_arrProjectLangs.size()

    // Index of the slot named `name` (exact, case-sensitive); -1 when the scan
    // meets a free slot first or no slot holds it.
    int FindLanguageSlot(const std::string& name) const;

    // Index of the first project language equal to `name`, or -1.
    int FindChosenName(const std::string& name) const;

    bool IsFull() const { return m_nLangCount >= kMaxLanguages; }

    // Appends a language as the new last slot with 16 empty prompts. Returns
    // its slot index, or -1 when the project is full.
    int AppendLanguage(const std::string& name);

    // Removes the language named `name`: its slot is emptied and the slots
    // after it move down by one so used slots stay contiguous. Returns the
    // removed slot's index, or -1 when no slot holds the name.
    int RemoveLanguage(const std::string& name);

    // Empties every slot and the language list.
    void Reset();

    // Stores the three texts of prompt p (1..16) of slot k.
    void AssignPrompt(int slot, int prompt, const std::string& path, const std::string& sizeText,
                      const std::string& stateText);

    bool operator==(const VoiceProject&) const = default;
};

}  // namespace parlo
