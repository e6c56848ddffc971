// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/speech.h"

#include <espeak-ng/speak_lib.h>
#include <sndfile.h>
#include <stdlib.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "base/file_io.h"
#include "base/text_encoding.h"
#include "i18n/text_numbers.h"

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

int CollectSamples(short* wav, int count, espeak_EVENT* events) {
    auto* samples = static_cast<std::vector<short>*>(events->user_data);
    if (wav != nullptr && count > 0) samples->insert(samples->end(), wav, wav + count);
    return 0;
}

// The engine's sample rate, or 0 when it cannot start. Started once.
int StartEngine() {
    static const int rate = [] {
        const int r = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
        if (r > 0) espeak_SetSynthCallback(CollectSamples);
        return r > 0 ? r : 0;
    }();
    return rate;
}

std::optional<std::vector<short>> Speak(const std::string& text) {
    std::vector<short> samples;
    const espeak_ERROR e = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
                                        espeakCHARS_UTF8, nullptr, &samples);
    if (e != EE_OK || espeak_Synchronize() != EE_OK) return std::nullopt;
    return samples;
}

bool WriteSpokenFile(const fs::path& file, const std::vector<short>& samples, int rate) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    if (out == nullptr) return false;
    const auto written =
        sf_write_short(out, samples.data(), static_cast<sf_count_t>(samples.size()));
    return sf_close(out) == 0 && written == static_cast<sf_count_t>(samples.size());
}

// A private folder for the spoken texts, removed with the object.
class ScratchFolder {
public:
    ScratchFolder() {
        std::error_code ec;
        std::string pattern = (fs::temp_directory_path(ec) / "parlo-say-XXXXXX").string();
        if (!ec && ::mkdtemp(pattern.data()) != nullptr) m_path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!m_path.empty()) fs::remove_all(m_path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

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

Outcome<PromptTexts> ParsePromptTexts(std::string_view text, int languageId,
                                      const std::string& source) {
    const std::vector<std::string> lines = SplitLines(std::string(text));
    if (lines.size() != kPromptCount)
        return Problem::Text(kTextSayLineCount, source, std::to_string(lines.size()) + " lines");
    PromptTexts texts;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string where = source + ":" + std::to_string(i + 1);
        if (Blank(lines[i])) return Problem::Text(kTextSayEmptyLine, where);
        const std::string bad = UnspeakableCharacters(lines[i], languageId);
        if (!bad.empty()) return Problem::Text(kTextSayWrongScript, where, bad);
        texts[i] = lines[i];
    }
    return texts;
}

Outcome<PromptTexts> ReadPromptTexts(const fs::path& file, int languageId) {
    const std::string path = file.string();
    std::string error;
    // A text for 16 prompts is small; anything near this size is not one.
    constexpr std::uintmax_t kMaxTextFile = 1 << 20;
    auto bytes = ReadWholeFile(file, kMaxTextFile, &error);
    if (!bytes) return Problem::Text(kTextReadFailed, path, error);
    return ParsePromptTexts(
        DecodeTextFile({reinterpret_cast<const char*>(bytes->data()), bytes->size()}), languageId,
        path);
}

Outcome<SayReport> SayPrompts(const PromptTexts& texts, int languageId, const fs::path& outFolder) {
    SayReport report;
    report.voice = VoiceForLanguage(languageId);
    ScratchFolder scratch;
    if (scratch.Path().empty()) return Problem::Text(kTextSpeechFailed, {}, "no temporary folder");
    std::vector<fs::path> spoken;
    {
        std::lock_guard lock(EngineMutex());
        const int rate = StartEngine();
        if (rate == 0) return Problem::Text(kTextSpeechFailed, {}, "eSpeak NG did not start");
        if (espeak_SetVoiceByName(report.voice.voice.c_str()) != EE_OK) {
            report.voice = {kFallbackVoice, true};
            if (espeak_SetVoiceByName(kFallbackVoice) != EE_OK)
                return Problem::Text(kTextSpeechFailed, {}, "no voice could be loaded");
        }
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const auto samples = Speak(texts[i]);
            const fs::path file = scratch.Path() / (std::to_string(i + 1) + ".wav");
            if (!samples || !WriteSpokenFile(file, *samples, rate))
                return Problem::Text(kTextSpeechFailed, {}, "line " + std::to_string(i + 1));
            spoken.push_back(file);
        }
    }
    PrepareOptions options;
    options.normalize = true;
    report.prepared = PrepareAudioFiles(spoken, outFolder, options);
    return report;
}

}  // namespace parlo
