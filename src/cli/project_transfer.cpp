// SPDX-License-Identifier: GPL-3.0-or-later
// A project file turned into the package that `write` sends, as the window's
// Write converts the project in memory.

#include "audio/convert.h"
#include "cli/cli_support.h"
#include "cli/radio_session.h"
#include "project/config_file.h"

namespace parlo::cli {

Outcome<std::vector<std::uint8_t>> BuildProjectImage(const std::string& projectFile) {
    auto loaded = LoadConfigFile(projectFile);
    if (!loaded) return loaded.problem();
    for (const Problem& problem : loaded->promptProblems) Warn(problem);
    const ConfigFile& contents = loaded->contents;
    return ConvertProject(
        {contents.project, ChosenLanguageMaps(), kDataStructureVersion, contents.packVersion, {}});
}

}  // namespace parlo::cli
