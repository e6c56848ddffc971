// SPDX-License-Identifier: GPL-3.0-or-later
// parlo-cli prepare: turns audio a user already has into prompt files the
// radio takes (8000 Hz, 16-bit, mono), ready for a project or convert.

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <vector>

#include "audio/prepare.h"
#include "cli/cli.h"
#include "cli/cli_support.h"
#include "i18n/text_numbers.h"
#include "project/output_problem.h"

namespace parlo::cli {
namespace {

struct PrepareCliOptions {
    std::vector<std::string> inputs;
    std::string outFolder;
    bool normalize = false;
};

std::string Seconds(std::size_t samples) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(samples) / kPromptSampleRate);
    return text;
}

int RunPrepare(const PrepareCliOptions& opt) {
    std::vector<std::filesystem::path> inputs(opt.inputs.begin(), opt.inputs.end());
    PrepareOptions options;
    options.normalize = opt.normalize;
    PrepareReport report = PrepareAudioFiles(inputs, opt.outFolder, options);

    for (const PreparedFile& f : report.files) {
        if (f.problem)
            Warn(*f.problem);
        else if (report.written)
            std::cout << Safe(f.input.string()) << " -> " << Safe(f.output.string()) << " ("
                      << Seconds(f.samples) << ")\n";
    }
    // A problem of one file is already on its own line.
    const bool fileProblem = std::any_of(report.files.begin(), report.files.end(),
                                         [](const PreparedFile& f) { return bool(f.problem); });
    if (report.problem && !fileProblem) Warn(*report.problem);
    if (!report.ok()) {
        for (const Problem& problem : LeftBehindProblems(report.leftBehind)) Warn(problem);
        if (report.leftBehind.empty()) std::cerr << Safe(Text(kTextNothingWritten)) << '\n';
        return kExitFailure;
    }
    std::cout << Safe(opt.outFolder + Text(kTextPrepared)) << '\n';
    return kExitOk;
}

}  // namespace

void AddPrepareCommand(CLI::App& app, Action& action) {
    auto opt = std::make_shared<PrepareCliOptions>();
    CLI::App* sub = app.add_subcommand(
        "prepare",
        "Turn audio files (WAV of any rate, width and channels, FLAC, Ogg, ...) into prompt "
        "files of 8000 Hz, 16-bit, mono");
    sub->footer(
        "Naming: a list of files becomes 1.wav, 2.wav, ... in the order given (at most 16). "
        "A single file keeps its own name with .wav (3.flac becomes 3.wav). Nothing is written "
        "unless every file decodes; a file that would replace one of the inputs is refused.\n");
    sub->add_option("inputs", opt->inputs, "Audio files, one per prompt")->required();
    sub->add_option("-o,--output", opt->outFolder,
                    "Folder for the prompt files (created if missing)")
        ->required();
    sub->add_flag("--normalize", opt->normalize,
                  "Scale each file so that its loudest sample reaches -1 dBFS");
    sub->callback([opt, &action] { action = [opt] { return RunPrepare(*opt); }; });
}

}  // namespace parlo::cli
