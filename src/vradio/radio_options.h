// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// parlo-vradio's options and the radio they describe. A radio in a test's
// own process is set up from the same words as the program, so a test says
// "--fail status:erase:3" whichever way it reaches the radio.

#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "radio/link_model.h"
#include "vradio/fault_option.h"
#include "vradio/virtual_radio.h"

namespace parlo::vradio {

// The options as given.
struct RadioOptions {
    std::string flash;  // parlo-vradio's --flash; a radio in a test's process has none
    std::optional<int> portNumber;
    bool usb1 = false;
    std::string model = kDefaultModel;
    std::string linkSpeed;
    std::string flashTiming = "none";
    std::vector<std::string> faults;
    std::string serial;
    std::string usbPath;
};

// What they mean.
struct RadioSetup {
    std::optional<int> portNumber;  // the lowest free one when not given
    bool usb1 = false;              // a USB 1.0 port (ttyUSB<n>) instead of ttyACM<n>
    std::string model = kDefaultModel;
    std::vector<Fault> faults;
    std::optional<radio::LinkModel> linkSpeed;  // pace replies like this link
    FlashTiming flashTiming;
    // Published as the USB device's serial number and written into the
    // information block (outside the model text); empty: none.
    std::string serial;
    // The physical port path the USB device is published at; empty: a path
    // made from the device's name when a serial number is published.
    std::string usbPath;
};

// What the radio publishes of its USB device when it has a serial number
// or a port path: a vendor and product of its own, and a port path made
// from its device's name unless one is given.
inline constexpr const char* kPublishedVendor = "1209";
inline constexpr const char* kPublishedProduct = "7072";
std::string PublishedUsbPath(const std::string& deviceName);

// Every option of the radio but --flash, as parlo-vradio's manual shows them.
void AddRadioOptions(CLI::App& app, RadioOptions& options);

// The setup the options describe; the problem's reason names the option
// that is wrong.
[[nodiscard]] Outcome<RadioSetup> MakeRadioSetup(const RadioOptions& options);

// The setup that parlo-vradio's options (all but --flash) in `args`
// describe, or the reason they describe none.
[[nodiscard]] Outcome<RadioSetup> ParseRadioSetup(std::vector<std::string> args);

}  // namespace parlo::vradio
