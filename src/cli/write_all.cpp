#include <iostream>

#include "cli/cli.h"
#include "cli/radio_session.h"

namespace parlo::cli {

int WriteToAllPorts(const std::vector<std::uint8_t>&, bool) {
    std::cerr << "--all-ports is not available yet\n";
    return kExitFailure;
}

}  // namespace parlo::cli
