// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/voice_project.h"

#include <algorithm>

namespace parlo {

void LanguageSlot::Clear() {
    strName.clear();
    for (auto* arr : {&arrWavPath, &arrSizeText, &arrStateText}) {
        for (std::string& text : *arr) text.clear();
    }
}

std::string MakeSizeText(std::uintmax_t length) {
    return std::to_string(length) + "bytes";
}

int VoiceProject::FindLanguageSlot(const std::string& name) const {
    for (int i = 0; i < kMaxLanguages; ++i) {
        if (m_langSlots[i].strName.empty()) return -1;
        if (m_langSlots[i].strName == name) return i;
    }
    return -1;
}

int VoiceProject::FindChosenName(const std::string& name) const {
    auto it = std::find(m_arrProjectLangs.begin(), m_arrProjectLangs.end(), name);
    return it == m_arrProjectLangs.end() ? -1 : static_cast<int>(it - m_arrProjectLangs.begin());
}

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
    if (slot < 0 || slot >= kMaxLanguages || prompt < 1 || prompt > kPromptCount) return;
    LanguageSlot& s = m_langSlots[slot];
    s.arrWavPath[prompt - 1] = path;
    s.arrSizeText[prompt - 1] = sizeText;
    s.arrStateText[prompt - 1] = stateText;
}

}  // namespace parlo
