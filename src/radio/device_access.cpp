// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio/device_access.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace parlo::radio {
namespace {

// Finds the group that owns a device node and whether the user has it. DeviceOwnerGroup collects
// the facts from the system, and DescribeDeviceGroup compares them without asking the system
// itself, apart from the name lookup it is given. Process and account are kept apart because a
// user just added to a group has it in the account, while running processes keep their old groups.
std::vector<gid_t> SessionGroups() {
    // With size 0 getgroups only returns the count, which sizes the list for the second call. A
    // failure gives -1 and is taken as 0.
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(0, ::getgroups(0, nullptr))));
    const int count = ::getgroups(static_cast<int>(groups.size()), groups.data());
    groups.resize(static_cast<std::size_t>(std::max(0, count)));
    // POSIX leaves open whether getgroups includes the effective group, so it is added; a
    // duplicate does no harm to a search.
    groups.push_back(::getegid());
    return groups;
}

std::vector<gid_t> AccountGroups() {
    const passwd* user = ::getpwuid(::getuid());
    if (user == nullptr) return {};
    int count = 64;
    std::vector<gid_t> groups;
    for (int attempt = 0; attempt < 4; ++attempt) {
        groups.resize(static_cast<std::size_t>(count));
        // When the list is too small, the call fails and puts the needed number into count, so the
        // next round has room. On success count is the number found, and the list is cut to it.
        if (::getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count) >= 0) {
            groups.resize(static_cast<std::size_t>(count));
            return groups;
        }
    }
    return {};
}

std::optional<std::string> GroupName(gid_t gid) {
    const group* entry = ::getgrgid(gid);
    if (entry == nullptr || entry->gr_name == nullptr) return std::nullopt;
    return std::string(entry->gr_name);
}

bool Holds(std::span<const gid_t> groups, gid_t gid) {
    return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

}  // namespace

DeviceGroup DescribeDeviceGroup(gid_t deviceGroup, std::span<const gid_t> sessionGroups,
                                std::span<const gid_t> accountGroups,
                                const std::function<std::optional<std::string>(gid_t)>& nameOf) {
    DeviceGroup group;
    group.name = nameOf(deviceGroup).value_or(std::to_string(deviceGroup));
    group.inSession = Holds(sessionGroups, deviceGroup);
    // A group the process holds counts as the account's too, even where the group database does
    // not list it.
    group.inAccount = group.inSession || Holds(accountGroups, deviceGroup);
    return group;
}

std::optional<DeviceGroup> DeviceOwnerGroup(const std::filesystem::path& device) {
    struct stat st {};
    // stat follows links, so for a link this is the group of the device it leads to.
    if (::stat(device.c_str(), &st) != 0) return std::nullopt;
    const std::vector<gid_t> session = SessionGroups();
    const std::vector<gid_t> account = AccountGroups();
    return DescribeDeviceGroup(st.st_gid, session, account, GroupName);
}

}  // namespace parlo::radio
