// Projects and read-back for the radio subcommands: the conversion of a
// project into a package and the extraction of a flash image.

#include <iostream>

#include "cli/cli.h"
#include "cli/radio_session.h"

namespace parlo::cli {

std::optional<std::vector<std::uint8_t>> BuildProjectImage(const std::string& projectFile) {
    std::cerr << projectFile << ": project files cannot be written by this build yet; convert the project to a .bin "
                                "package and write that\n";
    return std::nullopt;
}

int ExtractImageFile(const std::string& imageFile) {
    std::cerr << imageFile << ": taking flash images apart is not available in this build yet\n";
    return kExitFailure;
}

}  // namespace parlo::cli
