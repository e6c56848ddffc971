// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the language-file reader: the bytes are read as a language file (and
// as Settings.ini), and every lookup the program makes must answer valid
// UTF-8 within the buffer limits, the first of each key winning.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "base/text_encoding.h"
#include "i18n/ini_file.h"
#include "i18n/text_numbers.h"
#include "i18n/xstring_file.h"

namespace {

namespace fs = std::filesystem;
using parlo::SanitizeUtf8;

// One scratch folder for the whole run, holding the file under test.
const fs::path& Scratch() {
    static const fs::path dir = [] {
        // Memory-backed where there is such a folder: the fuzzer writes a lot.
        std::error_code ec;
        const fs::path base =
            fs::is_directory("/dev/shm", ec) ? "/dev/shm" : fs::temp_directory_path();
        std::string templ = (base / "parlo-lang-fuzz-XXXXXX").string();
        if (::mkdtemp(templ.data()) == nullptr) std::abort();
        return fs::path(templ);
    }();
    return dir;
}

void Check(bool holds) {
    if (!holds) std::abort();
}

void CheckText(const std::string& text, std::size_t maxUnits) {
    Check(SanitizeUtf8(text) == text);
    Check(parlo::Utf16Length(text) <= maxUnits);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const parlo::IniDocument doc = parlo::IniDocument::FromBytes(bytes);
    for (const char* key : {"Language", "LanguageList", "S0108411", "s0208436"}) {
        if (auto value = doc.Find("setting", key)) Check(SanitizeUtf8(*value) == *value);
    }

    for (const char* name : {"VRL_S.lng", "Settings.ini"}) {
        std::ofstream out(Scratch() / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    parlo::CXStringFile strings;
    strings.InitLanguagePaths(Scratch());
    strings.SelectLanguageFile(strings.ReadLanguageIndex());
    CheckText(strings.LanguageName(), parlo::kNameBufferSize - 1);
    for (int number : parlo::kLanguageTextNumbers) {
        const std::string text = strings.GetLangString(number, false);
        CheckText(text, parlo::kTextBufferSize - 1);
        // The file's lookups answer what the text read from memory answers.
        const auto value = doc.Find("Setting", parlo::TextKey("S01", number));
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
