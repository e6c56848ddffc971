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

std::unique_ptr<CBaseComm> SerialPortProvider::PortFor(PortEntry entry) {
    if (entry.kind == kPortKindNone) return nullptr;
    if (entry.kind == kPortKindUsb10) return std::make_unique<CNuk_uplink10>(m_deviceDir);
    return std::make_unique<CNuk_uplink>(1, m_deviceDir);
}

}  // namespace parlo::radio
