// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/language_file_check.h"

#include <algorithm>
#include <map>

#include "i18n/ini_file.h"
#include "i18n/text_numbers.h"
#include "i18n/xstring_file.h"

namespace parlo {
namespace {

using Issue = LanguageFileIssue;

// Compares a language file with the keys and placeholders the program uses and collects the
// differences as issues. CheckLanguageFile reads the same bytes in two ways: as an IniDocument,
// which shows what a lookup would find, and as single lines, which still have their numbers and
// repeated keys. CheckMissingTexts has to run before CheckLines to keep missing texts at the front
// of the shared result. CheckLines reports at most one issue per line, so the order of its tests
// decides which one is seen.
template <std::size_t N>
bool Contains(const std::array<int, N>& numbers, int number) {
    return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

// Folds ASCII letters just as the index of IniDocument does, so keys that collide there also count
// as repeated here.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// "S01" + number as the program writes it; the family and the number, or
// nothing for any other key.
struct TextKeyParts {
    std::string family;
    int number = 0;
};
std::optional<TextKeyParts> ParseTextKey(std::string_view key) {
    // Four characters guarantee a digit after the family, and twelve leave at most nine digits, so
    // std::stoi cannot overflow a 32-bit int.
    if (key.size() < 4 || key.size() > 12 || (key[0] != 'S' && key[0] != 's')) return std::nullopt;
    if (!std::all_of(key.begin() + 1, key.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // "s0108457" gives the family "S01" and the number 8457; the family's letter is always written
    // in upper case.
    TextKeyParts parts{"S" + std::string(key.substr(1, 2)), std::stoi(std::string(key.substr(3)))};
    // The program looks up "S01" and at least five digits: "S01008411" is no key of it.
    if (!EqualsIgnoreCase(TextKey(parts.family.c_str(), parts.number), key)) return std::nullopt;
    return parts;
}

// Whether the program reads the key `key` of section `section`; a key it
// never reads gets a warning.
std::optional<Issue::Kind> UnreadKey(std::string_view section, std::string_view key) {
    const std::optional<TextKeyParts> text = ParseTextKey(key);
    // Outside a named section only the S00 flags of window controls count; even a valid S01 key is
    // unknown here.
    if (section.empty()) {
        if (text && text->family == "S00" && Contains(kWindowControlNumbers, text->number))
            return std::nullopt;
        return Issue::Kind::kUnknownKey;
    }
    // The section is judged before the key, so a known key in a foreign section is reported for
    // its section.
    if (!EqualsIgnoreCase(section, kSettingSection)) return Issue::Kind::kUnreadSection;
    if (EqualsIgnoreCase(key, "Language") || EqualsIgnoreCase(key, "LanguageList"))
        return std::nullopt;
    if (text && text->family == "S01" && Contains(kLanguageTextNumbers, text->number))
        return std::nullopt;
    if (text && text->family == "S02" && Contains(kCaptionTextNumbers, text->number))
        return std::nullopt;
    return Issue::Kind::kUnknownKey;
}

bool HasStrayPercent(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        // Steps over the whole pair, so the second sign of "%%" is not tested again. "50% off" and
        // a "%" at the very end both count as stray.
        if (i + 1 < text.size() && (text[i + 1] == 's' || text[i + 1] == '%')) {
            ++i;
            continue;
        }
        return true;
    }
    return false;
}

void CheckMissingTexts(const IniDocument& doc, LanguageFileCheck& check) {
    const auto missing = [&](int number, bool caption) {
        const std::string key = TextKey(caption ? "S02" : "S01", number);
        // A key that is absent and one with an empty value are treated alike.
        if (!doc.Find(kSettingSection, key).value_or("").empty()) return;
        Issue issue;
        issue.kind = Issue::Kind::kMissingText;
        issue.key = key;
        issue.number = number;
        issue.caption = caption;
        check.issues.push_back(issue);
        ++check.missingCount;
    };
    for (int n : kLanguageTextNumbers) missing(n, false);
    for (int n : kCaptionTextNumbers) missing(n, true);
    check.textCount = kLanguageTextNumbers.size() + kCaptionTextNumbers.size();
}

void CheckLines(const std::vector<IniLine>& lines, const std::optional<IniDocument>& reference,
                LanguageFileCheck& check) {
    std::map<std::string, std::size_t> seen;  // section and key in lower case: first line
    for (const IniLine& line : lines) {
        // A new issue starts out as kMissingText, so every branch must set the kind before storing
        // it.
        Issue issue;
        issue.line = line.number;
        issue.key = line.key;
        if (line.kind == IniLine::Kind::kOther) {
            issue.kind = Issue::Kind::kUnreadLine;
            issue.text = line.text;
            check.issues.push_back(issue);
            continue;
        }
        if (line.kind == IniLine::Kind::kSection && !line.closed) {
            issue.kind = Issue::Kind::kUnclosedSection;
            issue.text = line.text;
            check.issues.push_back(issue);
            continue;
        }
        if (line.kind != IniLine::Kind::kValue) continue;
        const auto [first, isNew] =
            seen.try_emplace(Lower(line.section) + "\n" + Lower(line.key), line.number);
        // The value of a repeated line is never looked up, so its key and placeholders are not
        // checked further.
        if (!isNew) {
            issue.kind = Issue::Kind::kRepeatedKey;
            issue.firstLine = first->second;
            check.issues.push_back(issue);
            continue;
        }
        if (const auto unread = UnreadKey(line.section, line.key)) {
            issue.kind = *unread;
            issue.text = line.section;
            check.issues.push_back(issue);
            continue;
        }
        // What gets past UnreadKey outside the setting section is a control flag, whose value is
        // no text to check for percent signs.
        if (!EqualsIgnoreCase(line.section, kSettingSection)) continue;
        if (reference) {
            // A key the reference lacks has nothing to be compared with and goes straight to the
            // percent check.
            if (const auto model = reference->Find(kSettingSection, line.key)) {
                issue.expected = CountPlaceholders(*model);
                issue.found = CountPlaceholders(line.value);
                // A mismatch ends the checks of this line, so a stray percent in it shows up only
                // once the counts agree.
                if (issue.expected != issue.found) {
                    issue.kind = Issue::Kind::kPlaceholders;
                    check.issues.push_back(issue);
                    continue;
                }
            }
        }
        if (HasStrayPercent(line.value)) {
            issue.kind = Issue::Kind::kStrayPercent;
            check.issues.push_back(issue);
        }
    }
}

}  // namespace

bool LanguageFileIssue::IsError() const {
    // Every other kind is a warning; a new kind counts as one too unless it is added here.
    return kind == Kind::kMissingText || kind == Kind::kPlaceholders || kind == Kind::kNotChoosable;
}

std::size_t LanguageFileCheck::ErrorCount() const {
    return static_cast<std::size_t>(
        std::count_if(issues.begin(), issues.end(), [](const Issue& i) { return i.IsError(); }));
}

int CountPlaceholders(std::string_view text) {
    int count = 0;
    // Stops one short of the end, since a pair needs two characters. "%s %%s" counts 1: the "%%"
    // is skipped as a pair and leaves a plain "s".
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '%') continue;
        if (text[i + 1] == 's') ++count;
        ++i;  // "%%" is one percent sign, never the start of "%s"
    }
    return count;
}

LanguageFileCheck CheckLanguageFile(std::string_view file,
                                    std::optional<std::string_view> reference) {
    LanguageFileCheck check;
    const IniDocument doc = IniDocument::FromBytes(file);
    CheckMissingTexts(doc, check);
    if (CXStringFile::ChoosingIndex(doc) < 0) {
        Issue issue;
        issue.kind = Issue::Kind::kNotChoosable;
        issue.key = "LanguageList";
        check.issues.push_back(issue);
    }
    // Stays empty without a reference, which turns the placeholder comparison off but leaves the
    // other line checks on.
    std::optional<IniDocument> model;
    if (reference) model = IniDocument::FromBytes(*reference);
    CheckLines(ReadIniLines(file), model, check);
    return check;
}

}  // namespace parlo
