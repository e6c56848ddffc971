// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/xstring_file.h"

#include <algorithm>
#include <array>
#include <clocale>
#include <system_error>
#include <tuple>
#include <vector>

#include "base/text_encoding.h"
#include "base/user_dirs.h"
#include "i18n/ini_file.h"
#include "i18n/text_numbers.h"

namespace parlo {
namespace {

// The extension is compared without regard to case, so "German.LNG" counts. A file named just
// ".lng" does not, because std::filesystem sees a leading dot as part of the name and gives an
// empty extension.
bool IsLanguageFileName(const std::filesystem::path& p) {
    return EqualsIgnoreCase(p.extension().string(), ".lng");
}

// Stops at the first hit. A folder that is missing or cannot be opened leaves `ec` set, so the
// loop never runs and the answer is false.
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
    // For "English,Deutsch" and index 1, the loop finds the comma at 7, so start is 8 and the
    // entry is "Deutsch"; index 2 finds no further comma and fails. An empty list still has an
    // entry 0, the empty string, so callers must rule out empty lists or names themselves.
    size_t comma = list.find(',', start);
    entry = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    return true;
}

// Where `name` stands in the comma-separated list; -1 when it does not.
int ListIndexOf(const std::string& list, const std::string& name) {
    std::string entry;
    // ListEntry ends the loop by failing past the last entry. Of duplicate entries the first
    // position is returned.
    for (int i = 0; ListEntry(list, i, entry); ++i) {
        if (entry == name) return i;
    }
    return -1;
}

const LanguageFileSource& DiskFiles() {
    static const LanguageFileSource files;
    return files;
}

}  // namespace

// An error in opening or walking the folder ends the list early and is not reported. The order is
// whatever the file system gives, so callers that need a fixed order must sort.
std::vector<std::filesystem::path> LanguageFileSource::LanguageFilesIn(
    const std::filesystem::path& folder) const {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        // A separate error code keeps a failed type check from ending the walk through `ec`. Such
        // an entry counts as no folder and is kept, leaving it to Read to report the trouble.
        std::error_code typeError;
        if (IsLanguageFileName(it->path()) && !it->is_directory(typeError))
            files.push_back(it->path());
    }
    return files;
}

Outcome<IniDocument> LanguageFileSource::Read(const std::filesystem::path& file) const {
    return IniDocument::Load(file);
}

void InMemoryLanguageFiles::Set(const std::filesystem::path& file, std::string bytes) {
    m_files[file] = std::move(bytes);
}

std::vector<std::filesystem::path> InMemoryLanguageFiles::LanguageFilesIn(
    const std::filesystem::path& folder) const {
    std::vector<std::filesystem::path> files;
    // Folders are compared as written, not resolved: "lang/" does not equal the parent path
    // "lang". The map yields the files sorted by path.
    for (const auto& [path, bytes] : m_files)
        if (path.parent_path() == folder && IsLanguageFileName(path)) files.push_back(path);
    return files;
}

Outcome<IniDocument> InMemoryLanguageFiles::Read(const std::filesystem::path& file) const {
    const auto found = m_files.find(file);
    if (found == m_files.end()) return Problem::Reason("no such file");
    if (found->second.size() > kMaxIniFileSize) return Problem::Reason("too large");
    return IniDocument::FromBytes(found->second);
}

// Built by hand rather than with snprintf: the window looks texts up by the
// hundred each time it is relabelled.
std::string TextKey(const char* family, int number) {
    // The digits, last first; an int has at most ten.
    std::array<char, 10> digits{};
    std::size_t count = 0;
    // Negating in unsigned arithmetic also works for the lowest int, whose magnitude, 2147483648,
    // does not fit an int.
    std::uint32_t value =
        number < 0 ? 0U - static_cast<std::uint32_t>(number) : static_cast<std::uint32_t>(number);
    // The body runs at least once so that 0 still yields a digit.
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    // "%05d": at least five characters, a sign included.
    const std::size_t width = number < 0 ? 4 : 5;
    std::string key(family);
    if (number < 0) key += '-';
    // TextKey("S01", 8548) has four digits and width 5, giving "S0108548"; -7 has width 4 after
    // its sign, giving "S01-0007". Longer numbers are not cut.
    if (count < width) key.append(width - count, '0');
    while (count > 0) key += digits[--count];
    return key;
}

std::filesystem::path ExecutableDir() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // When the link cannot be read, the current directory stands in, or an empty path if that
    // fails too.
    return ec ? std::filesystem::current_path(ec) : exe.parent_path();
}

void CXStringFile::InitLanguagePaths() {
    std::filesystem::path dir = ExecutableDir();
    if (!HoldsLanguageFile(dir)) dir = PARLO_DATA_DIR;
    InitLanguagePaths(dir);
    // Must follow the call above, which clears m_userDir.
    m_userDir = UserDataDir();
}

std::vector<std::filesystem::path> CXStringFile::LanguageDirs() const {
    std::vector<std::filesystem::path> dirs;
    std::error_code ec;
    // One folder reached by two paths is searched once. If the comparison fails, for instance
    // because neither folder exists, equivalent() returns false and the user's folder stays in the
    // list.
    if (!m_userDir.empty() && !std::filesystem::equivalent(m_userDir, m_programDir, ec))
        dirs.push_back(m_userDir);
    dirs.push_back(m_programDir);
    return dirs;
}

void CXStringFile::InitLanguagePaths(const std::filesystem::path& programDir) {
    // Numbers formatted with decimals use the user's decimal separator.
    std::setlocale(LC_ALL, "");
    // Has to come after the LC_ALL call, which would otherwise overwrite it. Both calls change the
    // locale of the whole process.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    m_programDir = programDir;
    m_settingsPath = programDir / "Settings.ini";
    m_userDir.clear();
}

int CXStringFile::ReadLanguageIndex() const {
    // A missing file, a missing key and a value without a leading number all end up as index 0.
    const auto value =
        Files().Read(m_settingsPath).value_or(IniDocument()).Find(kSettingSection, "Language");
    return value ? ParseLeadingInt(*value).value_or(0) : 0;
}

void CXStringFile::SelectLanguageFile(int languageIndex) {
    // The first match wins, so a file in the user's folder takes precedence over an installed one
    // for the same index.
    for (const std::filesystem::path& dir : LanguageDirs()) {
        if (SelectLanguageFileIn(dir, languageIndex)) return;
    }
    // The name is set without looking into the file. If the file cannot be read, the name is still
    // "English", lookups give empty strings and LanguageFileError() holds the reason.
    m_langName = "English";
    m_langFilePath = m_programDir / "VRL_S.lng";
    LoadLanguageFile();
}

bool CXStringFile::SelectLanguageFileIn(const std::filesystem::path& dir, int languageIndex) {
    for (const std::filesystem::path& file : Files().LanguageFilesIn(dir)) {
        // An unreadable file becomes an empty document: its name defaults to "English", but its
        // list is empty, so it is skipped below.
        IniDocument doc = Files().Read(file).value_or(IniDocument());
        const std::string name = CutToUtf16Units(
            doc.Find(kSettingSection, "Language").value_or("English"), kNameBufferSize - 1);
        if (name.empty()) continue;
        const std::string list = CutToUtf16Units(
            doc.Find(kSettingSection, "LanguageList").value_or(""), kNameBufferSize - 1);
        std::string entry;
        if (list.empty() || !ListEntry(list, languageIndex, entry)) continue;
        // The index is looked up in each file's own list. With index 1 and the list
        // "English,Deutsch", the file named "Deutsch" is chosen and the one named "English" is
        // passed over.
        if (entry == name) {
            m_langFilePath = file;
            m_langName = name;
            m_langTexts = std::make_shared<IniDocument>(std::move(doc));
            m_langFileError.clear();
            return true;
        }
    }
    return false;
}

std::vector<LanguageFileInfo> CXStringFile::ListLanguageFiles() const {
    std::vector<LanguageFileInfo> files;
    for (const std::filesystem::path& dir : LanguageDirs()) {
        for (LanguageFileInfo& file : ListLanguageFilesIn(dir)) {
            // `files` also holds earlier entries from the same folder, so two files of one name
            // there are reduced to the first one met.
            const bool shadowed = std::any_of(files.begin(), files.end(), [&](const auto& known) {
                return known.name == file.name;
            });
            if (!shadowed) files.push_back(std::move(file));
        }
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        return std::tie(a.index, a.path) < std::tie(b.index, b.path);
    });
    return files;
}

std::vector<LanguageFileInfo> CXStringFile::ListLanguageFilesIn(
    const std::filesystem::path& dir) const {
    std::vector<LanguageFileInfo> files;
    for (const std::filesystem::path& path : Files().LanguageFilesIn(dir)) {
        const IniDocument doc = Files().Read(path).value_or(IniDocument());
        LanguageFileInfo file;
        file.path = path;
        file.name = CutToUtf16Units(doc.Find(kSettingSection, "Language").value_or("English"),
                                    kNameBufferSize - 1);
        file.index = ChoosingIndex(doc);
        if (file.index < 0) continue;
        // These texts come from the listed file itself, not from the language now in use.
        const auto text = [&](int number) {
            return doc.Find(kSettingSection, TextKey("S01", number)).value_or("");
        };
        file.languageNames = text(kTextLanguageNames);
        file.foundText = text(kTextFileFound);
        file.missingText = text(kTextFileMissing);
        file.ownName = text(kTextOwnLanguageName);
        if (file.ownName.empty()) file.ownName = file.name;
        files.push_back(std::move(file));
    }
    return files;
}

int CXStringFile::ChoosingIndex(const IniDocument& languageFile) {
    const std::string name = CutToUtf16Units(
        languageFile.Find(kSettingSection, "Language").value_or("English"), kNameBufferSize - 1);
    const std::string list = CutToUtf16Units(
        languageFile.Find(kSettingSection, "LanguageList").value_or(""), kNameBufferSize - 1);
    // An empty name is ruled out first, since ListIndexOf would find it at 0 in an empty list or
    // at 1 in "A,,B".
    return name.empty() ? -1 : ListIndexOf(list, name);
}

void CXStringFile::UseLanguageFile(const std::filesystem::path& file) {
    m_langFilePath = file;
    // Loading comes first because the name is read from the new texts. After a failed load they
    // are empty and the name becomes "English". The file's LanguageList is not consulted, so a
    // file no index can choose works here.
    LoadLanguageFile();
    m_langName = CutToUtf16Units(m_langTexts->Find(kSettingSection, "Language").value_or("English"),
                                 kNameBufferSize - 1);
}

const LanguageFileSource& CXStringFile::Files() const {
    return m_files ? *m_files : DiskFiles();
}

void CXStringFile::LoadLanguageFile() {
    Outcome<IniDocument> read = Files().Read(m_langFilePath);
    // The problem is copied out before `read` is moved from on the next line.
    m_langFileError = read ? std::string() : read.problem().detail;
    // A failed read stores an empty document rather than null, so lookups need no null check.
    // Replacing the pointer leaves copies of this object with the texts they already share.
    m_langTexts = std::make_shared<IniDocument>(std::move(read).value_or(IniDocument()));
}

std::string CXStringFile::GetLangString(int number, bool captionFamily) const {
    const auto value =
        m_langTexts->Find(kSettingSection, TextKey(captionFamily ? "S02" : "S01", number));
    // A missing text and an empty one look the same to the caller.
    return value ? CutToUtf16Units(*value, kTextBufferSize - 1) : std::string();
}

bool CXStringFile::FindCaptionString(int number, std::string& text) const {
    // `text` is overwritten even when nothing is found; it is then empty.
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
    // Built on first use, and only once even with several threads. This sets the paths but chooses
    // no language, so lookups return empty texts and flags of 0 until a file is selected.
    static CXStringFile file = [] {
        CXStringFile f;
        f.InitLanguagePaths();
        return f;
    }();
    return file;
}

void InitLanguagePaths() {
    // Runs the path setup again even if this call has just built the object, and replaces a folder
    // given to SetUserLanguageDir. Texts already loaded stay.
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
