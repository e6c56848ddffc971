// SPDX-License-Identifier: GPL-3.0-or-later
// A project file turned into the package that `write` sends, as the window's
// Write converts the project in memory.

#include "audio/convert.h"
#include "cli/cli_support.h"
#include "cli/radio_session.h"
#include "project/config_file.h"

namespace parlo::cli {

std::optional<std::vector<std::uint8_t>> BuildProjectImage(const std::string& projectFile) {
    auto loaded = LoadConfigFile(projectFile);
    if (!loaded) {
        Fail(loaded.problem());
        return std::nullopt;
    }
    for (const Problem& problem : loaded->promptProblems) Warn(problem);
    const ConfigFile& contents = loaded->contents;
    auto image = ConvertProject(
        {contents.project, ChosenLanguageMaps(), kDataStructureVersion, contents.packVersion, {}});
    if (!image) {
        Fail(image.problem());
        return std::nullopt;
    }
    return std::move(*image);
}

}  // namespace parlo::cli
