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

namespace parlo::cli {
namespace {

namespace fs = std::filesystem;

struct ExtractOptions {
    std::string image;
    std::string folder;
};

int RunExtract(const ExtractOptions& opt) {
    std::string error;
    auto bytes = ReadWholeFile(opt.image, package::kFlashImageSize, &error);
    if (!bytes) return Fail(Problem::Text(kTextReadFailed, opt.image, error));
    if (!IsVoicePackage(*bytes)) return Fail(Problem::Text(kTextNoPackage, opt.image));

    const fs::path imagePath = fs::absolute(opt.image);
    const fs::path folder = opt.folder.empty() ? imagePath.parent_path() : fs::absolute(opt.folder);
    auto result = ExtractFlashImage(*bytes, folder, ChosenLanguageMaps(), Text);
    if (!result) {
        Problem problem = result.problem();
        if (problem.subject.empty()) problem.subject = opt.image;
        return Fail(problem);
    }
    const fs::path project = folder / (imagePath.stem().string() + ".ipc");
    if (auto problem = SaveConfigFile(
            project, {result->project, kDataStructureVersion, result->packVersion})) {
        return Fail(*problem);
    }
    std::cout << "Extracted " << result->project.m_nLangCount
              << (result->project.m_nLangCount == 1 ? " language" : " languages") << " into "
              << result->resourceFolder.string() << "\nProject file: " << project.string() << '\n';
    return kExitOk;
}

}  // namespace

int ExtractImageFile(const std::string& imageFile) {
    return RunExtract({imageFile, {}});
}

void AddExtractCommand(CLI::App& app, Action& action) {
    auto opt = std::make_shared<ExtractOptions>();
    CLI::App* sub = app.add_subcommand(
        "extract",
        "Take a saved flash image or package apart into FOLDER/Resource/<language>/1.wav..16.wav "
        "and a project file FOLDER/<image name>.ipc");
    sub->add_option("image", opt->image, "Flash image or package file (.bin)")->required();
    sub->add_option("-o,--output", opt->folder,
                    "Folder to extract into (default: the image's folder)");
    sub->callback([opt, &action] { action = [opt] { return RunExtract(*opt); }; });
}

}  // namespace parlo::cli
