// SPDX-License-Identifier: GPL-3.0-or-later
// parlo-cli extract: a saved flash image or package file taken apart into
// FOLDER/Resource/<language>/<p>.wav, with a project file that opens them.

#include <iostream>
#include <memory>

#include "audio/convert.h"
#include "audio/read_back.h"
#include "audio/voice_package.h"
#include "base/file_io.h"
#include "cli/cli.h"
#include "cli/cli_support.h"
#include "cli/radio_session.h"
#include "i18n/text_numbers.h"
#include "project/config_file.h"
#include "project/output_problem.h"

namespace parlo::cli {
namespace {

namespace fs = std::filesystem;

struct ExtractOptions {
    std::string image;
    std::string folder;
    bool force = false;
    bool imageJustSaved = false;  // by `read`: then the image itself was written
};

// Why nothing (or what) was written: the files in the way and how to
// replace them, or the failure and whatever it left behind.
int ReportBatchFailure(const OutputBatch::Result& result, bool imageJustSaved) {
    Warn(OutputBatchProblem(result));
    for (const fs::path& file : result.inTheWay) std::cerr << "  " << Safe(file.string()) << '\n';
    for (const Problem& problem : LeftBehindProblems(result.leftBehind)) Warn(problem);
    if (result.leftBehind.empty() && !imageJustSaved)
        std::cerr << Safe(Text(kTextNothingWritten)) << '\n';
    if (result.failure == OutputBatch::Failure::kInTheWay)
        std::cerr << Safe(Text(kTextGiveForce)) << '\n';
    return kExitFailure;
}

int RunExtract(const ExtractOptions& opt) {
    std::string error;
    auto bytes = ReadWholeFile(opt.image, package::kFlashImageSize, &error);
    if (!bytes) return Fail(Problem::Text(kTextReadFailed, opt.image, error));
    if (!IsVoicePackage(*bytes)) return Fail(Problem::Text(kTextNoPackage, opt.image));

    const fs::path imagePath = fs::absolute(opt.image);
    const fs::path folder = opt.folder.empty() ? imagePath.parent_path() : fs::absolute(opt.folder);
    auto plan = PlanFlashImageExtraction(*bytes, folder, ChosenLanguageMaps(), Text);
    if (!plan) {
        Problem problem = plan.problem();
        if (problem.subject.empty()) problem.subject = opt.image;
        return Fail(problem);
    }
    if (plan->result.languagesCut) Warn(Problem::Text(kTextLanguagesCut, opt.image));
    // The project file goes with the prompts: all of them are written, or none.
    const fs::path project = folder / (imagePath.stem().string() + ".ipc");
    plan->files.Add(
        project.filename(),
        WriteConfigFile({plan->result.project, kDataStructureVersion, plan->result.packVersion}));
    plan->files.Protect(imagePath);
    const OutputBatch::Result written = plan->files.Commit(opt.force);
    if (!written.ok()) return ReportBatchFailure(written, opt.imageJustSaved);
    const int count = plan->result.project.m_nLangCount;
    std::cout << "Extracted " << count << (count == 1 ? " language" : " languages") << " into "
              << Safe(plan->result.resourceFolder.string())
              << "\nProject file: " << Safe(project.string()) << '\n';
    return kExitOk;
}

}  // namespace

int ExtractImageFile(const std::string& imageFile, bool force) {
    return RunExtract({imageFile, {}, force, true});
}

void AddExtractCommand(CLI::App& app, Action& action) {
    auto opt = std::make_shared<ExtractOptions>();
    CLI::App* sub = app.add_subcommand(
        "extract",
        "Take a saved flash image or package apart into FOLDER/Resource/<language>/1.wav..16.wav "
        "and a project file FOLDER/<image name>.ipc");
    sub->footer(
        "Existing files that differ from the ones to be written are listed and left alone "
        "unless --force is given; symbolic links inside FOLDER are never followed.\n");
    sub->add_option("image", opt->image, "Flash image or package file (.bin)")->required();
    sub->add_option("-o,--output", opt->folder,
                    "Folder to extract into (default: the image's folder)");
    sub->add_flag("--force", opt->force, "Replace prompt files that differ from the image's");
    sub->callback([opt, &action] { action = [opt] { return RunExtract(*opt); }; });
}

}  // namespace parlo::cli
