// SPDX-License-Identifier: GPL-3.0-or-later
// parlo-cli lang: shows which language file the program would use and checks
// it as a translator needs: missing texts, placeholders that differ from the
// reference file, lines the program passes over, and captions too wide for
// their controls in the window.

#include <memory>
#include <vector>

#include "base/file_io.h"
#include "cli/caption_check.h"
#include "cli/cli.h"
#include "cli/cli_support.h"
#include "i18n/ini_file.h"
#include "i18n/language_file_check.h"
#include "i18n/text_numbers.h"
#include "i18n/xstring_file.h"

namespace parlo::cli {
namespace {

namespace fs = std::filesystem;

// Selects a language file as configured, or the one given with --file, and either prints a single
// text from it or checks the whole file. RunLang settles which file it is and stops if it cannot
// be used; CheckFile then reads its bytes, compares them with the reference file VRL_S.lng and
// adds the caption widths. Describe turns each issue into one line of the report. Warnings are
// counted in the summary but only errors make the exit code a failure.
struct LangOptions {
    std::string file;  // check this file instead of the chosen one
    // -1 means not given. The parser accepts only numbers from 0 up, so 0 remains a valid text
    // number.
    int text = -1;
    int caption = -1;
};

// Takes the bytes over one for one, without converting any encoding.
std::string AsText(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// One line of the report; warnings say so first.
std::string Describe(const LanguageFileIssue& issue, const fs::path& reference) {
    using Kind = LanguageFileIssue::Kind;
    // Used by the kinds that belong to a line of the file. A missing text and an unlisted language
    // have no such line, so their messages leave it out.
    const std::string at = "line " + std::to_string(issue.line) + ": ";
    switch (issue.kind) {
        case Kind::kMissingText:
            return "missing " + std::string(issue.caption ? "caption" : "language") + " text " +
                   std::to_string(issue.number) + " (key " + issue.key + ")";
        case Kind::kPlaceholders:
            // With one %s in the reference, a text with none is said to lose the name or number,
            // and a text with two to show it twice.
            return at + issue.key + " has %s " + std::to_string(issue.found) +
                   " time(s), the reference text (" + reference.filename().string() + ") " +
                   std::to_string(issue.expected) +
                   ": the file name or number it stands for would be " +
                   (issue.found < issue.expected ? "missing" : "shown twice");
        case Kind::kNotChoosable:
            return "its Language is not in its LanguageList, so it cannot be chosen";
        case Kind::kUnknownKey:
            return "warning: " + at + "no text has the key " + issue.key + "; it is not used";
        case Kind::kUnreadSection:
            return "warning: " + at + issue.key + " is in section [" + issue.text +
                   "], which is not read; texts belong in [Setting]";
        case Kind::kUnreadLine:
            return "warning: " + at +
                   "not a key=value line, a [section] or a ; comment: " + issue.text;
        case Kind::kUnclosedSection:
            return "warning: " + at + "the section header has no ']': " + issue.text;
        case Kind::kRepeatedKey:
            return "warning: " + at + issue.key + " is given again; the one on line " +
                   std::to_string(issue.firstLine) + " is used";
        case Kind::kStrayPercent:
            return "warning: " + at + issue.key +
                   " has a % that is shown as it is (only %s and %% are filled in)";
    }
    // Each case above returns, so only a value outside them gets here and gives an empty line.
    return {};
}

// Prints the issues first, then the notes and clipped captions, and the summary last. Only an
// unreadable language file stops it early; an unreadable reference file does not.
int CheckFile(const CXStringFile& strings) {
    const auto bytes = ReadWholeFile(strings.LanguageFilePath(), kMaxIniFileSize);
    if (!bytes) {
        return Fail(Problem::Text(kTextReadFailed, strings.LanguageFilePath().string(),
                                  bytes.problem().detail));
    }
    const fs::path referencePath = strings.ProgramDir() / "VRL_S.lng";
    const auto reference = ReadWholeFile(referencePath, kMaxIniFileSize);
    // Kept in a named variable because the check receives only a view of it. When the reference
    // could not be read, nullopt is passed instead of this empty string, which would look like a
    // reference file without any texts.
    const std::string referenceText = reference ? AsText(*reference) : std::string();
    const LanguageFileCheck check = CheckLanguageFile(
        AsText(*bytes), reference ? std::optional<std::string_view>(referenceText) : std::nullopt);

    std::size_t warnings = 0;
    for (const LanguageFileIssue& issue : check.issues) {
        PrintLine(Describe(issue, referencePath));
        if (!issue.IsError()) ++warnings;
    }
    if (!reference)
        PrintLine("note: the placeholders were not checked: " + referencePath.string() +
                  " could not be read");
    const CaptionCheck captions = MeasureCaptions(strings.LanguageFilePath());
    for (const std::string& line : captions.clipped) PrintLine("warning: " + line);
    // Clipped captions are found outside the check, so they are added to the warnings by hand.
    warnings += captions.clipped.size();
    if (!captions.note.empty()) PrintLine("note: " + captions.note);

    // Missing texts are part of this count. With 5 errors of which 3 are missing texts, the
    // summary says 3 texts missing and 2 other errors. The comparison below also keeps the
    // unsigned subtraction from wrapping.
    const std::size_t errors = check.ErrorCount();
    std::string summary = check.missingCount > 0
                              ? std::to_string(check.missingCount) + " of " +
                                    std::to_string(check.textCount) + " texts missing"
                              : "all " + std::to_string(check.textCount) + " texts present";
    if (errors > check.missingCount)
        summary += ", " + std::to_string(errors - check.missingCount) + " other error(s)";
    if (warnings > 0) summary += ", " + std::to_string(warnings) + " warning(s)";
    PrintLine(summary);
    return errors > 0 ? kExitFailure : kExitOk;
}

int RunLang(const LangOptions& opt) {
    CXStringFile strings = TheStringFile();
    // Done even when --file is given; UseLanguageFile then replaces the choice.
    strings.SelectLanguageFile(strings.ReadLanguageIndex());
    // A file that cannot be used (missing, not a regular file, too large)
    // says why; the program itself treats it as missing.
    const auto unusable = [&strings] {
        // Captures by reference, so the message holds the path and error as they are when it is
        // called, after a possible change by --file.
        return Fail(Problem::Text(kTextReadFailed, strings.LanguageFilePath().string(),
                                  strings.LanguageFileError()));
    };
    if (!opt.file.empty()) {
        strings.UseLanguageFile(opt.file);
        // A bad --file ends the command before any text is looked up. A bad configured file does
        // not: --text and --caption still answer, and the error is reported only after the path
        // and language name are printed.
        if (!strings.LanguageFileError().empty()) return unusable();
    }
    if (opt.text >= 0 || opt.caption >= 0) {
        // The parser refuses both options together. The second argument selects captions, so the
        // same number can name a text or a caption.
        PrintLine(strings.GetLangString(opt.text >= 0 ? opt.text : opt.caption, opt.caption >= 0));
        return kExitOk;
    }

    PrintLine("Language file: " + strings.LanguageFilePath().string());
    PrintLine("Language: " + strings.LanguageName());
    if (!strings.LanguageFileError().empty()) return unusable();
    return CheckFile(strings);
}

}  // namespace

void AddLangCommand(CLI::App& app, Action& action) {
    // Held by shared pointer because parsing and the action both happen after this function has
    // returned.
    auto opt = std::make_shared<LangOptions>();
    CLI::App* sub = app.add_subcommand(
        "lang",
        "Show the language file in use and check it: missing texts, placeholders, unknown keys, "
        "unreadable lines and captions too wide for the window (exit 1 on an error)");
    sub->add_option("--file", opt->file, "Check this .lng file instead of the one in use")
        ->type_name("FILE");
    // The option is kept so that --caption can exclude it below.
    auto* text = sub->add_option("--text", opt->text, "Print language text N")
                     ->check(CLI::NonNegativeNumber)
                     ->type_name("N");
    sub->add_option("--caption", opt->caption, "Print caption text N")
        ->check(CLI::NonNegativeNumber)
        ->type_name("N")
        ->excludes(text);
    sub->footer(
        "Missing texts, a %s that stands a different number of times than in the reference "
        "file (VRL_S.lng) and a file whose name is not in its LanguageList are errors. Keys no "
        "text has, lines that are no key=value, keys given twice and captions that would be "
        "cut off in the window are warnings. Captions are measured by the window program "
        "(parlo --check-captions) with the window's font, when it is installed.");
    sub->callback([opt, &action] { action = [opt] { return RunLang(*opt); }; });
}

}  // namespace parlo::cli
