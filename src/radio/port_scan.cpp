// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio/port_scan.h"

#include <algorithm>
#include <cctype>

namespace parlo::radio {
namespace {

// Builds the list of ports from what a USB 2.0 and a USB 1.0 port object report, and resolves
// names a user gives back to entries of it. ScanPorts turns each port or device into an entry with
// its text and device identity, then passes the lot through SortedPortList, which puts in "None"
// when nothing was found. The lookups work on a list already built and never scan themselves.
// Entry texts are compared through Lower both in the sort and in the lookups, so letter case
// matters in neither.
std::string Lower(std::string_view s) {
    std::string out(s);
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return out;
}

}  // namespace

std::string PortEntryText(PortEntry entry) {
    switch (entry.kind) {
        case kPortKindNone:
            return "None";
        case kPortKindUsb10:
            return "USB" + std::to_string(entry.number) + " (1.0)";
        default:
            return "USB" + std::to_string(entry.number);
    }
}

// An empty list counts as no radio too, since none_of is true for it.
bool ListsNoRadio(const std::vector<PortListEntry>& list) {
    return std::none_of(list.begin(), list.end(),
                        [](const PortListEntry& e) { return e.entry.kind != kPortKindNone; });
}

// The port objects are asked for lists of their own size, never through a
// buffer of fixed size, so no number of device names can overrun anything.
// Each entry carries the identity of the device it leads to now.
std::vector<PortListEntry> ScanPorts(CNuk_uplink& usbPort20, CNuk_uplink10& usbPort10) {
    std::vector<PortListEntry> entries;
    for (unsigned char number : usbPort20.PortNumbers()) {
        const PortEntry entry{kPortKindUsb20, number};
        entries.push_back(
            {PortEntryText(entry), entry,
             ReadDeviceIdentity(usbPort20.Folder(), "ttyACM" + std::to_string(number))});
    }
    const std::vector<std::filesystem::path> devices = usbPort10.Devices();
    // A USB 1.0 number is the 1-based position in Devices(), not the digits of the node name: a
    // lone ttyUSB3 becomes "USB1 (1.0)". Devices past kMaxPortNumber are left out.
    for (std::size_t k = 1; k <= devices.size() && k <= kMaxPortNumber; ++k) {
        const PortEntry entry{kPortKindUsb10, static_cast<std::uint8_t>(k)};
        entries.push_back(
            {PortEntryText(entry), entry,
             ReadDeviceIdentity(usbPort10.Folder(), devices[k - 1].filename().string())});
    }
    return SortedPortList(std::move(entries));
}

// These entries carry no device identity, so FindPort can match them by text only.
std::vector<PortListEntry> SortedPortList(const std::vector<PortEntry>& entries) {
    std::vector<PortListEntry> list;
    for (const PortEntry& entry : entries) list.push_back({PortEntryText(entry), entry});
    return SortedPortList(std::move(list));
}

std::vector<PortListEntry> SortedPortList(std::vector<PortListEntry> list) {
    if (list.empty()) list.push_back({PortEntryText({}), {}});
    // A sorted list compares texts without regard to letter case.
    std::stable_sort(list.begin(), list.end(), [](const PortListEntry& a, const PortListEntry& b) {
        // Texts compare character by character, so "USB10" comes before "USB2", and "USB1" before
        // "USB1 (1.0)".
        return Lower(a.text) < Lower(b.text);
    });
    return list;
}

std::vector<PortListEntry> ScanPorts(const std::filesystem::path& deviceDir) {
    CNuk_uplink usbPort20(1, deviceDir);
    CNuk_uplink10 usbPort10(deviceDir);
    return ScanPorts(usbPort20, usbPort10);
}

void SortByPortNumber(std::vector<PortListEntry>& list) {
    std::stable_sort(list.begin(), list.end(), [](const PortListEntry& a, const PortListEntry& b) {
        const auto key = [](const PortEntry& e) {
            // "USB2" gives (2, 0), "USB2 (1.0)" gives (2, 1) and "USB10" gives (10, 0), which sort
            // in that order.
            return std::pair(e.number, e.kind == kPortKindUsb10 ? 1 : 0);
        };
        return key(a.entry) < key(b.entry);
    });
}

std::optional<PortEntry> FindPortEntry(const std::vector<PortListEntry>& list,
                                       std::string_view text) {
    const std::string wanted = Lower(text);
    for (const auto& e : list)
        if (Lower(e.text) == wanted) return e.entry;
    return std::nullopt;
}

std::optional<PortListEntry> FindPort(const std::vector<PortListEntry>& list, std::string_view name,
                                      const std::filesystem::path& deviceDir) {
    const std::string wanted = Lower(name);
    for (const auto& e : list)
        if (Lower(e.text) == wanted) return e;
    namespace fs = std::filesystem;
    const fs::path path(name);
    // A path names a device of the device folder, however it is written.
    std::error_code ec;
    // equivalent compares the directories themselves, so a relative or linked spelling of the
    // folder matches. With ec it returns false on an error instead of throwing, and the path is
    // then refused.
    const bool inFolder =
        path.has_parent_path() && fs::equivalent(path.parent_path(), deviceDir, ec);
    if (path.has_parent_path() && !inFolder) return std::nullopt;
    // A bare name such as "ttyUSB1" has no parent path and arrives here unchecked. Device names,
    // unlike entry texts, must match in letter case.
    const std::string deviceName = path.filename().string();
    for (const auto& e : list)
        if (!e.device.Empty() && e.device.name == deviceName) return e;
    return std::nullopt;
}

}  // namespace parlo::radio
