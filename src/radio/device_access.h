// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why the system would not let the user open a radio's serial device. Serial
// devices belong to a group (dialout on Debian); a user outside it sees the
// port but may not open it, and needs to be told which group to join and how.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace parlo::radio {

struct DeviceGroup {
    std::string name;        // the group owning the device; its number when it has no name
    bool inSession = false;  // this process has the group's rights
    bool inAccount = false;  // the system's group database lists the user in it
};

// The group that owns `device` and where the user stands with it. Nothing
// when the device cannot be looked at.
std::optional<DeviceGroup> DeviceOwnerGroup(const std::filesystem::path& device);

// The same from what the system said: the device's group, the groups of
// this process, the groups of the user's account, and a lookup of names.
DeviceGroup DescribeDeviceGroup(gid_t deviceGroup, std::span<const gid_t> sessionGroups,
                                std::span<const gid_t> accountGroups,
                                const std::function<std::optional<std::string>(gid_t)>& nameOf);

}  // namespace parlo::radio
