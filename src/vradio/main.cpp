// SPDX-License-Identifier: GPL-3.0-or-later
// parlo-vradio: a virtual radio on a pseudo-terminal, for tests, demos and
// trying packages without hardware.

#include <iostream>

#include <CLI/CLI.hpp>

#include "radio/usb_port.h"
#include "vradio/flash_file.h"
#include "vradio/pty_device.h"
#include "vradio/radio_options.h"
#include "vradio/virtual_radio.h"

namespace {

using namespace parlo;

int Run(const std::string& flashPath, const vradio::RadioOptions& options) {
    std::string error;
    const auto setup = vradio::MakeRadioSetup(options, &error);
    if (!setup) {
        std::cerr << "parlo-vradio: " << error << '\n';
        return 2;
    }
    vradio::FlashFile flash;
    if (!flash.Open(flashPath, &error)) {
        std::cerr << "parlo-vradio: " << error << '\n';
        return 1;
    }
    const vradio::DeviceOptions device{radio::DeviceDir(), setup->usb1,   setup->portNumber,
                                       setup->linkSpeed,   setup->serial, setup->usbPath};
    vradio::PtyDevice pty;
    if (!pty.Create(device, &error)) {
        std::cerr << "parlo-vradio: " << error << '\n';
        return 1;
    }
    std::cout << pty.LinkPath().string() << std::endl;
    vradio::VirtualRadio radio(flash, setup->model, setup->faults, setup->flashTiming,
                               setup->serial);
    return pty.Serve(radio);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"parlo-vradio: a virtual radio that answers Parlo over a pseudo-terminal."};
    app.name("parlo-vradio");
    std::string flash;
    app.add_option("--flash", flash, "File holding the flash (created erased when missing)")
        ->required();
    vradio::RadioOptions options;
    vradio::AddRadioOptions(app, options);
    app.footer("The device folder is $" + std::string(radio::kDeviceDirEnvVar) +
               " or /dev. The first line printed is the path of the device created;\n"
               "the device is removed again on SIGINT, SIGTERM or SIGHUP.\n"
               "The flash file covers 1 MiB from address 0xB00000.\n\n" +
               vradio::FaultHelp());
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    return Run(flash, options);
}
