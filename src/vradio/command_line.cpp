// SPDX-License-Identifier: GPL-3.0-or-later
#include "vradio/command_line.h"

#include "cmdline/command_line.h"
#include "radio/usb_port.h"
#include "vradio/fault_option.h"
#include "vradio/radio_options.h"

namespace parlo::vradio {

// Describes the program's options and help to a CLI::App; parsing later writes the values straight
// into opt, so opt has to live at least until then. FaultHelp supplies the fault section, so the
// help lists the same names that ParseFault accepts.
void DefineCommandLine(CLI::App& app, RadioOptions& opt) {
    cmdline::SetUpCommandLine(app, "parlo-vradio");
    app.description("A virtual radio that answers Parlo over a pseudo-terminal.");
    app.add_option("--flash", opt.flash, "File holding the flash (created erased when missing)")
        ->required()
        ->type_name("FILE");
    AddRadioOptions(app, opt);
    // The first literal is made a std::string so that the pieces after it can be joined with plus.
    app.footer("The device folder is $" + std::string(radio::kDeviceDirEnvVar) +
               " or /dev. The first line printed is the path of the device created; the "
               "device is removed again on SIGINT, SIGTERM or SIGHUP. The flash file covers "
               "1 MiB from address 0xB00000.\n\n" +
               FaultHelp() +
               "\nExit codes: 0 stopped by a signal or vanished as a fault asked, 1 the flash "
               "file or the device could not be made, 2 wrong command line.");
}

}  // namespace parlo::vradio
