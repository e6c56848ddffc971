// SPDX-License-Identifier: GPL-3.0-or-later
#include "vradio/radio_options.h"

#include <algorithm>

namespace parlo::vradio {

// Defines the radio's command-line options and turns their values into a checked RadioSetup.
// AddRadioOptions binds the options to a RadioOptions that the parser fills, and MakeRadioSetup
// then converts the texts and checks the serial number and port path. ParseRadioSetup runs both
// steps on a list of arguments and returns parser errors as a Problem, so its callers handle a
// single kind of failure.
std::string PublishedUsbPath(const std::string& deviceName) {
    return "vradio-" + deviceName;
}

// The parser keeps references to the fields of opt, so opt has to outlive the parse.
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
                const Outcome<Fault> fault = ParseFault(text);
                // An empty string tells CLI11 that the value is accepted. The parsed fault is
                // discarded here; MakeRadioSetup parses the text again to keep it.
                if (fault) return std::string();
                const std::string& error = fault.problem().detail;
                // Cuts the 7 characters of "--fail ", so the option's name isn't shown twice.
                return error.starts_with("--fail ") ? error.substr(7) : error;
            },
            ""))
        ->type_name("FAULT");
    app.add_option("--serial", opt.serial,
                   "Serial number: published as the USB device's serial number and kept in the "
                   "radio information (outside the model text), so radios of one model can be "
                   "told apart")
        ->type_name("SERIAL");
    app.add_option("--usb-path", opt.usbPath,
                   "Physical USB port path the device is published at, e.g. 1-1.2 (default: made "
                   "from the device's name when --serial is given)")
        ->type_name("USBPATH");
}

namespace {

// A serial number and a port path become names in the published device
// folder and sysfs attributes: one line of printable ASCII, no separator.
bool SafeDeviceText(const std::string& text, std::size_t maxLength) {
    // Empty text passes, which is how an option that was not given gets through. "1-1.2" passes
    // too, while "a b" fails on its blank, and "." and ".." are refused because as folder names
    // they would lead elsewhere.
    return text.size() <= maxLength && text != "." && text != ".." &&
           std::all_of(text.begin(), text.end(),
                       [](char c) { return c > ' ' && c < 0x7F && c != '/' && c != '\\'; });
}

}  // namespace

Outcome<RadioSetup> MakeRadioSetup(const RadioOptions& opt) {
    RadioSetup setup;
    setup.portNumber = opt.portNumber;
    setup.usb1 = opt.usb1;
    setup.model = opt.model;
    for (const auto& text : opt.faults) {
        const Outcome<Fault> fault = ParseFault(text);
        // The first bad fault ends the conversion, and its problem is returned unchanged.
        if (!fault) return fault.problem();
        setup.faults.push_back(*fault);
    }
    if (!SafeDeviceText(opt.serial, kMaxSerialLength)) {
        return Problem::Reason("--serial: at most " + std::to_string(kMaxSerialLength) +
                               " printable characters without blanks or slashes");
    }
    if (!SafeDeviceText(opt.usbPath, kMaxSerialLength))
        return Problem::Reason("--usb-path: printable characters without blanks or slashes");
    setup.serial = opt.serial;
    setup.usbPath = opt.usbPath;
    // Without this value linkSpeed keeps its default, and in the same way a flash timing of "none"
    // leaves flashTiming as RadioSetup starts it.
    if (opt.linkSpeed == "usb-fs") setup.linkSpeed = radio::kUsbFullSpeed;
    if (opt.flashTiming == "typical") setup.flashTiming = kTypicalNorTiming;
    return setup;
}

// Takes the arguments by value because they are reversed in place: {"--model", "X"} becomes {"X",
// "--model"}.
Outcome<RadioSetup> ParseRadioSetup(std::vector<std::string> args) {
    CLI::App app;
    RadioOptions options;
    AddRadioOptions(app, options);
    std::reverse(args.begin(), args.end());  // CLI11 takes its arguments last first
    try {
        // CLI11 reports failure by throwing, and a request for help arrives as a ParseError as
        // well.
        app.parse(args);
    } catch (const CLI::ParseError& e) {
        return Problem::Reason(e.what());
    }
    return MakeRadioSetup(options);
}

}  // namespace parlo::vradio
