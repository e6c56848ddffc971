// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_command_line.h"

#include "cmdline/command_line.h"

namespace parlo {

// Declares the window program's command line: an optional project file and a caption check, on top
// of what SetUpCommandLine sets up. Parsing happens later, and CLI11 then writes the values into
// `options` by reference, so that object must outlive the parse. Arguments it does not know are
// kept rather than refused.
void DefineWindowCommandLine(CLI::App& app, WindowOptions& options) {
    cmdline::SetUpCommandLine(app, "parlo");
    app.description(
        "Put together the voice prompts of a two-way radio, pack them into its voice package, "
        "write them into the radio and read them back, in a window.");
    // A name without dashes makes this a positional argument.
    app.add_option("PROJECT", options.projectFile, "Project file (.ipc) to open");
    app.add_option("--check-captions", options.checkCaptions,
                   "Measure the captions of this language file in the window's font and print "
                   "each that its control would cut off, then end; needs no display "
                   "(parlo-cli lang --file uses it)")
        ->type_name("FILE");
    // Qt's own options pass on to Qt, which says what it makes of them.
    app.allow_extras();
    app.footer(
        "Qt's own options, written with one dash (-platform, -style, -reverse, ...), are "
        "passed on to Qt.\n\n"
        "Exit codes: 0 the window was closed (or the captions were measured), 1 no display "
        "or the language file could not be read, 2 wrong command line.");
}

}  // namespace parlo
