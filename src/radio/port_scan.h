// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The list of radio ports as the port selector shows it: every USB 2.0 port
// as "USB<n>", every USB 1.0 port as "USB<k> (1.0)", or the one entry "None",
// in the order of a list sorted by text. The first entry is the one selected.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "radio/radio_link.h"
#include "radio/usb_port.h"

namespace parlo::radio {

// What a port entry carries: the port kind (20, 10, or 0 for "None") and
// the port number.
struct PortEntry {
    std::uint8_t kind = kPortKindNone;
    std::uint8_t number = 0;
    friend bool operator==(const PortEntry&, const PortEntry&) = default;
};

struct PortListEntry {
    std::string text;
    PortEntry entry;
    // The device the entry leads to at the time of the scan; empty for
    // "None" and where the provider does not know it.
    DeviceIdentity device = {};
};

// The text an entry shows.
std::string PortEntryText(PortEntry entry);

// The list of these entries sorted by text, or the one entry "None".
std::vector<PortListEntry> SortedPortList(const std::vector<PortEntry>& entries);
std::vector<PortListEntry> SortedPortList(std::vector<PortListEntry> entries);

// Whether the list is the one entry "None": no radio is there.
bool ListsNoRadio(const std::vector<PortListEntry>& list);

// Asks both port objects for their ports and builds the sorted list; never empty.
std::vector<PortListEntry> ScanPorts(CNuk_uplink& usbPort20, CNuk_uplink10& usbPort10);
// The same with port objects for `deviceDir`.
std::vector<PortListEntry> ScanPorts(const std::filesystem::path& deviceDir = DeviceDir());

// The list in the order of its port numbers (USB2 before USB10), a USB 2.0
// port before the USB 1.0 port of the same number: the order of a table of
// many radios, where the port selector keeps the order of sorted texts.
void SortByPortNumber(std::vector<PortListEntry>& list);

// The entry whose text matches `text` (letter case ignored).
std::optional<PortEntry> FindPortEntry(const std::vector<PortListEntry>& list,
                                       std::string_view text);
// The entry a user names: by its text ("USB2 (1.0)", letter case ignored),
// by its device's name ("ttyUSB1") or by a path to that device in the
// device folder ("/dev/ttyUSB1").
std::optional<PortListEntry> FindPort(const std::vector<PortListEntry>& list, std::string_view name,
                                      const std::filesystem::path& deviceDir);

}  // namespace parlo::radio
