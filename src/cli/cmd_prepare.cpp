// SPDX-License-Identifier: GPL-3.0-or-later
// parlo-cli prepare: turns audio a user already has into prompt files the
// radio takes (8000 Hz, 16-bit, mono), ready for a project or convert.

#include <memory>
#include <vector>

#include "audio/prepare.h"
#include "base/text_format.h"
#include "cli/cli.h"
#include "cli/cli_support.h"
#include "i18n/text_numbers.h"

namespace parlo::cli {
namespace {

// Converts a list of audio files into prompt files by handing it to PrepareAudioFiles, then
// reports the outcome. On success each input is printed with its output and length; on failure the
// problems of single files come first, then what stands in the way or was left behind. The
// callback stores the run in action, so no audio is touched while the command line is parsed.
struct PrepareCliOptions {
    std::vector<std::string> inputs;
    std::string outFolder;
    bool normalize = false;
    bool force = false;
};

int RunPrepare(const PrepareCliOptions& opt) {
    // The order is kept, and it matters: the position in the list decides the number of the output
    // file.
    std::vector<std::filesystem::path> inputs(opt.inputs.begin(), opt.inputs.end());
    PrepareOptions options;
    options.normalize = opt.normalize;
    options.replace = opt.force;
    PrepareReport report = PrepareAudioFiles(inputs, opt.outFolder, options);
    if (!report.ok()) {
        // A problem of one file is told on its own line.
        bool fileProblem = false;
        // Every file is visited, so the user sees all bad inputs in one run instead of only the
        // first.
        for (const PreparedFile& f : report.files) {
            if (f.problem) Warn(*f.problem);
            fileProblem = fileProblem || f.problem.has_value();
        }
        // The overall problem is passed on only if no file had one of its own; otherwise the same
        // failure would be told twice.
        return ReportUnwritten(fileProblem ? std::nullopt : report.problem, report.inTheWay,
                               report.leftBehind);
    }
    for (const PreparedFile& f : report.files)
        PrintLine(f.input.string() + " -> " + f.output.string() + " (" + PromptSeconds(f.samples) +
                  ")");
    PrintLine(opt.outFolder + Text(kTextPrepared));
    return kExitOk;
}

}  // namespace

void AddPrepareCommand(CLI::App& app, Action& action) {
    // Shared with the stored action, which reads the options after this function has ended.
    auto opt = std::make_shared<PrepareCliOptions>();
    CLI::App* sub = app.add_subcommand(
        "prepare",
        "Turn audio files (WAV of any rate, width and channels, FLAC, Ogg, ...) into prompt "
        "files of 8000 Hz, 16-bit, mono");
    sub->footer(
        "Naming: a list of files becomes 1.wav, 2.wav, ... in the order given (at most 16). "
        "A single file keeps its own name with .wav (3.flac becomes 3.wav). Nothing is written "
        "unless every file decodes; a file that would replace one of the inputs is refused, "
        "and files of the folder that hold other audio are replaced only with --force.\n");
    sub->add_option("AUDIO", opt->inputs, "Audio files, one per prompt")->required();
    sub->add_option("-o,--output", opt->outFolder,
                    "Folder for the prompt files (created if missing)")
        ->required()
        ->type_name("FOLDER");
    sub->add_flag("--normalize", opt->normalize,
                  "Scale each file so that its loudest sample reaches -1 dBFS");
    sub->add_flag("--force", opt->force,
                  "Replace files of the folder that hold other audio (without it they are listed "
                  "and nothing is written)");
    sub->callback([opt, &action] { action = [opt] { return RunPrepare(*opt); }; });
}

}  // namespace parlo::cli
