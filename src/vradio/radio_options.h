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
};

// What they mean.
struct RadioSetup {
    std::optional<int> portNumber;  // the lowest free one when not given
    bool usb1 = false;              // a USB 1.0 port (ttyUSB<n>) instead of ttyACM<n>
    std::string model = kDefaultModel;
    std::vector<Fault> faults;
    std::optional<radio::LinkModel> linkSpeed;  // pace replies like this link
    FlashTiming flashTiming;
};

// Every option of the radio but --flash, as parlo-vradio's manual shows them.
void AddRadioOptions(CLI::App& app, RadioOptions& options);

// The setup the options describe, or nothing with `error` set.
std::optional<RadioSetup> MakeRadioSetup(const RadioOptions& options, std::string* error);

// The setup that parlo-vradio's options (all but --flash) in `args`
// describe, or nothing with `error` set.
std::optional<RadioSetup> ParseRadioSetup(std::vector<std::string> args, std::string* error);

}  // namespace parlo::vradio
