// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The port layer: serial devices in the device folder, opened in raw mode.
// CNuk_uplink serves the USB 2.0 ports (ttyACM<n>, port number n), and
// CNuk_uplink10 the USB 1.0 ports (ttyUSB*, numbered 1, 2, ... in name
// order). Both look the same to the protocol layer above them, and a test can
// put its own CBaseComm under the protocol.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "radio/device_access.h"
#include "radio/device_identity.h"

namespace parlo::radio {

inline constexpr const char* kDeviceDirEnvVar = "PARLO_DEVICE_DIR";
// A port number is one byte: ports with a higher number cannot be reached.
inline constexpr unsigned kMaxPortNumber = 255;
// The buffer GetPortCount fills holds one byte for every port number.
inline constexpr std::size_t kPortCountBufferSize = kMaxPortNumber + 1;

// The folder holding the serial devices: PARLO_DEVICE_DIR when set, else /dev.
std::filesystem::path DeviceDir();

// Opens a serial device for reading and writing in raw mode (no echo, no line
// editing, no translation, 8 data bits) and drops any bytes waiting in it.
// On failure `errorNumber` (when given) receives the system's error number.
[[nodiscard]] Outcome<FdHandle> OpenSerialDevice(const std::filesystem::path& device,
                                                 int* errorNumber = nullptr);

// Base of the port classes. ReadPortData waits at most the wait timeout for
// the first byte and returns what has arrived by then (a serial device
// counts the timeout in tenths of a second, rounded up); WritePortData waits
// at most as long for the device to take its bytes.
class CBaseComm {
public:
    virtual ~CBaseComm() = default;
    // Writes the numbers of the ports present (USB 2.0 kind) to `buffer`
    // (kPortCountBufferSize bytes; each number at most once) and returns how
    // many there are.
    virtual std::uint16_t GetPortCount(unsigned char* buffer) = 0;
    virtual bool OpenPort(unsigned char portNumber) = 0;
    virtual int ClosePort() = 0;
    // Bytes read (at least 1), 0 when nothing came within the read timeout,
    // -1 when the port is closed, gone or failed.
    virtual long ReadPortData(unsigned char* buffer, unsigned long length) = 0;
    // Bytes written (all of them), or -1.
    virtual long WritePortData(unsigned char* buffer, unsigned long length) = 0;
    // Drops bytes received but not read yet.
    virtual void DiscardInput() {}
    // A name for messages and the trace, e.g. "ttyACM3".
    virtual std::string PortName() const = 0;
    // Why the last OpenPort failed, for messages; empty when unknown.
    virtual std::string LastError() const { return {}; }
    // The device the port is bound to; empty when it is not bound to one.
    virtual DeviceIdentity Device() const { return {}; }
    // True when the last OpenPort failed because another device is behind
    // the port than the one it is bound to.
    virtual bool DeviceChanged() const { return false; }
    // When the system refused the last OpenPort for want of permission: the
    // group that owns the device, which the user would have to be in.
    virtual std::optional<DeviceGroup> AccessDenied() const { return std::nullopt; }

    // The clock the waits on this port are measured by: the system's steady
    // clock, or a test port's own clock (on which a wait may take no time).
    virtual std::chrono::steady_clock::time_point Now() const {
        return std::chrono::steady_clock::now();
    }

    void SetWaitTimeout(std::chrono::milliseconds timeout) { m_waitTimeout = timeout; }
    std::chrono::milliseconds WaitTimeout() const { return m_waitTimeout; }

private:
    std::chrono::milliseconds m_waitTimeout{1000};
};

// A port that is a serial device file; the subclasses say which file a port
// number names.
class SerialComm : public CBaseComm {
public:
    // Binds the port to the device that `portNumber` names now (for USB 1.0
    // ports a place in a list that shifts when a device goes). Every later
    // OpenPort opens that device, whatever number it is given, and only while
    // the node still leads to the same device; when the number named none,
    // every OpenPort fails.
    void Bind(unsigned char portNumber);
    // Binds the port to a device a scan found.
    void BindTo(const DeviceIdentity& device);
    DeviceIdentity Device() const override { return m_bound; }
    bool DeviceChanged() const override { return m_changed; }

    bool OpenPort(unsigned char portNumber) override;
    int ClosePort() override;
    long ReadPortData(unsigned char* buffer, unsigned long length) override;
    long WritePortData(unsigned char* buffer, unsigned long length) override;
    void DiscardInput() override;
    std::string PortName() const override { return m_name; }
    std::string LastError() const override { return m_error; }
    std::optional<DeviceGroup> AccessDenied() const override { return m_denied; }

    // The folder the ports are looked for in.
    const std::filesystem::path& Folder() const { return m_folder; }

protected:
    explicit SerialComm(std::filesystem::path folder);
    // The device file of a port number, or nothing when there is none.
    virtual std::filesystem::path DevicePath(unsigned char portNumber) = 0;

private:
    bool StillBound(int fd);
    bool SetReadTenths(int tenths);

    std::filesystem::path m_folder;
    FdHandle m_fd;      // writes, without blocking; holds the lock
    FdHandle m_reader;  // the same device, reads that block for the terminal's timer
    int m_readTenths = 0;
    std::string m_name;
    std::string m_error;
    bool m_isBound = false;
    DeviceIdentity m_bound;  // empty when bound to a number that named no device
    bool m_changed = false;
    std::optional<DeviceGroup> m_denied;
};

// USB 2.0 ports: ttyACM<n> in the device folder, port number n (0..255);
// other names beginning with ttyACM are no port.
class CNuk_uplink : public SerialComm {
public:
    // `mode` is kept for the call contract (always 1); an empty folder means DeviceDir().
    explicit CNuk_uplink(int mode, std::filesystem::path folder = {});
    std::uint16_t GetPortCount(unsigned char* buffer) override;
    // The port numbers present, in ascending order.
    std::vector<unsigned char> PortNumbers() const;

protected:
    std::filesystem::path DevicePath(unsigned char portNumber) override;
};

// USB 1.0 ports: ttyUSB* in the device folder, numbered from 1 in name order
// (the digits compared as numbers, so ttyUSB2 comes before ttyUSB10); the
// first 255 of them.
class CNuk_uplink10 : public SerialComm {
public:
    explicit CNuk_uplink10(std::filesystem::path folder = {});
    std::uint16_t GetPortCount(unsigned char* buffer) override;
    std::vector<std::filesystem::path> Devices() const;

protected:
    std::filesystem::path DevicePath(unsigned char portNumber) override;
};

}  // namespace parlo::radio
