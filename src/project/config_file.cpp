// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/config_file.h"

#include "base/byte_order.h"
#include "base/file_io.h"
#include "base/text_encoding.h"
#include "i18n/text_numbers.h"
#include "project/prompt_header.h"

namespace parlo {
namespace {

// Turns a project into the bytes of a project file and back, and wraps both directions in disk
// access. Writing starts from a zeroed header, appends the texts and fills in the data size last;
// reading checks that size first and then walks the texts in the same order with one TextReader,
// whose position is the state the record reads share. When loading, relative prompt paths are
// joined to the file's folder before the prompts are checked on disk. Failures travel as Problem
// values.
void PutVersionField(std::vector<std::uint8_t>& b, std::size_t at, const std::string& text) {
    // The cut keeps the write inside its 32-byte field: with 16 units the last one lands at `at` +
    // 30. A shorter text ends at the zeros the header was filled with; a full one has no
    // terminator.
    const std::u16string units = Utf8ToUtf16(CutToUtf16Units(text, config_file::kVersionUnits));
    for (std::size_t k = 0; k < units.size(); ++k) PutU16LE(b, at + 2 * k, units[k]);
}

void AppendText(std::vector<std::uint8_t>& b, const std::string& text) {
    for (char16_t unit : Utf8ToUtf16(text)) {
        b.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        b.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    // An empty text still takes these two bytes, so a record keeps its 49 texts and the reader can
    // go by position alone.
    b.push_back(0);
    b.push_back(0);
}

// Reads zero-terminated texts one after the other from the record bytes.
class TextReader {
public:
    explicit TextReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    // The next text; nothing when its terminator is not within the bytes.
    std::optional<std::string> Next() {
        std::u16string units;
        for (;;) {
            auto unit = GetU16LE(m_bytes, m_at);
            // m_at stays where it is on failure, so a further call fails as well; ReadRecord
            // relies on this when it reads three texts before testing them.
            if (!unit) return std::nullopt;
            m_at += 2;
            if (*unit == 0) return Utf16ToUtf8(units);
            units.push_back(static_cast<char16_t>(*unit));
        }
    }

private:
    // A view, not a copy: the bytes must outlive the reader.
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

// Needs a complete header, because the reads are dereferenced untested; ReadConfigFile checks the
// length first. The text ends at the first zero unit or after 16 units.
std::string GetVersionField(std::span<const std::uint8_t> b, std::size_t at) {
    std::u16string units;
    for (std::size_t k = 0; k < config_file::kVersionUnits; ++k) {
        const std::uint16_t unit = *GetU16LE(b, at + 2 * k);
        if (unit == 0) break;
        units.push_back(static_cast<char16_t>(unit));
    }
    return Utf16ToUtf8(units);
}

// One language record into `slot`; false when a text runs off the end.
bool ReadRecord(TextReader& reader, LanguageSlot& slot) {
    auto name = reader.Next();
    if (!name) return false;
    slot.strName = *name;
    for (int p = 0; p < kPromptCount; ++p) {
        auto path = reader.Next();
        auto size = reader.Next();
        auto state = reader.Next();
        // The slot may be partly filled by now, so callers must drop it when this returns false.
        if (!path || !size || !state) return false;
        slot.arrWavPath[p] = *path;
        slot.arrSizeText[p] = *size;
        slot.arrStateText[p] = *state;
    }
    return true;
}

std::optional<Problem> CheckPromptFile(const std::string& path) {
    std::error_code ec;
    // An error while asking counts as missing too, since this overload of exists() then returns
    // false.
    if (!std::filesystem::exists(path, ec)) return Problem::Text(kTextPromptMissing, path);
    auto in = InputFile::Open(path);
    if (!in) return Problem::Text(kTextReadFailed, path, in.problem().detail);
    // The same check as assigning a file: anything else would go into a
    // package as noise or at the wrong speed.
    auto fields = ReadPromptHeaderFields(*in);
    if (!fields || !PassesAssignmentCheck(*fields)) return PromptFormatProblem(path, fields);
    return std::nullopt;
}

}  // namespace

std::vector<std::uint8_t> WriteConfigFile(const ConfigFile& file) {
    std::vector<std::uint8_t> b(config_file::kHeaderSize, 0);
    PutVersionField(b, config_file::kDataVersionAt, file.dataVersion);
    PutVersionField(b, config_file::kPackVersionAt, file.packVersion);
    const int count = std::min(file.project.m_nLangCount, kMaxLanguages);
    PutU16LE(b, config_file::kCountAt, static_cast<std::uint16_t>(count));
    for (int i = 0; i < count; ++i) {
        const LanguageSlot& slot = file.project.m_langSlots[i];
        AppendText(b, slot.strName);
        for (int p = 0; p < kPromptCount; ++p) {
            AppendText(b, slot.arrWavPath[p]);
            AppendText(b, slot.arrSizeText[p]);
            AppendText(b, slot.arrStateText[p]);
        }
    }
    // The size is known once the records are appended. One language named "en" without prompts
    // takes 6 bytes for the name and 48 * 2 for the empty texts, so D is 102 and the file 172
    // bytes long.
    PutU32LE(b, config_file::kDataSizeAt,
             static_cast<std::uint32_t>(b.size() - config_file::kHeaderSize));
    return b;
}

bool LooksLikeConfigFile(std::span<const std::uint8_t> head, std::uint64_t size) {
    const std::optional<std::uint32_t> dataSize = GetU32LE(head, config_file::kDataSizeAt);
    // The size test comes first because the unsigned subtraction would wrap for a file shorter
    // than the header. The match is exact, whereas ReadConfigFile accepts bytes after the data.
    return size >= config_file::kHeaderSize && dataSize &&
           *dataSize == size - config_file::kHeaderSize;
}

Outcome<ConfigFile> ReadConfigFile(std::span<const std::uint8_t> bytes, bool* languagesCut) {
    if (bytes.size() < config_file::kHeaderSize)
        return Problem::Text(kTextBadImage, {}, "too short");
    const std::uint32_t dataSize = *GetU32LE(bytes, config_file::kDataSizeAt);
    if (dataSize > bytes.size() - config_file::kHeaderSize) {
        return Problem::Text(kTextBadImage, {}, "data size beyond the end of the file");
    }
    ConfigFile file;
    file.dataVersion = GetVersionField(bytes, config_file::kDataVersionAt);
    file.packVersion = GetVersionField(bytes, config_file::kPackVersionAt);
    const int count = *GetU16LE(bytes, config_file::kCountAt);
    // The reader sees just the D data bytes, so a text cannot run on into whatever follows them.
    TextReader reader(bytes.subspan(config_file::kHeaderSize, dataSize));
    for (int i = 0; i < count && !file.project.IsFull(); ++i) {
        LanguageSlot record;
        if (!ReadRecord(reader, record)) {
            return Problem::Text(kTextBadImage, {},
                                 "language record " + std::to_string(i + 1) + " is cut off");
        }
        // The record is read in full before it is skipped; otherwise the reader would stand in the
        // middle of it and the next name would be wrong. A nameless record is skipped as well.
        if (record.strName.empty() || file.project.FindLanguageSlot(record.strName) >= 0) continue;
        const int slot = file.project.AppendLanguage(record.strName);
        file.project.m_langSlots[slot] = std::move(record);
        // Twelve different languages fill the project at i = 9, and 10 < 12 sets the flag; with
        // exactly ten, 10 < 10 leaves it false. With a count of 0 the flag is not written, so the
        // caller must initialise it.
        if (languagesCut != nullptr) *languagesCut = file.project.IsFull() && i + 1 < count;
    }
    return file;
}

std::vector<Problem> CheckImportedPrompts(VoiceProject& project) {
    std::vector<Problem> problems;
    for (int i = 0; i < project.m_nLangCount; ++i) {
        LanguageSlot& slot = project.m_langSlots[i];
        for (int p = 0; p < kPromptCount; ++p) {
            std::optional<Problem> problem;
            if (!slot.arrWavPath[p].empty()) problem = CheckPromptFile(slot.arrWavPath[p]);
            if (problem) problems.push_back(std::move(*problem));
            // Moving the Problem out leaves the optional engaged, so this test still sees the
            // failure. A prompt without a path also loses any size or state text the file stored
            // for it.
            if (problem || slot.arrWavPath[p].empty()) {
                slot.arrWavPath[p].clear();
                slot.arrSizeText[p].clear();
                slot.arrStateText[p].clear();
            }
        }
    }
    return problems;
}

Outcome<LoadedConfigFile> LoadConfigFile(const std::filesystem::path& file) {
    auto bytes = ReadWholeFile(file, config_file::kMaxFileSize);
    if (!bytes) {
        // The text names no file, so the path goes with the reason.
        Problem problem =
            Problem::Text(kTextDataNotRead, {}, file.string() + ": " + bytes.problem().detail);
        problem.errorIcon = false;
        return problem;
    }
    bool languagesCut = false;
    auto contents = ReadConfigFile(*bytes, &languagesCut);
    if (!contents) {
        Problem problem = contents.problem();
        // ReadConfigFile knows just the bytes, so the path is filled in here.
        problem.subject = file.string();
        return problem;
    }
    // Must come before CheckImportedPrompts, which would otherwise look for relative paths from
    // the current directory. With the project file in /a, "w/1.wav" becomes "/a/w/1.wav"; empty
    // paths stay empty, meaning no prompt.
    const std::filesystem::path folder = file.parent_path();
    for (int i = 0; i < contents->project.m_nLangCount; ++i) {
        for (std::string& path : contents->project.m_langSlots[i].arrWavPath) {
            if (!path.empty() && std::filesystem::path(path).is_relative())
                path = (folder / path).string();
        }
    }
    LoadedConfigFile loaded{std::move(*contents), {}};
    if (languagesCut) {
        Problem cut = Problem::Text(kTextLanguagesCut, file.string());
        cut.errorIcon = false;
        loaded.promptProblems.push_back(std::move(cut));
    }
    // Runs on the project already moved into the result, because the check clears rejected prompts
    // in place.
    for (Problem& problem : CheckImportedPrompts(loaded.contents.project))
        loaded.promptProblems.push_back(std::move(problem));
    return loaded;
}

std::optional<Problem> SaveConfigFile(const std::filesystem::path& file,
                                      const ConfigFile& contents) {
    // An empty optional means success here; a failure is reworded to name the file and keeps the
    // detail.
    const std::optional<Problem> failed = WriteFileAtomically(file, WriteConfigFile(contents));
    if (!failed) return std::nullopt;
    return Problem::Text(kTextWriteFailed, file.string(), failed->detail);
}

}  // namespace parlo
