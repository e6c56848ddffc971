// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio/device_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/file_io.h"

namespace parlo::radio {
namespace {

namespace fs = std::filesystem;

// sysfs attribute files are a line of text; anything longer is no attribute.
// Their size on disk says nothing (sysfs gives every file 4096 bytes), so
// they are read to their end.
constexpr std::size_t kMaxAttributeSize = 256;
// From the tty's "device" folder up to the USB device: the interface, and
// for a USB serial converter its port, lie between.
constexpr int kMaxLevelsUp = 4;

// Returns an empty text for anything that is missing, not a regular file, empty or too long.
// O_NONBLOCK keeps the open from waiting on a pipe, O_NOFOLLOW refuses a link, and fstat looks at
// the very file that was opened.
std::string Attribute(const fs::path& file) {
    const FdHandle fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
    struct stat st {};
    if (!fd.IsOpen() || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    // The one byte extra tells a text of exactly 256 bytes, which is accepted, from a longer one.
    char buffer[kMaxAttributeSize + 1];
    const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n <= 0 || static_cast<std::size_t>(n) > kMaxAttributeSize) return {};
    std::string text(buffer, static_cast<std::size_t>(n));
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

void ReadUsbDevice(const fs::path& sysfs, const std::string& name, DeviceIdentity& device) {
    std::error_code ec;
    // The "device" entry is a link in sysfs. It has to be resolved first, as the parents of the
    // unresolved path would lead through class/tty and not to the USB device.
    fs::path at = fs::canonical(sysfs / "class" / "tty" / name / "device", ec);
    if (ec) return;
    // Looks at the folder itself and up to four above it. The parent of the root is the root
    // again, so the level count is what ends the walk there.
    for (int level = 0; level <= kMaxLevelsUp && !at.empty(); ++level, at = at.parent_path()) {
        if (!fs::is_regular_file(at / "idVendor", ec)) continue;
        device.vendor = Attribute(at / "idVendor");
        device.product = Attribute(at / "idProduct");
        device.serial = Attribute(at / "serial");
        device.usbPath = at.filename().string();
        return;
    }
}

}  // namespace

fs::path SysfsRootFor(const fs::path& deviceDir) {
    std::error_code ec;
    // Compares the folders themselves and not their spelling, so "/dev/" or a link to it counts
    // too. If the comparison fails, the folder is treated as any other.
    if (fs::equivalent(deviceDir, "/dev", ec)) return "/sys";
    return deviceDir / "sys";
}

DeviceIdentity ReadDeviceIdentity(const fs::path& deviceDir, const std::string& name) {
    DeviceIdentity device;
    device.name = name;
    struct stat st {};
    if (::stat((deviceDir / name).c_str(), &st) != 0) return device;
    // st_rdev has a meaning only for device nodes; for any other file the number stays 0, meaning
    // unknown.
    device.deviceNumber = S_ISCHR(st.st_mode) ? static_cast<std::uint64_t>(st.st_rdev) : 0;
    ReadUsbDevice(SysfsRootFor(deviceDir), name, device);
    return device;
}

// Another radio can get the same node name and number after a replug, so the USB fields are
// compared as well.
bool SameDevice(const DeviceIdentity& before, const DeviceIdentity& now) {
    return before.name == now.name && before.deviceNumber == now.deviceNumber &&
           before.serial == now.serial && before.vendor == now.vendor &&
           before.product == now.product && before.usbPath == now.usbPath;
}

std::string DescribeDevice(const DeviceIdentity& device) {
    std::string text = device.name;
    if (!device.vendor.empty() || !device.product.empty())
        text += ", USB " + device.vendor + ":" + device.product;
    if (!device.serial.empty()) text += " serial " + device.serial;
    if (!device.usbPath.empty()) text += " at " + device.usbPath;
    return text;
}

// Node name and port path are left out, so the key stays the same when the radio moves to another
// port.
std::string RadioKey(const RadioIdentity& radio) {
    const DeviceIdentity& d = radio.device;
    if (!d.serial.empty()) return "usb:" + d.vendor + ":" + d.product + ":" + d.serial;
    return "info:" + radio.model + ":" + radio.infoDigest;
}

bool KeyIsSerial(std::string_view key) {
    // The prefix is the one RadioKey writes for serial numbers; both have to change together.
    return key.starts_with("usb:");
}

}  // namespace parlo::radio
