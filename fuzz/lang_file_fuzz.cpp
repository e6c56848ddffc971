// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the language-file reader: the bytes are read as a language file (and
// as Settings.ini), and every lookup the program makes must answer valid
// UTF-8 within the buffer limits, the first of each key winning. The files
// are held in memory, so an input costs no file system calls.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_encoding.h"
#include "i18n/ini_file.h"
#include "i18n/text_numbers.h"
#include "i18n/xstring_file.h"

namespace {

using parlo::SanitizeUtf8;

constexpr const char* kProgramDir = "/parlo";

void Check(bool holds) {
    if (!holds) std::abort();
}

void CheckText(const std::string& text, std::size_t maxUnits) {
    Check(SanitizeUtf8(text) == text);
    Check(parlo::Utf16Length(text) <= maxUnits);
}

// The files every input replaces, and a string file set up once to read
// them (setting its paths also sets the locale). Each input gets a copy, so
// nothing of one input is kept for the next.
struct Setup {
    std::shared_ptr<parlo::InMemoryLanguageFiles> files =
        std::make_shared<parlo::InMemoryLanguageFiles>();
    parlo::CXStringFile strings;
    std::vector<std::string> keys;  // of the language texts, in their order
    Setup() {
        strings.InitLanguagePaths(kProgramDir);
        strings.UseFileSource(files);
        for (int number : parlo::kLanguageTextNumbers)
            keys.push_back(parlo::TextKey("S01", number));
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const parlo::IniDocument doc = parlo::IniDocument::FromBytes(bytes);
    for (const char* key : {"Language", "LanguageList", "S0108411", "s0208436"}) {
        if (auto value = doc.Find("setting", key)) Check(SanitizeUtf8(*value) == *value);
    }

    for (const char* name : {"VRL_S.lng", "Settings.ini"})
        setup.files->Set(std::string(kProgramDir) + "/" + name, std::string(bytes));
    parlo::CXStringFile strings = setup.strings;
    strings.SelectLanguageFile(strings.ReadLanguageIndex());
    CheckText(strings.LanguageName(), parlo::kNameBufferSize - 1);
    for (std::size_t i = 0; i < parlo::kLanguageTextNumbers.size(); ++i) {
        const std::string text = strings.GetLangString(parlo::kLanguageTextNumbers[i], false);
        CheckText(text, parlo::kTextBufferSize - 1);
        // The file's lookups answer what the text read from memory answers.
        const auto value = doc.Find("Setting", setup.keys[i]);
        if (size <= parlo::kMaxIniFileSize)
            Check(text == parlo::CutToUtf16Units(value.value_or(""), parlo::kTextBufferSize - 1));
    }
    for (int number : parlo::kCaptionTextNumbers) {
        std::string caption;
        Check(strings.FindCaptionString(number, caption) == !caption.empty());
        (void)strings.GetDisableFlag(number);
    }
    return 0;
}
