// SPDX-License-Identifier: GPL-3.0-or-later
// parlo-cli extract: a saved flash image or package file taken apart into
// FOLDER/Resource/<language>/<p>.wav, with a project file that opens them.

#include <memory>
#include <optional>

#include "audio/convert.h"
#include "audio/read_back.h"
#include "audio/voice_package.h"
#include "base/file_io.h"
#include "base/paths.h"
#include "base/text_format.h"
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

// The name the extracted project is saved under: <image>.ipc, unless that
// file holds another project (the user's own, say), which no extract
// replaces; then the first of <image>-2.ipc, <image>-3.ipc, ... that is
// free or already holds this project. Nothing when no name is free.
std::optional<fs::path> ProjectFileName(const fs::path& folder, const std::string& stem,
                                        const std::vector<std::uint8_t>& bytes) {
    constexpr int kMaxTries = 1000;
    for (int n = 1; n <= kMaxTries; ++n) {
        const fs::path name = stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".ipc";
        OutputBatch probe(folder);
        probe.Add(name, bytes);
        const OutputBatch::Result survey = probe.Survey();
        // A link or another failure is told when the whole batch is written.
        if (survey.failure != OutputBatch::Failure::kInTheWay) return folder / name;
    }
    return std::nullopt;
}

int RunExtract(const ExtractOptions& opt) {
    auto bytes = ReadWholeFile(opt.image, package::kFlashImageSize);
    if (!bytes) return Fail(Problem::Text(kTextReadFailed, opt.image, bytes.problem().detail));
    if (!IsVoicePackage(*bytes)) return Fail(Problem::Text(kTextNoPackage, opt.image));

    const fs::path imagePath = AbsolutePath(opt.image);
    const fs::path folder = opt.folder.empty() ? imagePath.parent_path() : AbsolutePath(opt.folder);
    auto plan = PlanFlashImageExtraction(*bytes, folder, ChosenLanguageMaps(), Text);
    if (!plan) {
        Problem problem = plan.problem();
        if (problem.subject.empty()) problem.subject = opt.image;
        return Fail(problem);
    }
    if (plan->result.languagesCut) Warn(Problem::Text(kTextLanguagesCut, opt.image));
    for (const std::string& repeated : plan->result.repeatedLanguages)
        Warn(Problem::Text(kTextLanguageRepeated, opt.image, repeated));
    // The project file goes with the prompts: all of them are written, or none.
    const std::vector<std::uint8_t> projectBytes =
        WriteConfigFile({plan->result.project, kDataStructureVersion, plan->result.packVersion});
    const fs::path usual = folder / (imagePath.stem().string() + ".ipc");
    const std::optional<fs::path> project =
        ProjectFileName(folder, imagePath.stem().string(), projectBytes);
    if (!project) return Fail(Problem::Text(kTextWriteFailed, usual.string(), "no free name"));
    plan->files.Add(project->filename(), projectBytes);
    plan->files.Protect(imagePath);
    const OutputBatch::Result written = plan->files.Commit(opt.force);
    if (!written.ok()) {
        return ReportUnwritten(OutputBatchProblem(written), written.inTheWay, written.leftBehind,
                               !opt.imageJustSaved);
    }
    const int count = plan->result.project.m_nLangCount;
    PrintLine("Extracted " + std::to_string(count) + (count == 1 ? " language" : " languages") +
              " into " + plan->result.resourceFolder.string());
    PrintLine("Project file: " + project->string());
    if (*project != usual) PrintLine(FormatText(Text(kTextProjectFileKept), usual.string()));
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
        "Existing prompt files that differ from the ones to be written are listed and left "
        "alone unless --force is given. A project file FOLDER/<image name>.ipc that holds "
        "another project is never replaced: the extracted project is then saved as "
        "<image name>-2.ipc (or -3, ...), and the output says so. Symbolic links inside FOLDER "
        "are never followed.\n");
    sub->add_option("IMAGE", opt->image, "Flash image or package file (.bin)")->required();
    sub->add_option("-o,--output", opt->folder,
                    "Folder to extract into (default: the image's folder)")
        ->type_name("FOLDER");
    sub->add_flag("--force", opt->force, "Replace prompt files that differ from the image's");
    sub->callback([opt, &action] { action = [opt] { return RunExtract(*opt); }; });
}

}  // namespace parlo::cli
