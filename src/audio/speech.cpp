// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/speech.h"

#include <dlfcn.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "audio/prepare.h"
#include "audio/speech_module.h"
#include "base/file_io.h"
#include "base/text_encoding.h"
#include "i18n/text_numbers.h"
#include "project/voice_project.h"

namespace parlo {
namespace {

namespace fs = std::filesystem;

// A Unicode range a voice reads, besides ASCII.
struct Script {
    char32_t first;
    char32_t last;
};
constexpr Script kLatin[] = {{0x00A0, 0x024F}, {0x1E00, 0x1EFF}};
constexpr Script kCyrillic[] = {{0x0400, 0x052F}};
constexpr Script kGreek[] = {{0x0370, 0x03FF}, {0x1F00, 0x1FFF}};
constexpr Script kHangul[] = {{0x1100, 0x11FF}, {0x3130, 0x318F}, {0xAC00, 0xD7AF}};
// Han characters, with the punctuation and full-width forms of East Asian text.
constexpr Script kHan[] = {{0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0x3000, 0x303F}, {0xFF00, 0xFFEF}};
// The Japanese voice reads kana; it cannot read kanji.
constexpr Script kKana[] = {{0x3040, 0x30FF}, {0x3000, 0x303F}, {0xFF00, 0xFFEF}};
constexpr Script kArabic[] = {
    {0x0600, 0x06FF}, {0x200C, 0x200D}, {0xFB50, 0xFDFF}, {0xFE70, 0xFEFF}};
constexpr Script kThai[] = {{0x0E00, 0x0E7F}};

struct Voice {
    int languageId;
    const char* name;
    std::span<const Script> scripts;
};

// One voice for each language the program knows, by identifier.
constexpr Voice kVoices[] = {
    {1033, "en", kLatin},  {2052, "cmn", kHan},  {1042, "ko", kHangul}, {1049, "ru", kCyrillic},
    {1031, "de", kLatin},  {1036, "fr", kLatin}, {1032, "el", kGreek},  {1045, "pl", kLatin},
    {2070, "pt", kLatin},  {1034, "es", kLatin}, {1055, "tr", kLatin},  {1040, "it", kLatin},
    {1065, "fa", kArabic}, {1041, "ja", kKana},  {1054, "th", kThai},
};
constexpr const char* kFallbackVoice = "en";

const Voice* FindVoice(int languageId) {
    for (const Voice& v : kVoices)
        if (v.languageId == languageId) return &v;
    return nullptr;
}

bool Speakable(char32_t c, std::span<const Script> scripts) {
    if (c >= 0x20 && c < 0x7F) return true;
    if (c == '\t') return true;
    return std::any_of(scripts.begin(), scripts.end(),
                       [c](const Script& s) { return c >= s.first && c <= s.last; });
}

// The lines of a text, without line ends; a last line end adds no line.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

bool Blank(const std::string& line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// The engine keeps global state: one caller at a time.
std::mutex& EngineMutex() {
    static std::mutex mutex;
    return mutex;
}

// The folders the speech module is looked for in: the running program's own
// (a build tree), then its library folder relative to the program (an
// installed copy, wherever its prefix). Never the working folder.
std::vector<fs::path> SpeechModuleCandidates() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    const fs::path dir = exe.parent_path();
    return {dir / kSpeechModuleFile,
            (dir / PARLO_SPEECH_MODULE_DIR_FROM_BIN / kSpeechModuleFile).lexically_normal()};
}

// The engine's functions, loaded once and kept for the life of the program
// (the engine keeps global state and may keep threads); nothing and the
// reason when no module could be loaded.
struct LoadedEngine {
    const ParloSpeechEngine* engine = nullptr;
    std::string error;
};

LoadedEngine LoadSpeechModule() {
    LoadedEngine loaded;
    for (const fs::path& file : SpeechModuleCandidates()) {
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) continue;
        void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* why = ::dlerror();
            loaded.error = why != nullptr ? why : file.string();
            return loaded;
        }
        const auto entry = reinterpret_cast<ParloSpeechEntry>(::dlsym(handle, kSpeechModuleEntry));
        loaded.engine = entry != nullptr ? entry() : nullptr;
        if (loaded.engine == nullptr) {
            loaded.error = file.string() + ": not a speech module of this version of Parlo";
            ::dlclose(handle);
        }
        return loaded;
    }
    loaded.error = std::string("the speech module ") + kSpeechModuleFile + " is not installed";
    return loaded;
}

const LoadedEngine& SpeechEngine() {
    static const LoadedEngine loaded = LoadSpeechModule();
    return loaded;
}

// What one text becomes: its samples, up to a limit past which synthesis
// stops, so a text far too long for a prompt costs neither time nor memory.
struct SpokenText {
    std::vector<short> samples;
    std::size_t limit = 0;
    bool cut = false;  // the text was longer than the limit
};

int CollectSamples(void* context, const short* samples, int count) {
    auto* spoken = static_cast<SpokenText*>(context);
    spoken->samples.insert(spoken->samples.end(), samples, samples + count);
    if (spoken->samples.size() <= spoken->limit) return 0;
    spoken->cut = true;
    return 1;  // stops the synthesis
}

// The engine's sample rate, or 0 when it cannot start. Started once.
int StartEngine(const ParloSpeechEngine& engine) {
    static const int rate = engine.start();
    return rate;
}

std::optional<SpokenText> Speak(const ParloSpeechEngine& engine, const std::string& text,
                                int rate) {
    SpokenText spoken;
    // A prompt's length at the engine's rate, and a little for the resampler.
    spoken.limit = kMaxPromptSamples * static_cast<std::size_t>(rate) / kPromptSampleRate + 1024;
    if (engine.speak(text.c_str(), CollectSamples, &spoken) != 0) return std::nullopt;
    return spoken;
}

// Blanks and punctuation take (next to) no time to speak; everything else
// counts as one letter.
bool IsSpokenLetter(char32_t c) {
    if (c < 0x80) return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
    const bool punctuation = (c >= 0x2000 && c <= 0x206F) || (c >= 0x3000 && c <= 0x303F) ||
                             (c >= 0xFF00 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) ||
                             (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65) ||
                             c == 0x00A0;
    return !punctuation;
}

}  // namespace

VoiceChoice VoiceForLanguage(int languageId) {
    if (const Voice* v = FindVoice(languageId)) return {v->name, false};
    return {kFallbackVoice, true};
}

std::string UnspeakableCharacters(std::string_view line, int languageId) {
    const Voice* voice = FindVoice(languageId);
    const std::span<const Script> scripts = voice != nullptr ? voice->scripts : std::span(kLatin);
    std::u32string bad;
    const std::u16string units = Utf8ToUtf16(line);
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        }
        if (!Speakable(c, scripts) && bad.find(c) == std::u32string::npos) bad.push_back(c);
    }
    std::u16string out;
    for (char32_t c : bad) {
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return Utf16ToUtf8(out);
}

std::size_t SpokenLetters(std::string_view line) {
    std::size_t letters = 0;
    const std::u16string units = Utf8ToUtf16(line);
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        }
        if (IsSpokenLetter(c)) ++letters;
    }
    return letters;
}

std::size_t MaxSpokenLetters() {
    return static_cast<std::size_t>(static_cast<double>(kMaxPromptSamples) / kPromptSampleRate *
                                    kMaxSpokenLettersPerSecond);
}

Outcome<PromptTexts> ParsePromptTexts(std::string_view text, int languageId,
                                      const std::string& source, TextOrigin origin) {
    const std::vector<std::string> lines = SplitLines(std::string(text));
    if (lines.size() != kPromptCount) {
        const int problem =
            origin == TextOrigin::kFile ? kTextSayLineCount : kTextSayTypedLineCount;
        Problem count = Problem::Text(problem, source);
        count.notes.push_back({kTextLineCountFound, std::to_string(lines.size())});
        return count;
    }
    PromptTexts texts;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string where = source + ":" + std::to_string(i + 1);
        if (Blank(lines[i])) return Problem::Text(kTextSayEmptyLine, where);
        if (SpokenLetters(lines[i]) > MaxSpokenLetters())
            return Problem::Text(kTextSayLineTooLong, where);
        const std::string bad = UnspeakableCharacters(lines[i], languageId);
        if (!bad.empty()) return Problem::Text(kTextSayWrongScript, where, bad);
        texts[i] = lines[i];
    }
    return texts;
}

Outcome<PromptTexts> ReadPromptTexts(const fs::path& file, int languageId) {
    const std::string path = file.string();
    // A text for 16 prompts is small; anything near this size is not one.
    constexpr std::uintmax_t kMaxTextFile = 1 << 20;
    auto bytes = ReadWholeFile(file, kMaxTextFile);
    if (!bytes) return Problem::Text(kTextReadFailed, path, bytes.problem().detail);
    return ParsePromptTexts(
        DecodeTextFile({reinterpret_cast<const char*>(bytes->data()), bytes->size()}), languageId,
        path, TextOrigin::kFile);
}

// Everything is spoken into memory and prepared there: no temporary file is
// ever made, so nothing is left behind however the run ends.
Outcome<SayReport> SayPrompts(const PromptTexts& texts, int languageId, const fs::path& outFolder,
                              const SayOptions& options) {
    SayReport report;
    report.voice = VoiceForLanguage(languageId);
    const std::string source = options.source.empty() ? std::string("line") : options.source;
    PrepareOptions prepare;
    prepare.normalize = true;
    std::vector<PreparedFile> files;
    std::vector<std::vector<std::int16_t>> prompts;
    {
        std::lock_guard lock(EngineMutex());
        const LoadedEngine& loaded = SpeechEngine();
        if (loaded.engine == nullptr) return Problem::Text(kTextSpeechFailed, {}, loaded.error);
        const ParloSpeechEngine& engine = *loaded.engine;
        const int rate = StartEngine(engine);
        if (rate == 0) return Problem::Text(kTextSpeechFailed, {}, "eSpeak NG did not start");
        if (engine.setVoice(report.voice.voice.c_str()) != 0) {
            report.voice = {kFallbackVoice, true};
            if (engine.setVoice(kFallbackVoice) != 0)
                return Problem::Text(kTextSpeechFailed, {}, "no voice could be loaded");
        }
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const std::string where = source + ":" + std::to_string(i + 1);
            const std::optional<SpokenText> spoken = Speak(engine, texts[i], rate);
            if (!spoken) return Problem::Text(kTextSpeechFailed, {}, where);
            if (spoken->cut) return Problem::Text(kTextSayLineTooLong, where);
            DecodedPrompt prompt = SamplesToPrompt(spoken->samples, rate, prepare, where);
            if (prompt.problem && prompt.problem->textNumber == kTextPromptTooLong)
                return Problem::Text(kTextSayLineTooLong, where);
            if (prompt.problem) return *prompt.problem;
            files.push_back({{},
                             outFolder / PromptFileName(static_cast<int>(i + 1)),
                             prompt.samples.size(),
                             std::nullopt});
            prompts.push_back(std::move(prompt.samples));
        }
    }
    report.prepared = WritePreparedPrompts(std::move(files), prompts, outFolder, options.replace);
    return report;
}

}  // namespace parlo
