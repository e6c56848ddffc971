// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The language file: which *.lng file the program speaks, and the lookups of
// its texts by number. Every user-visible text but a handful is read from it.
//
// Keys are "S01" (language text), "S02" (caption text) or "S00" (disable
// flag) followed by the number written with at least five digits. Texts and
// captions live in section "Setting"; disable flags in the section with the
// empty name. The chosen file is read once, when it is chosen, and its texts
// are looked up from an index; a changed file takes effect at the next start,
// and nothing is ever written to it. A language file that is not a regular
// file or is larger than kMaxIniFileSize counts as missing.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/ini_file.h"

namespace parlo {

// The section that language files and Settings.ini keep their values in.
inline constexpr std::string_view kSettingSection = "Setting";

inline constexpr size_t kNameBufferSize = 100;    // "Language", "LanguageList"
inline constexpr size_t kTextBufferSize = 25600;  // language and caption texts

// An installed language file, as the language menu lists it and as names of
// languages are resolved through it.
struct LanguageFileInfo {
    std::filesystem::path path;
    std::string name;           // its "Language" value
    int index = -1;             // where that name stands in its LanguageList: the index choosing it
    std::string ownName;        // language text 8548, its name in its own language; else `name`
    std::string languageNames;  // language text 8415: its display names of the known languages
    std::string foundText;      // language texts 8450 and 8451: a prompt's file found or not
    std::string missingText;
};

// Where a CXStringFile reads its files from: the file system, or files held
// in memory (for tests and fuzzing, which would otherwise put every input
// through a folder).
class LanguageFileSource {
public:
    virtual ~LanguageFileSource() = default;
    // The language files of `folder`: its *.lng entries that are no folders.
    virtual std::vector<std::filesystem::path> LanguageFilesIn(
        const std::filesystem::path& folder) const;
    // A file read as IniDocument::Load reads it.
    [[nodiscard]] virtual Outcome<IniDocument> Read(const std::filesystem::path& file) const;
};

// Files held in memory under their paths; a path not set is a missing file.
class InMemoryLanguageFiles : public LanguageFileSource {
public:
    void Set(const std::filesystem::path& file, std::string bytes);
    std::vector<std::filesystem::path> LanguageFilesIn(
        const std::filesystem::path& folder) const override;
    [[nodiscard]] Outcome<IniDocument> Read(const std::filesystem::path& file) const override;

private:
    std::map<std::filesystem::path, std::string> m_files;
};

class CXStringFile {
public:
    CXStringFile() = default;
    virtual ~CXStringFile() = default;

    // Sets the program directory and the settings path. The default is the
    // folder of the running executable, or the installed data folder when that
    // folder holds no language file; it also looks for language files in the
    // user's data folder (UserDataDir), so that a translator can try a file
    // without writing to the program's folder. Given a folder, it uses that
    // folder alone.
    void InitLanguagePaths();
    void InitLanguagePaths(const std::filesystem::path& programDir);

    // Reads every file through `files` instead of the file system.
    void UseFileSource(std::shared_ptr<const LanguageFileSource> files) {
        m_files = std::move(files);
    }

    // A folder of the user's own language files, looked in before the
    // program directory: a file there is chosen and listed in place of an
    // installed one of the same name. Empty for none.
    void SetUserLanguageDir(const std::filesystem::path& dir) { m_userDir = dir; }
    const std::filesystem::path& UserLanguageDir() const { return m_userDir; }

    // Reads the language index from Settings.ini (0 when missing).
    int ReadLanguageIndex() const;

    // Chooses the language file whose own name stands at the index in its
    // LanguageList; falls back to VRL_S.lng named "English".
    void SelectLanguageFile(int languageIndex);

    // Uses the given file as the language file, named by its own "Language"
    // key; for checking a file that is not (yet) in the program directory.
    void UseLanguageFile(const std::filesystem::path& file);

    // The index that chooses a language file: where the file's own name
    // ("Language", "English" when missing) stands in its LanguageList; -1
    // when it stands nowhere, so that no index can choose the file.
    static int ChoosingIndex(const IniDocument& languageFile);

    // Every language file that an index can choose, in the user's folder and
    // the program directory, ordered by that index (then by path). Of two
    // files of the same name, the user's is listed.
    std::vector<LanguageFileInfo> ListLanguageFiles() const;

    std::string GetLangString(int number, bool captionFamily) const;
    bool FindCaptionString(int number, std::string& text) const;
    int GetDisableFlag(int number) const;

    const std::filesystem::path& ProgramDir() const { return m_programDir; }
    const std::filesystem::path& SettingsPath() const { return m_settingsPath; }
    const std::filesystem::path& LanguageFilePath() const { return m_langFilePath; }
    const std::string& LanguageName() const { return m_langName; }
    // Why the language file gives no texts (it cannot be read, is not a
    // regular file, is too large); empty when it was read.
    const std::string& LanguageFileError() const { return m_langFileError; }

private:
    // Reads the chosen file once; lookups use what it held then.
    void LoadLanguageFile();
    const LanguageFileSource& Files() const;
    // The folders holding language files, the user's first.
    std::vector<std::filesystem::path> LanguageDirs() const;
    bool SelectLanguageFileIn(const std::filesystem::path& dir, int languageIndex);
    std::vector<LanguageFileInfo> ListLanguageFilesIn(const std::filesystem::path& dir) const;

    std::shared_ptr<const LanguageFileSource> m_files;
    std::filesystem::path m_programDir;
    std::filesystem::path m_userDir;
    std::filesystem::path m_settingsPath;
    std::filesystem::path m_langFilePath;
    std::string m_langName;
    std::string m_disableSection;  // stays empty: disable flags use the unnamed section
    std::shared_ptr<const IniDocument> m_langTexts = std::make_shared<IniDocument>();
    std::string m_langFileError;
};

// "S01" / "S02" / "S00" + "%05d".
std::string TextKey(const char* family, int number);

// The folder of the running executable.
std::filesystem::path ExecutableDir();

// The single text-file object of the process and the free functions that
// every part of the program uses on it.
CXStringFile& TheStringFile();
void InitLanguagePaths();
void SelectLanguageFile(int languageIndex);
std::string GetLangString(int number, bool captionFamily = false);
bool FindCaptionString(int number, std::string& text);
int GetDisableFlag(int number);

}  // namespace parlo
