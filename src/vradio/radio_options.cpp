// SPDX-License-Identifier: GPL-3.0-or-later
#include "vradio/radio_options.h"

#include <algorithm>

namespace parlo::vradio {

void AddRadioOptions(CLI::App& app, RadioOptions& opt) {
    app.add_option("--port-number", opt.portNumber,
                   "Device number n of ttyACM<n> / ttyUSB<n>, 0 to 255 (default: lowest free)")
        ->check(CLI::Range(0, 255).description(""))
        ->type_name("N");
    app.add_flag("--usb1", opt.usb1, "Appear as a USB 1.0 port (ttyUSB<n>) instead of ttyACM<n>");
    app.add_option("--model", opt.model, "Model text in the radio information")
        ->capture_default_str()
        ->type_name("MODEL");
    app.add_option("--link-speed", opt.linkSpeed,
                   "Answer as slowly as a radio on this link (usb-fs: USB full speed)")
        ->check(CLI::IsMember({"usb-fs"}))
        ->type_name("SPEED");
    app.add_option("--flash-timing", opt.flashTiming,
                   "Take as long as a typical serial NOR flash to erase and program "
                   "(typical: 300 ms per 0x20000-byte block erased, two 64 KiB erases of "
                   "150 ms; 0.7 ms per 256-byte page programmed, a partial page counting as "
                   "one), on top of --link-speed; none: answer at once")
        ->check(CLI::IsMember({"typical", "none"}))
        ->capture_default_str()
        ->type_name("TIMING");
    app.add_option("--fail", opt.faults, "Inject a fault (see below); may be repeated")
        ->check(CLI::Validator(
            [](std::string& text) {
                // The parser names the option; the error already does.
                std::string error;
                if (ParseFault(text, &error)) return std::string();
                return error.starts_with("--fail ") ? error.substr(7) : error;
            },
            ""))
        ->type_name("FAULT");
}

std::optional<RadioSetup> MakeRadioSetup(const RadioOptions& opt, std::string* error) {
    RadioSetup setup;
    setup.portNumber = opt.portNumber;
    setup.usb1 = opt.usb1;
    setup.model = opt.model;
    for (const auto& text : opt.faults) {
        auto fault = ParseFault(text, error);
        if (!fault) return std::nullopt;
        setup.faults.push_back(*fault);
    }
    if (opt.linkSpeed == "usb-fs") setup.linkSpeed = radio::kUsbFullSpeed;
    if (opt.flashTiming == "typical") setup.flashTiming = kTypicalNorTiming;
    return setup;
}

std::optional<RadioSetup> ParseRadioSetup(std::vector<std::string> args, std::string* error) {
    CLI::App app;
    RadioOptions options;
    AddRadioOptions(app, options);
    std::reverse(args.begin(), args.end());  // CLI11 takes its arguments last first
    try {
        app.parse(args);
    } catch (const CLI::ParseError& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
    return MakeRadioSetup(options, error);
}

}  // namespace parlo::vradio
