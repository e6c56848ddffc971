// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/voice_project.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace parlo {

// The empty name is what marks the slot as free for FindLanguageSlot.
void LanguageSlot::Clear() {
    strName.clear();
    for (auto* arr : {&arrWavPath, &arrSizeText, &arrStateText}) {
        for (std::string& text : *arr) text.clear();
    }
}

namespace {

constexpr std::string_view kSizeUnit = "bytes";

// A decimal number written as std::to_string writes it: digits only, no
// leading zero; nothing on overflow.
std::optional<std::uintmax_t> PlainNumber(std::string_view digits) {
    // "0" is accepted, "08" is not, so each length has exactly one spelling.
    if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) return std::nullopt;
    std::uintmax_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars stops at the first character that is no digit without reporting an error: "12x"
    // gives 12, and only the end pointer shows the rest.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal takes b's length from a. The casts keep
    // negative char values away from tolower, where they are undefined.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::string MakeSizeText(std::uintmax_t length) {
    return std::to_string(length) + std::string(kSizeUnit);
}

std::optional<std::uintmax_t> SizeTextLength(std::string_view sizeText) {
    if (!sizeText.ends_with(kSizeUnit)) return std::nullopt;
    // "1024bytes" gives 1024; "bytes" alone leaves no digits and gives nothing.
    return PlainNumber(sizeText.substr(0, sizeText.size() - kSizeUnit.size()));
}

std::string PromptFileName(int prompt) {
    return std::to_string(prompt) + ".wav";
}

int PromptNumberOfFileName(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    // The first dot counts, so "1.2.wav" has the extension ".2.wav" and is refused.
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos || !EqualsIgnoringCase(std::string_view(name).substr(dot), ".wav"))
        return 0;
    const std::optional<std::uintmax_t> n = PlainNumber(std::string_view(name).substr(0, dot));
    // The range is tested in the wide type before the cast, so a huge number cannot wrap into
    // 1..16.
    return n && *n >= 1 && *n <= static_cast<std::uintmax_t>(kPromptCount) ? static_cast<int>(*n)
                                                                           : 0;
}

int VoiceProject::FindLanguageSlot(const std::string& name) const {
    for (int i = 0; i < kMaxLanguages; ++i) {
        // Used slots are contiguous, so the first free one ends the search. An empty name is
        // therefore never found.
        if (m_langSlots[i].strName.empty()) return -1;
        if (m_langSlots[i].strName == name) return i;
    }
    return -1;
}

int VoiceProject::FindChosenName(const std::string& name) const {
    auto it = std::find(m_arrProjectLangs.begin(), m_arrProjectLangs.end(), name);
    return it == m_arrProjectLangs.end() ? -1 : static_cast<int>(it - m_arrProjectLangs.begin());
}

// Duplicates are not looked for: a caller must check first, as later searches by name reach only
// the first match.
int VoiceProject::AppendLanguage(const std::string& name) {
    if (IsFull()) return -1;
    const int slot = m_nLangCount;
    m_arrProjectLangs.push_back(name);
    ++m_nLangCount;
    m_langSlots[slot].Clear();
    m_langSlots[slot].strName = name;
    return slot;
}

int VoiceProject::RemoveLanguage(const std::string& name) {
    const int index = FindChosenName(name);
    if (index < 0) return -1;
    m_arrProjectLangs.erase(m_arrProjectLangs.begin() + index);
    --m_nLangCount;
    const int slot = FindLanguageSlot(name);
    if (slot < 0) return -1;
    // Removing slot 2 copies slots 3..9 to 2..8. Slot 9 would then repeat slot 8, so it is
    // cleared.
    for (int j = slot; j < kMaxLanguages - 1; ++j) m_langSlots[j] = m_langSlots[j + 1];
    m_langSlots[kMaxLanguages - 1].Clear();
    return slot;
}

void VoiceProject::Reset() {
    for (LanguageSlot& slot : m_langSlots) slot.Clear();
    m_arrProjectLangs.clear();
    m_nLangCount = 0;
}

void VoiceProject::AssignPrompt(int slot, int prompt, const std::string& path,
                                const std::string& sizeText, const std::string& stateText) {
    // Callers may hold -1 from a failed search or append; such a slot, like a prompt outside
    // 1..16, changes nothing.
    if (slot < 0 || slot >= kMaxLanguages || prompt < 1 || prompt > kPromptCount) return;
    LanguageSlot& s = m_langSlots[slot];
    s.arrWavPath[prompt - 1] = path;
    s.arrSizeText[prompt - 1] = sizeText;
    s.arrStateText[prompt - 1] = stateText;
}

}  // namespace parlo
