// SPDX-License-Identifier: GPL-3.0-or-later
// parlo-cli convert: a project file, or folders of prompts, into a voice
// package file.

#include <memory>
#include <set>
#include <vector>

#include "audio/convert.h"
#include "audio/prompt_analysis.h"
#include "base/file_io.h"
#include "cli/cli.h"
#include "cli/cli_support.h"
#include "i18n/text_numbers.h"
#include "project/config_file.h"
#include "project/prompt_files.h"

namespace parlo::cli {
namespace {

namespace fs = std::filesystem;

// Builds one voice package from either a project file or a list of language folders. The command
// line fills these options while it is parsed, and the callback only stores RunConvert as the
// action to run later. RunConvert gathers everything into one VoiceProject, converts it in memory
// and writes the output as its last step, so a problem found earlier leaves the output file
// untouched.
struct ConvertOptions {
    std::string project;
    std::vector<std::string> languages;  // NAME=FOLDER
    std::string output;
    std::string packVersion;
    bool packVersionGiven = false;
};

// NAME=FOLDER: FOLDER/1.wav .. 16.wav as a new language, each file checked
// as the window's Add Files checks it; here a missing file is an error, not
// a gap.
Outcome<int> AddLanguageSpec(VoiceProject& project, const LanguageMaps& maps,
                             const std::string& spec, const std::string& foundText) {
    // The first "=" separates the two, so a folder may contain one: "English=a=b" gives the name
    // "English" and the folder "a=b". Without "=" the whole text is the name and the folder is
    // empty.
    const size_t eq = spec.find('=');
    const std::string folder = eq == std::string::npos ? std::string() : spec.substr(eq + 1);
    return AddLanguageFolder(project, maps, spec.substr(0, eq), folder, foundText);
}

int RunConvert(const ConvertOptions& opt) {
    // A first check before any reading, without inputs because the prompt files are not known yet;
    // it catches an output that is a folder early.
    if (auto problem = CheckOutputFile(opt.output)) return Fail(*problem);
    const LanguageMaps maps = ChosenLanguageMaps();
    VoiceProject project;
    // The version is settled in three steps, each overriding the one before: this default, the
    // project file's version, then --pack-version.
    std::string packVersion = kDefaultPackVersion;
    if (!opt.project.empty()) {
        auto loaded = LoadConfigFile(opt.project);
        if (!loaded) return Fail(loaded.problem());
        // Problems with single prompts of a loaded project are only warnings here; the conversion
        // goes on.
        for (const Problem& problem : loaded->promptProblems) Warn(problem);
        project = loaded->contents.project;
        packVersion = loaded->contents.packVersion;
    }
    if (opt.languages.size() > static_cast<size_t>(kMaxLanguages))
        return Fail(Problem::Text(kTextTooManyLanguages));
    const std::string foundText = Text(kTextFileFound);  // every lookup reads the language file
    for (const std::string& spec : opt.languages) {
        // Each folder is added to the same project, and the first one that fails ends the command.
        if (const Outcome<int> added = AddLanguageSpec(project, maps, spec, foundText); !added)
            return Fail(added.problem());
    }
    if (opt.packVersionGiven) packVersion = opt.packVersion;

    auto image = ConvertProject({project, maps, kDataStructureVersion, packVersion, {}});
    if (!image) return Fail(image.problem());
    // Warnings do not stop the package: a clipped prompt may be what was meant.
    for (const Problem& warning : PackageWarnings(*image, project)) Warn(warning);
    // Checked after reading, against every file read: the project file and
    // each prompt.
    std::vector<fs::path> inputs = AssignedPromptFiles(project);
    if (!opt.project.empty()) inputs.emplace_back(opt.project);
    // This must come before the write, which would otherwise replace a prompt or the project file
    // that the package was made from.
    if (auto problem = CheckOutputFile(opt.output, inputs)) return Fail(*problem);
    if (const auto failed = WriteFileAtomically(opt.output, *image))
        return Fail(Problem::Text(kTextWriteFailed, opt.output, failed->detail));
    PrintLine(opt.output + ": voice package of " + std::to_string(image->size()) + " bytes, " +
              std::to_string(project.m_nLangCount) +
              (project.m_nLangCount == 1 ? " language" : " languages"));
    return kExitOk;
}

}  // namespace

void AddConvertCommand(CLI::App& app, Action& action) {
    // Shared ownership keeps the options alive after this function returns: the parser writes into
    // them later, and the stored action reads them after that.
    auto opt = std::make_shared<ConvertOptions>();
    CLI::App* sub = app.add_subcommand(
        "convert",
        "Build a voice package from a project file or from folders of prompts 1.wav..16.wav");
    auto* project = sub->add_option("PROJECT", opt->project, "Project file (.ipc)");
    auto* languages = sub->add_option("--language", opt->languages,
                                      "A language (display name of the language file in use) whose "
                                      "prompts are FOLDER/1.wav..16.wav; repeat for more")
                          ->excludes(project)
                          ->type_name("NAME=FOLDER");
    project->excludes(languages);
    sub->add_option("-o,--output", opt->output, "Package file to write (.bin)")
        ->required()
        ->type_name("FILE");
    auto* version = sub->add_option("--pack-version", opt->packVersion,
                                    "Package version text (default: the project's, or T1.00.01)")
                        ->type_name("VERSION");
    sub->callback([opt, &action, project, languages, version] {
        // Recorded separately from the text, so that an empty version given on purpose still
        // overrides the project's.
        opt->packVersionGiven = version->count() > 0;
        // Neither source can be marked as required, since either one will do, so the case of both
        // missing is caught here during parsing.
        if (project->count() == 0 && languages->count() == 0) {
            throw CLI::ValidationError("convert", "give a project file or at least one --language");
        }
        action = [opt] { return RunConvert(*opt); };
    });
}

}  // namespace parlo::cli
