// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a translator needs to know about a language file before shipping it:
// the texts it lacks, texts whose "%s" does not match the reference file's,
// and lines the program reads differently from what the translator meant
// (keys no text has, lines that are no key=value, keys given twice).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace parlo {

struct LanguageFileIssue {
    enum class Kind {
        // Errors: the window or the command line would show something wrong.
        kMissingText,   // a text the program shows is missing or empty
        kPlaceholders,  // "%s" stands a different number of times than in the reference
        kNotChoosable,  // the file's name is not in its LanguageList
        // Warnings: the program passes over what the line says.
        kUnknownKey,       // no text, caption or control has this key
        kUnreadSection,    // a key in a section the program never reads
        kUnreadLine,       // no key=value, section header or comment
        kUnclosedSection,  // a section header without "]"
        kRepeatedKey,      // given before in the same section; the first one counts
        kStrayPercent,     // "%" followed by other than "s" or "%", shown as it is
    };
    Kind kind = Kind::kMissingText;
    std::size_t line = 0;       // from 1; 0 for a missing text
    std::string key;            // "S0108457"
    int number = 0;             // of a missing text
    bool caption = false;       // the missing text is a caption (S02)
    int expected = 0;           // placeholders: how often "%s" stands in the reference
    int found = 0;              // ... and in this file
    std::size_t firstLine = 0;  // a repeated key: the line whose value is used
    std::string text;           // the line as written (an unread line), or the section

    bool IsError() const;
};

struct LanguageFileCheck {
    std::vector<LanguageFileIssue> issues;  // missing texts first, then by line
    std::size_t textCount = 0;              // the texts a complete file holds
    std::size_t missingCount = 0;

    std::size_t ErrorCount() const;
};

// Checks the bytes of a language file. The placeholders are compared with
// the reference file (the fallback English file), when there is one.
LanguageFileCheck CheckLanguageFile(std::string_view file,
                                    std::optional<std::string_view> reference);

// How often a text fills in its argument: the "%s" FormatText replaces.
int CountPlaceholders(std::string_view text);

}  // namespace parlo
