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

// The fastest any voice speaks, in letters (blanks and punctuation not
// counted) per second, measured over all voices of the engine: about 15 to
// 25 for ordinary text, up to 43 for a line of one-letter words. A line with
// more letters than a prompt's 32.8 seconds hold at this rate is refused
// before it is spoken.
inline constexpr double kMaxSpokenLettersPerSecond = 60.0;
std::size_t MaxSpokenLetters();
// The letters of a line, as that limit counts them.
std::size_t SpokenLetters(std::string_view line);

// Where the texts come from; it decides how a wrong line count is told.
enum class TextOrigin { kFile, kTyped };

// The 16 texts of a text file: UTF-8 (or UTF-16 with a byte order mark),
// one line per prompt. Problems: the path with language text 8463 (cannot be
// read) or 8597 (not 16 lines; the count as detail); "path:line" with 8598
// (an empty line), 8651 (more letters than a prompt can hold spoken) or 8599
// (characters the language's voice cannot speak).
Outcome<PromptTexts> ReadPromptTexts(const std::filesystem::path& file, int languageId);

// The same for text already in memory (typed into the window); `source`
// stands where the path would in the problems ("English:3"). Typed text
// with another number of lines than 16 gives language text 8650.
Outcome<PromptTexts> ParsePromptTexts(std::string_view text, int languageId,
                                      const std::string& source,
                                      TextOrigin origin = TextOrigin::kTyped);

struct SayReport {
    VoiceChoice voice;
    PrepareReport prepared;  // the 16 prompt files, as `prepare` reports them
};

struct SayOptions {
    std::string source;    // names the lines in problems ("texts.txt" gives "texts.txt:3")
    bool replace = false;  // replace files of the folder that hold other audio
};

// Speaks the 16 texts and writes 1.wav .. 16.wav into `outFolder` (made when
// missing), all or none, as `prepare` writes its files; files holding other
// audio are replaced only with `options.replace` (else they are listed in
// the report and nothing is written). Problems of the run as a whole:
// language text 8601 (the engine could not be started or failed, its reason
// or the line as detail), "source:line" with 8651 (spoken, the line is
// longer than a prompt; synthesis stops there). Nothing is written unless
// every text was spoken, and no temporary file is made.
Outcome<SayReport> SayPrompts(const PromptTexts& texts, int languageId,
                              const std::filesystem::path& outFolder,
                              const SayOptions& options = {});

}  // namespace parlo
