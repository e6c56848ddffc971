// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/xstring_file.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <system_error>
#include <tuple>
#include <vector>

#include "base/text_encoding.h"
#include "i18n/ini_file.h"
#include "i18n/text_numbers.h"

namespace parlo {
namespace {

constexpr const char* kSection = "Setting";

bool IsLanguageFileName(const std::filesystem::path& p) {
    return EqualsIgnoreCase(p.extension().string(), ".lng");
}

bool HoldsLanguageFile(const std::filesystem::path& dir) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (IsLanguageFileName(it->path()) && !it->is_directory(ec)) return true;
    }
    return false;
}

// Entry `index` of a comma-separated list, taken exactly as it stands.
bool ListEntry(const std::string& list, int index, std::string& entry) {
    if (index < 0) return false;
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) return false;
        start = comma + 1;
    }
    size_t comma = list.find(',', start);
    entry = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    return true;
}

// Where `name` stands in the comma-separated list; -1 when it does not.
int ListIndexOf(const std::string& list, const std::string& name) {
    std::string entry;
    for (int i = 0; ListEntry(list, i, entry); ++i) {
        if (entry == name) return i;
    }
    return -1;
}

}  // namespace

std::string TextKey(const char* family, int number) {
    char key[32];
    std::snprintf(key, sizeof key, "%s%05d", family, number);
    return key;
}

std::filesystem::path ExecutableDir() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path(ec) : exe.parent_path();
}

void CXStringFile::InitLanguagePaths() {
    std::filesystem::path dir = ExecutableDir();
    if (!HoldsLanguageFile(dir)) dir = PARLO_DATA_DIR;
    InitLanguagePaths(dir);
}

void CXStringFile::InitLanguagePaths(const std::filesystem::path& programDir) {
    // Numbers formatted with decimals use the user's decimal separator.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_CTYPE, "C.UTF-8");
    m_programDir = programDir;
    m_settingsPath = programDir / "Settings.ini";
}

int CXStringFile::ReadLanguageIndex() const {
    return GetProfileInt(m_settingsPath, kSection, "Language", 0);
}

void CXStringFile::SelectLanguageFile(int languageIndex) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(m_programDir, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::filesystem::path& file = it->path();
        std::error_code typeError;
        if (!IsLanguageFileName(file) || it->is_directory(typeError)) continue;
        IniDocument doc = IniDocument::Load(file);
        const std::string name = CutToUtf16Units(doc.Find(kSection, "Language").value_or("English"),
                                                 kNameBufferSize - 1);
        if (name.empty()) continue;
        const std::string list =
            CutToUtf16Units(doc.Find(kSection, "LanguageList").value_or(""), kNameBufferSize - 1);
        std::string entry;
        if (list.empty() || !ListEntry(list, languageIndex, entry)) continue;
        if (entry == name) {
            m_langFilePath = file;
            m_langName = name;
            m_langTexts = std::make_shared<IniDocument>(std::move(doc));
            m_langFileError.clear();
            return;
        }
    }
    m_langName = "English";
    m_langFilePath = m_programDir / "VRL_S.lng";
    LoadLanguageFile();
}

std::vector<LanguageFileInfo> CXStringFile::ListLanguageFiles() const {
    std::vector<LanguageFileInfo> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(m_programDir, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code typeError;
        if (!IsLanguageFileName(it->path()) || it->is_directory(typeError)) continue;
        const IniDocument doc = IniDocument::Load(it->path());
        LanguageFileInfo file;
        file.path = it->path();
        file.name = CutToUtf16Units(doc.Find(kSection, "Language").value_or("English"),
                                    kNameBufferSize - 1);
        const std::string list =
            CutToUtf16Units(doc.Find(kSection, "LanguageList").value_or(""), kNameBufferSize - 1);
        file.index = file.name.empty() ? -1 : ListIndexOf(list, file.name);
        if (file.index < 0) continue;
        const auto text = [&](int number) {
            return doc.Find(kSection, TextKey("S01", number)).value_or("");
        };
        file.languageNames = text(kTextLanguageNames);
        file.foundText = text(kTextFileFound);
        file.missingText = text(kTextFileMissing);
        file.ownName = text(kTextOwnLanguageName);
        if (file.ownName.empty()) file.ownName = file.name;
        files.push_back(std::move(file));
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        return std::tie(a.index, a.path) < std::tie(b.index, b.path);
    });
    return files;
}

void CXStringFile::UseLanguageFile(const std::filesystem::path& file) {
    m_langFilePath = file;
    LoadLanguageFile();
    m_langName = CutToUtf16Units(m_langTexts->Find(kSection, "Language").value_or("English"),
                                 kNameBufferSize - 1);
}

void CXStringFile::LoadLanguageFile() {
    m_langFileError.clear();
    m_langTexts =
        std::make_shared<IniDocument>(IniDocument::Load(m_langFilePath, &m_langFileError));
}

std::string CXStringFile::GetLangString(int number, bool captionFamily) const {
    const auto value = m_langTexts->Find(kSection, TextKey(captionFamily ? "S02" : "S01", number));
    return value ? CutToUtf16Units(*value, kTextBufferSize - 1) : std::string();
}

bool CXStringFile::FindCaptionString(int number, std::string& text) const {
    text = GetLangString(number, true);
    return !text.empty();
}

int CXStringFile::GetDisableFlag(int number) const {
    const std::string value =
        CutToUtf16Units(m_langTexts->Find(m_disableSection, TextKey("S00", number)).value_or(""),
                        kTextBufferSize - 1);
    if (value.empty()) return 0;
    return ParseLeadingInt(value).value_or(0);
}

CXStringFile& TheStringFile() {
    static CXStringFile file = [] {
        CXStringFile f;
        f.InitLanguagePaths();
        return f;
    }();
    return file;
}

void InitLanguagePaths() {
    TheStringFile().InitLanguagePaths();
}
void SelectLanguageFile(int languageIndex) {
    TheStringFile().SelectLanguageFile(languageIndex);
}
std::string GetLangString(int number, bool captionFamily) {
    return TheStringFile().GetLangString(number, captionFamily);
}
bool FindCaptionString(int number, std::string& text) {
    return TheStringFile().FindCaptionString(number, text);
}
int GetDisableFlag(int number) {
    return TheStringFile().GetDisableFlag(number);
}

}  // namespace parlo
