// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the transfer engine finds its radios: the list the port selector
// shows and, for an entry of that list, the port object a transfer talks to
// the radio through. The serial ports of a device folder are the provider
// of the programs; tests put radios of their own process under the engine
// in their place.

#include <filesystem>
#include <memory>
#include <vector>

#include "radio/port_scan.h"
#include "radio/usb_port.h"

namespace parlo::radio {

// A transfer (and a model check) asks for its port once, at its start, and
// makes every connection of the transfer on that one port object. The owner
// of an engine may scan while a transfer asks for its port on the worker, so
// both calls must be safe to make at the same time.
class PortProvider {
public:
    virtual ~PortProvider() = default;
    // The ports present, as the port selector lists them; never empty.
    virtual std::vector<PortListEntry> ScanPorts() = 0;
    // A port object (not open yet) for the radio an entry names; nothing for
    // "None". It is bound to the device the entry leads to now.
    virtual std::unique_ptr<CBaseComm> PortFor(PortEntry entry) = 0;
    // A port object bound to `device`, a device a scan listed for `entry`:
    // it opens that device, wherever the entry leads by then, and only while
    // it is still the same device.
    virtual std::unique_ptr<CBaseComm> PortForDevice(PortEntry entry,
                                                     const DeviceIdentity& device) = 0;
};

// The serial devices of a device folder (empty: DeviceDir() at each use):
// ttyACM<n> for USB 2.0 entries, ttyUSB* for USB 1.0 entries.
class SerialPortProvider : public PortProvider {
public:
    explicit SerialPortProvider(std::filesystem::path deviceDir = {});
    std::vector<PortListEntry> ScanPorts() override;
    std::unique_ptr<CBaseComm> PortFor(PortEntry entry) override;
    std::unique_ptr<CBaseComm> PortForDevice(PortEntry entry,
                                             const DeviceIdentity& device) override;

private:
    std::unique_ptr<SerialComm> MakePort(PortEntry entry) const;

    const std::filesystem::path m_deviceDir;
};

}  // namespace parlo::radio
