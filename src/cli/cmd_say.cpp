// SPDX-License-Identifier: GPL-3.0-or-later
// parlo-cli say: prompts made from 16 lines of text by the system's
// text-to-speech engine, for a language nobody at hand speaks.

#include <memory>

#include "audio/speech.h"
#include "base/text_format.h"
#include "cli/cli.h"
#include "cli/cli_support.h"
#include "i18n/text_numbers.h"

namespace parlo::cli {
namespace {

// The parser fills these through the references AddSayCommand binds, and RunSay reads them later.
// The three strings belong to required options; only force has a default.
struct SayCliOptions {
    std::string language;
    std::string texts;
    std::string outFolder;
    bool force = false;
};

// Runs as a chain that ends at the first failure: language, text file, speech, then the written
// files. Each step needs the result of the one before.
int RunSay(const SayCliOptions& opt) {
    const int id = ChosenLanguageMaps().IdOf(opt.language);
    // An id of 0 stands for a name the language maps do not hold, so it must be caught before the
    // id chooses texts or a voice.
    if (id == 0) return Fail(Problem::Text(kTextUnknownLanguage, opt.language));
    const Outcome<PromptTexts> texts = ReadPromptTexts(opt.texts, id);
    if (!texts) return Fail(texts.problem());
    const Outcome<SayReport> said = SayPrompts(*texts, id, opt.outFolder, {opt.texts, opt.force});
    if (!said) return Fail(said.problem());
    // A fallback voice is only a warning: the prompts exist by now, and the exit code is
    // unaffected.
    if (said->voice.fallback) Warn(Problem::Text(kTextNoVoice, opt.language));
    const PrepareReport& report = said->prepared;
    // Speaking can succeed while writing does not, so the report is tested apart from said.
    if (!report.ok()) return ReportUnwritten(report.problem, report.inTheWay, report.leftBehind);
    for (std::size_t i = 0; i < report.files.size(); ++i) {
        const PreparedFile& f = report.files[i];
        PrintLine(std::to_string(i + 1) + ": \"" + (*texts)[i] + "\" -> " + f.output.string() +
                  " (" + PromptSeconds(f.samples) + ")");
    }
    PrintLine(opt.outFolder + Text(kTextSaid));
    return kExitOk;
}

}  // namespace

void AddSayCommand(CLI::App& app, Action& action) {
    auto opt = std::make_shared<SayCliOptions>();
    CLI::App* sub = app.add_subcommand(
        "say", "Make the 16 prompts of a language from 16 lines of text (text-to-speech)");
    sub->footer(
        "The text file holds one line per prompt, 16 lines, UTF-8. Each language is spoken by "
        "its own voice of the eSpeak NG engine; the Japanese voice reads kana, not kanji. The "
        "prompts are resampled to 8000 Hz, 16-bit, mono and normalised, as `prepare` does, "
        "and written as 1.wav .. 16.wav. A line too long for a prompt (32 seconds spoken) is "
        "refused before it is spoken.\n");
    sub->add_option("--language", opt->language,
                    "Display name of the language (as the language file in use names it)")
        ->required()
        ->type_name("LANGUAGE");
    sub->add_option("--texts", opt->texts, "Text file: 16 lines, one per prompt")
        ->required()
        ->type_name("FILE");
    sub->add_option("-o,--output", opt->outFolder,
                    "Folder for 1.wav .. 16.wav (created if missing)")
        ->required()
        ->type_name("FOLDER");
    sub->add_flag("--force", opt->force,
                  "Replace files of the folder that hold other audio (without it they are listed "
                  "and nothing is written)");
    // Parsing only stores the action. The lambda copies the shared pointer, so the options outlive
    // this function; action is held by reference and must still exist when the arguments are
    // parsed.
    sub->callback([opt, &action] { action = [opt] { return RunSay(*opt); }; });
}

}  // namespace parlo::cli
