// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of parlo-vradio. Its manual page and shell completions are
// made from this definition.

#include <CLI/CLI.hpp>

#include "vradio/radio_options.h"

namespace parlo::vradio {

void DefineCommandLine(CLI::App& app, RadioOptions& options);

}  // namespace parlo::vradio
