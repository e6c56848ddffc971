// SPDX-License-Identifier: GPL-3.0-or-later
// parlo-vradio: a virtual radio on a pseudo-terminal, for tests, demos and
// trying packages without hardware.

#include <iostream>

#include "cmdline/command_line.h"
#include "radio/usb_port.h"
#include "vradio/command_line.h"
#include "vradio/flash_file.h"
#include "vradio/pty_device.h"
#include "vradio/radio_options.h"
#include "vradio/virtual_radio.h"

namespace {

using namespace parlo;

// Sets the program up in a fixed order: options are checked, the flash opened, the device created,
// and only then are requests served. Bad options therefore end the program before any device link
// appears, with the usage exit code, while a failed flash or device gives the failure code.
// Returning from here destroys the device, which takes its link away.
int Run(const vradio::RadioOptions& options) {
    const auto setup = vradio::MakeRadioSetup(options);
    if (!setup) {
        std::cerr << "parlo-vradio: " << setup.problem().detail << '\n';
        return cmdline::kExitUsage;
    }
    vradio::FlashFile flash;
    if (const auto failed = flash.Open(options.flash)) {
        std::cerr << "parlo-vradio: " << failed->detail << '\n';
        return cmdline::kExitFailure;
    }
    const vradio::DeviceOptions device{radio::DeviceDir(), setup->usb1,   setup->portNumber,
                                       setup->linkSpeed,   setup->serial, setup->usbPath};
    vradio::PtyDevice pty;
    if (const auto failed = pty.Create(device)) {
        std::cerr << "parlo-vradio: " << failed->detail << '\n';
        return cmdline::kExitFailure;
    }
    // The link exists by now, and the flush lets a script that reads this line open the device at
    // once.
    std::cout << pty.LinkPath().string() << std::endl;
    vradio::VirtualRadio radio(flash, setup->model, setup->faults, setup->flashTiming,
                               setup->serial);
    return pty.Serve(radio);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app;
    vradio::RadioOptions opt;
    vradio::DefineCommandLine(app, opt);
    if (const auto exit = cmdline::ParseCommandLine(app, argc, argv, std::cout, std::cerr))
        return *exit;
    return Run(opt);
}
