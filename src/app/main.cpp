// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <iostream>

#include "app/caption_fit.h"
#include "app/parlo_app.h"
#include "app/window_command_line.h"
#include "cmdline/command_line.h"

int main(int argc, char** argv) {
    // --help and --version answer before Qt starts, so they need no display.
    CLI::App commandLine;
    parlo::WindowOptions options;
    parlo::DefineWindowCommandLine(commandLine, options);
    if (const auto exit =
            parlo::cmdline::ParseCommandLine(commandLine, argc, argv, std::cout, std::cerr))
        return *exit;
    // Qt's options are written with one dash; two dashes are ours alone.
    for (const std::string& argument : commandLine.remaining()) {
        if (argument.size() > 2 && argument.starts_with("--")) {
            parlo::cmdline::PrintUsageError("parlo", "unknown option '" + argument + "'",
                                            std::cerr);
            return parlo::cmdline::kExitUsage;
        }
    }
    if (!options.checkCaptions.empty())
        return parlo::CheckCaptions(argc, argv, options.checkCaptions);

    // Without a display Qt would abort with a message about plugins; say plainly
    // what is missing instead.
    if (!parlo::CParloApp::HasDisplay()) {
        std::fprintf(stderr,
                     "parlo: no display available (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                     "use parlo-cli for the same jobs in a terminal\n");
        return parlo::cmdline::kExitFailure;
    }
    parlo::CParloApp app;
    return app.InitInstance(argc, argv);
}
