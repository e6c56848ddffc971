// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Prompts made from text by the system's text-to-speech engine (eSpeak NG):
// 16 lines of text, one per prompt, spoken by the voice of the language's
// identifier and turned into prompt files by the same preparation that
// `prepare` uses (resampled to 8000 Hz, 16-bit, mono, normalised).

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "audio/prepare.h"
#include "base/problem.h"
#include "project/voice_project.h"

namespace parlo {

// The voice that speaks a language, found by its identifier; `fallback` when
// the language has no voice of its own and the English one speaks for it.
struct VoiceChoice {
    std::string voice;  // the engine's voice name, e.g. "en", "cmn"
    bool fallback = false;
};
VoiceChoice VoiceForLanguage(int languageId);

// The characters of a line that the voice of the language cannot speak (in
// the order they first appear); empty when it can speak them all. Every
// voice reads ASCII letters, digits and punctuation besides its own script.
std::string UnspeakableCharacters(std::string_view line, int languageId);

using PromptTexts = std::array<std::string, kPromptCount>;

// The 16 texts of a text file: UTF-8 (or UTF-16 with a byte order mark),
// one line per prompt. Problems: the path with language text 8463 (cannot be
// read) or 8597 (not 16 lines; the count as detail); "path:line" with 8598
// (an empty line) or 8599 (characters the language's voice cannot speak).
Outcome<PromptTexts> ReadPromptTexts(const std::filesystem::path& file, int languageId);

// The same for text already in memory (typed into the window); `source`
// stands where the path would in the problems ("English:3").
Outcome<PromptTexts> ParsePromptTexts(std::string_view text, int languageId,
                                      const std::string& source);

struct SayReport {
    VoiceChoice voice;
    PrepareReport prepared;  // the 16 prompt files, as `prepare` reports them
};

// Speaks the 16 texts and writes 1.wav .. 16.wav into `outFolder` (made when
// missing). Problems of the run as a whole: language text 8601 (the engine
// could not be started, its reason as detail); the files' own problems are
// in the report. Nothing is written unless every text was spoken.
Outcome<SayReport> SayPrompts(const PromptTexts& texts, int languageId,
                              const std::filesystem::path& outFolder);

}  // namespace parlo
