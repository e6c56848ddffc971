// SPDX-License-Identifier: GPL-3.0-or-later
// parlo-cli lang: shows which language file the program would use and checks
// it for missing texts, so translators can test a file before shipping it.

#include <memory>
#include <vector>

#include "cli/cli.h"
#include "cli/cli_support.h"
#include "i18n/text_numbers.h"
#include "i18n/xstring_file.h"

namespace parlo::cli {
namespace {

struct LangOptions {
    std::string file;  // check this file instead of the chosen one
    int text = -1;
    int caption = -1;
};

int RunLang(const LangOptions& opt) {
    CXStringFile strings = TheStringFile();
    strings.SelectLanguageFile(strings.ReadLanguageIndex());
    // A file that cannot be used (missing, not a regular file, too large)
    // says why; the program itself treats it as missing.
    const auto unusable = [&strings] {
        return Fail(Problem::Text(kTextReadFailed, strings.LanguageFilePath().string(),
                                  strings.LanguageFileError()));
    };
    if (!opt.file.empty()) {
        strings.UseLanguageFile(opt.file);
        if (!strings.LanguageFileError().empty()) return unusable();
    }
    if (opt.text >= 0 || opt.caption >= 0) {
        PrintLine(strings.GetLangString(opt.text >= 0 ? opt.text : opt.caption, opt.caption >= 0));
        return kExitOk;
    }

    PrintLine("Language file: " + strings.LanguageFilePath().string());
    PrintLine("Language: " + strings.LanguageName());
    if (!strings.LanguageFileError().empty()) return unusable();
    int missing = 0;
    auto check = [&](int number, bool caption) {
        if (!strings.GetLangString(number, caption).empty()) return;
        ++missing;
        PrintLine(std::string("missing ") + (caption ? "caption" : "language") + " text " +
                  std::to_string(number) + " (key " + TextKey(caption ? "S02" : "S01", number) +
                  ")");
    };
    for (int n : kLanguageTextNumbers) check(n, false);
    for (int n : kCaptionTextNumbers) check(n, true);
    const size_t total = kLanguageTextNumbers.size() + kCaptionTextNumbers.size();
    if (missing > 0) {
        PrintLine(std::to_string(missing) + " of " + std::to_string(total) + " texts missing");
        return kExitFailure;
    }
    PrintLine("all " + std::to_string(total) + " texts present");
    return kExitOk;
}

}  // namespace

void AddLangCommand(CLI::App& app, Action& action) {
    auto opt = std::make_shared<LangOptions>();
    CLI::App* sub = app.add_subcommand(
        "lang", "Show the language file in use and list the texts it lacks (exit 1 if any)");
    sub->add_option("--file", opt->file, "Check this .lng file instead of the one in use");
    auto* text = sub->add_option("--text", opt->text, "Print language text N")
                     ->check(CLI::NonNegativeNumber);
    sub->add_option("--caption", opt->caption, "Print caption text N")
        ->check(CLI::NonNegativeNumber)
        ->excludes(text);
    sub->callback([opt, &action] { action = [opt] { return RunLang(*opt); }; });
}

}  // namespace parlo::cli
