// SPDX-License-Identifier: GPL-3.0-or-later
// A port the system will not open for the user: the message names the group
// that owns the device and how to join it, instead of blaming the cable.

#include "radio/device_access.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "i18n/text_numbers.h"
#include "radio/transfer_report.h"
#include "radio/usb_port.h"
#include "support/test_support.h"

namespace parlo::radio {
namespace {

TEST(DeviceAccess, TheGroupAndWhereTheUserStandsWithIt) {
    const std::map<gid_t, std::string> names{{20, "dialout"}, {1000, "ana"}};
    const auto nameOf = [&](gid_t gid) -> std::optional<std::string> {
        const auto found = names.find(gid);
        if (found == names.end()) return std::nullopt;
        return found->second;
    };
    struct Case {
        const char* what;
        gid_t device;
        std::vector<gid_t> session, account;
        DeviceGroup expected;
    };
    const Case cases[] = {
        {"not in the group", 20, {1000}, {1000}, {"dialout", false, false}},
        {"joined, not logged in again", 20, {1000}, {1000, 20}, {"dialout", false, true}},
        {"in the group", 20, {1000, 20}, {1000, 20}, {"dialout", true, true}},
        {"a group without a name", 4242, {1000}, {1000}, {"4242", false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DeviceGroup group = DescribeDeviceGroup(c.device, c.session, c.account, nameOf);
        EXPECT_EQ(group.name, c.expected.name);
        EXPECT_EQ(group.inSession, c.expected.inSession);
        EXPECT_EQ(group.inAccount, c.expected.inAccount);
    }
}

TEST(DeviceAccess, TheMessageSaysWhichGroupToJoinAndHow) {
    struct Case {
        const char* what;
        std::optional<DeviceGroup> group;
        int text;
        std::vector<ProblemNote> notes;
    };
    const Case cases[] = {
        {"not in the group",
         DeviceGroup{"dialout", false, false},
         kTextPortNotPermitted,
         {{kTextJoinDeviceGroup, "dialout"}}},
        {"joined, not logged in again",
         DeviceGroup{"dialout", false, true},
         kTextPortNotPermitted,
         {{kTextGroupNeedsNewLogin, "dialout"}}},
        // In the group and still refused: the group is not the reason.
        {"in the group", DeviceGroup{"dialout", true, true}, kTextNoConnection, {}},
        {"not refused", std::nullopt, kTextNoConnection, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TransferReport report;
        report.end = TransferEnd::kNoConnection;
        report.connectionError = "USB0: /dev/ttyACM0: cannot open: Permission denied";
        report.deniedByGroup = c.group;
        const Problem message = DescribeTransfer(report);
        EXPECT_EQ(message.textNumber, c.text);
        EXPECT_EQ(message.detail, report.connectionError);
        std::vector<ProblemNote> notes = message.notes;
        std::erase(notes, ProblemNote{kTextRadioUntouched, {}});
        EXPECT_EQ(notes, c.notes);
    }
}

// The port layer tells a device it may not open from one that is missing or
// busy, and reads the group from the device. Run as an unprivileged user
// (root opens anything): as nobody when the tests run as root.
TEST(DeviceAccess, APortThatMayNotBeOpenedNamesTheDevicesGroup) {
    test::TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const auto device = dir / "ttyACM0";
    test::WriteFile(device, "");
    ASSERT_EQ(::chmod(device.c_str(), 0), 0);
    struct stat st {};
    ASSERT_EQ(::stat(device.c_str(), &st), 0);
    const group* owner = ::getgrgid(st.st_gid);
    const std::string expected = owner ? owner->gr_name : std::to_string(st.st_gid);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Exit codes: 0 as expected, 1 opened, 2 no group given, 3 another group.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(4);
        CNuk_uplink port(1, dir.path());
        if (port.OpenPort(0)) ::_exit(1);
        const auto denied = port.AccessDenied();
        if (!denied) ::_exit(2);
        ::_exit(denied->name == expected ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // A missing device is no matter of permission.
    CNuk_uplink port(1, dir.path());
    EXPECT_FALSE(port.OpenPort(7));
    EXPECT_FALSE(port.AccessDenied());
}

}  // namespace
}  // namespace parlo::radio
