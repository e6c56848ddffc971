// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio/port_provider.h"

namespace parlo::radio {

SerialPortProvider::SerialPortProvider(std::filesystem::path deviceDir)
    : m_deviceDir(std::move(deviceDir)) {}

// Fresh port objects for every scan and every transfer: nothing is shared
// between the owner's thread and a worker.
std::vector<PortListEntry> SerialPortProvider::ScanPorts() {
    return radio::ScanPorts(m_deviceDir.empty() ? DeviceDir() : m_deviceDir);
}

// A port object of the entry's kind, not bound yet; nothing for "None".
std::unique_ptr<SerialComm> SerialPortProvider::MakePort(PortEntry entry) const {
    if (entry.kind == kPortKindNone) return nullptr;
    if (entry.kind == kPortKindUsb10) return std::make_unique<CNuk_uplink10>(m_deviceDir);
    return std::make_unique<CNuk_uplink>(1, m_deviceDir);
}

// The port is bound at once to the device the entry names now, so a list
// that shifts later (a USB 1.0 device that goes) cannot move it elsewhere.
std::unique_ptr<CBaseComm> SerialPortProvider::PortFor(PortEntry entry) {
    std::unique_ptr<SerialComm> port = MakePort(entry);
    if (port) port->Bind(entry.number);
    return port;
}

std::unique_ptr<CBaseComm> SerialPortProvider::PortForDevice(PortEntry entry,
                                                             const DeviceIdentity& device) {
    std::unique_ptr<SerialComm> port = MakePort(entry);
    if (port) port->BindTo(device);
    return port;
}

}  // namespace parlo::radio
