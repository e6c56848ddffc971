// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of the window program, parlo. It is read before Qt starts,
// so that --help and --version answer on the terminal without a display; Qt's
// own options (-platform, -style, ...) are left for Qt. Its manual page and
// shell completions are made from this definition. Free of Qt.

#include <string>

#include <CLI/CLI.hpp>

namespace parlo {

struct WindowOptions {
    std::string projectFile;    // opened at start
    std::string checkCaptions;  // a language file whose captions are measured instead
};

void DefineWindowCommandLine(CLI::App& app, WindowOptions& options);

}  // namespace parlo
