// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The virtual radio's device: a pseudo-terminal whose slave side is
// published in the device folder as ttyACM<n> or ttyUSB<n>, and the loop
// that answers requests on it until a signal ends the program.

#include <filesystem>
#include <optional>
#include <string>

#include "base/file_io.h"
#include "radio/link_model.h"
#include "vradio/reply_pacer.h"
#include "vradio/virtual_radio.h"

namespace parlo::vradio {

struct DeviceOptions {
    std::filesystem::path folder;               // the device folder
    bool usb1 = false;                          // ttyUSB<n> instead of ttyACM<n>
    std::optional<int> portNumber;              // n; the lowest free one when not given
    std::optional<radio::LinkModel> linkSpeed;  // pace replies like this link
    // The USB device published in the device folder's sysfs view (see
    // radio/device_identity.h) when either is given.
    std::string serial;
    std::string usbPath;
};

class PtyDevice {
public:
    PtyDevice() = default;
    ~PtyDevice();  // removes the device link
    PtyDevice(const PtyDevice&) = delete;
    PtyDevice& operator=(const PtyDevice&) = delete;

    // The problem's reason says what failed.
    [[nodiscard]] std::optional<Problem> Create(const DeviceOptions& options);
    const std::filesystem::path& LinkPath() const { return m_link; }

    // Answers requests until SIGINT, SIGTERM or SIGHUP arrives or the radio
    // vanishes. Returns the exit code.
    int Serve(VirtualRadio& radio);

private:
    bool Reply(const Response& response);
    [[nodiscard]] std::optional<Problem> Publish(const DeviceOptions& options,
                                                 const std::string& name);
    void Unpublish();

    FdHandle m_master;
    FdHandle m_slave;  // held open so the master never sees a hang-up between clients
    FdHandle m_signals;
    std::filesystem::path m_link;
    std::optional<radio::LinkModel> m_linkSpeed;
    // What Publish made: the tty's class folder and the USB device's folder.
    std::filesystem::path m_sysfsClass;
    std::filesystem::path m_sysfsDevice;
};

}  // namespace parlo::vradio
