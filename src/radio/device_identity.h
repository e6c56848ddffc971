// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What tells one radio from another. The system knows the device: the name
// of its node in the device folder, the device number behind that node and,
// for a USB radio, what sysfs says of the USB device (serial number, vendor,
// product and the physical port path). The radio itself adds its
// information block, of which a digest and the model text are kept.
//
// The sysfs view of a device folder is "/sys" for /dev and the folder "sys"
// inside any other device folder, where parlo-vradio publishes its device
// the way sysfs shows a real one, so the scan reads both the same way:
//   <sysfs>/class/tty/<name>/device  ->  a folder at or below the USB device,
//   whose nearest ancestor holding "idVendor" is the USB device (its name is
//   the physical port path, e.g. "1-1.2"; "serial", "idVendor", "idProduct").

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace parlo::radio {

struct DeviceIdentity {
    std::string name;                // the node's name in the device folder, e.g. "ttyACM0"
    std::uint64_t deviceNumber = 0;  // the device behind the node (st_rdev); 0: unknown
    std::string serial;              // the USB device's serial number; empty: none
    std::string vendor;              // idVendor, four hex digits
    std::string product;             // idProduct
    std::string usbPath;             // the physical port path, e.g. "1-1.2"

    bool Empty() const { return name.empty(); }
    friend bool operator==(const DeviceIdentity&, const DeviceIdentity&) = default;
};

// The sysfs view of `deviceDir`.
std::filesystem::path SysfsRootFor(const std::filesystem::path& deviceDir);

// What the system says now of the node `name` in `deviceDir`; the name alone
// when the node is gone, the sysfs fields empty where sysfs says nothing.
DeviceIdentity ReadDeviceIdentity(const std::filesystem::path& deviceDir, const std::string& name);

// A device that was resolved as `before` is still the same one: the same
// node name, device number and USB device.
bool SameDevice(const DeviceIdentity& before, const DeviceIdentity& now);

// One line for people: "ttyACM0, USB 1209:7072 serial AB12 at 1-1.2".
std::string DescribeDevice(const DeviceIdentity& device);

// A radio's identity: the device it was reached through, a digest of its
// whole 185-byte information block (SHA-256, hex) and its model text.
struct RadioIdentity {
    DeviceIdentity device;
    std::string infoDigest;
    std::string model;
    friend bool operator==(const RadioIdentity&, const RadioIdentity&) = default;
};

// What Parlo knows one radio by, across ports and plug-ins: the USB serial
// number with vendor and product when the device has one ("usb:..."), else
// the model text and the digest of the information block ("info:...").
// Radios of one model without serial numbers may share a key.
std::string RadioKey(const RadioIdentity& radio);
// True when the key comes from a USB serial number.
bool KeyIsSerial(std::string_view key);

}  // namespace parlo::radio
