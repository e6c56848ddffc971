// SPDX-License-Identifier: GPL-3.0-or-later
// parlo-vradio: a virtual radio on a pseudo-terminal, for tests, demos and
// trying packages without hardware.

#include <iostream>

#include <CLI/CLI.hpp>

#include "radio/link_model.h"
#include "radio/usb_port.h"
#include "vradio/fault_option.h"
#include "vradio/flash_file.h"
#include "vradio/pty_device.h"
#include "vradio/virtual_radio.h"

namespace {

using namespace parlo;

struct Options {
    std::string flash;
    std::optional<int> portNumber;
    bool usb1 = false;
    std::string model = vradio::kDefaultModel;
    std::string linkSpeed;
    std::string flashTiming = "none";
    std::vector<std::string> faults;
};

void AddOptions(CLI::App& app, Options& opt) {
    app.add_option("--flash", opt.flash, "File holding the flash (created erased when missing)")
        ->required();
    app.add_option("--port-number", opt.portNumber,
                   "Device number n of ttyACM<n> / ttyUSB<n> (default: lowest free)")
        ->check(CLI::Range(0, 255));
    app.add_flag("--usb1", opt.usb1, "Appear as a USB 1.0 port (ttyUSB<n>) instead of ttyACM<n>");
    app.add_option("--model", opt.model, "Model text in the radio information")
        ->capture_default_str();
    app.add_option("--link-speed", opt.linkSpeed,
                   "Answer as slowly as a radio on this link (usb-fs: USB full speed)")
        ->check(CLI::IsMember({"usb-fs"}));
    app.add_option("--flash-timing", opt.flashTiming,
                   "Take as long as a typical serial NOR flash to erase and program "
                   "(typical: 300 ms per 0x20000-byte block erased, two 64 KiB erases of "
                   "150 ms; 0.7 ms per 256-byte page programmed, a partial page counting as "
                   "one), on top of --link-speed; none: answer at once")
        ->check(CLI::IsMember({"typical", "none"}))
        ->capture_default_str();
    app.add_option("--fail", opt.faults, "Inject a fault (see below); may be repeated");
    app.footer("The device folder is $" + std::string(radio::kDeviceDirEnvVar) +
               " or /dev. The first line printed is the path of the device created;\n"
               "the device is removed again on SIGINT, SIGTERM or SIGHUP.\n"
               "The flash file covers 1 MiB from address 0xB00000.\n\n" +
               vradio::FaultHelp());
}

int Run(const Options& opt) {
    std::vector<vradio::Fault> faults;
    for (const auto& text : opt.faults) {
        std::string error;
        auto fault = vradio::ParseFault(text, &error);
        if (!fault) {
            std::cerr << "parlo-vradio: " << error << '\n';
            return 2;
        }
        faults.push_back(*fault);
    }
    std::string error;
    vradio::FlashFile flash;
    if (!flash.Open(opt.flash, &error)) {
        std::cerr << "parlo-vradio: " << error << '\n';
        return 1;
    }
    vradio::DeviceOptions device{radio::DeviceDir(), opt.usb1, opt.portNumber, std::nullopt};
    if (opt.linkSpeed == "usb-fs") device.linkSpeed = radio::kUsbFullSpeed;
    vradio::PtyDevice pty;
    if (!pty.Create(device, &error)) {
        std::cerr << "parlo-vradio: " << error << '\n';
        return 1;
    }
    std::cout << pty.LinkPath().string() << std::endl;
    const vradio::FlashTiming timing =
        opt.flashTiming == "typical" ? vradio::kTypicalNorTiming : vradio::FlashTiming{};
    vradio::VirtualRadio radio(flash, opt.model, std::move(faults), timing);
    return pty.Serve(radio);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"parlo-vradio: a virtual radio that answers Parlo over a pseudo-terminal."};
    app.name("parlo-vradio");
    Options opt;
    AddOptions(app, opt);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    return Run(opt);
}
