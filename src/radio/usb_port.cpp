// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio/usb_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace parlo::radio {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kAcmPrefix = "ttyACM";
constexpr std::string_view kUsbPrefix = "ttyUSB";

fs::path FolderOrDefault(fs::path folder) {
    return folder.empty() ? DeviceDir() : folder;
}

// The number after `prefix` when the rest of the name is all digits.
std::optional<unsigned long> NumberAfter(const std::string& name, std::string_view prefix) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    const std::string digits = name.substr(prefix.size());
    if (digits.size() > 6 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoul(digits);
}

std::vector<std::string> NamesWithPrefix(const fs::path& folder, std::string_view prefix) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) == 0 && name.size() > prefix.size())
            names.push_back(name);
    }
    return names;
}

// Name order with the trailing digits compared as numbers.
bool NaturalLess(const std::string& a, const std::string& b) {
    auto na = NumberAfter(a, kUsbPrefix), nb = NumberAfter(b, kUsbPrefix);
    if (na && nb) return *na < *nb;
    if (na || nb) return na.has_value();
    return a < b;
}

std::chrono::steady_clock::time_point Deadline(std::chrono::milliseconds timeout) {
    return std::chrono::steady_clock::now() + timeout;
}

// Whole milliseconds to the deadline, rounded up: a wait of the last
// fraction of a millisecond sleeps too rather than polling without a pause.
int MillisLeft(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
}

// Waits for `events` on the descriptor; >0 ready, 0 timed out, <0 hung up or failed.
int WaitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, MillisLeft(deadline));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n;
        if (p.revents & events) return 1;
        return -1;  // POLLHUP, POLLERR or POLLNVAL without data
    }
}

}  // namespace

fs::path DeviceDir() {
    const char* env = std::getenv(kDeviceDirEnvVar);
    return (env != nullptr && *env != '\0') ? fs::path(env) : fs::path("/dev");
}

Outcome<FdHandle> OpenSerialDevice(const fs::path& device, int* errorNumber) {
    auto fail = [&](const char* what) {
        const int err = errno;
        if (errorNumber) *errorNumber = err;
        return Problem::Reason(device.string() + ": " + what + ": " + std::strerror(err));
    };
    FdHandle fd(::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.IsOpen()) return fail("cannot open");
    // One program at a time on a radio: a second writer would corrupt the transfer.
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) return fail("in use by another program");
    termios tio{};
    if (::tcgetattr(fd.Get(), &tio) != 0) return fail("not a serial device");
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, B115200);
    ::cfsetospeed(&tio, B115200);
    if (::tcsetattr(fd.Get(), TCSANOW, &tio) != 0) return fail("cannot set raw mode");
    ::tcflush(fd.Get(), TCIOFLUSH);
    return fd;
}

namespace {

// The terminal's read timer counts tenths of a second, at most 255 of them.
constexpr int kMaxReadTenths = 255;

// A second, blocking description of the device that `writer` has open, for
// reads that wait inside the terminal for the first byte (VMIN 0, VTIME
// t): one system call per reply instead of a poll and a read. Opened by
// name and checked to be the same device, so a link changed in between is
// not followed.
Outcome<FdHandle> OpenReader(const fs::path& device, int writer) {
    auto fail = [&](const char* what) {
        return Problem::Reason(device.string() + ": " + what + ": " + std::strerror(errno));
    };
    FdHandle fd(::open(device.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.IsOpen()) return fail("cannot open");
    struct stat a {};
    struct stat b {};
    if (::fstat(fd.Get(), &a) != 0 || ::fstat(writer, &b) != 0 || a.st_rdev != b.st_rdev ||
        !S_ISCHR(a.st_mode)) {
        errno = ENODEV;
        return fail("changed while it was opened");
    }
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return fail("cannot open");
    return fd;
}

}  // namespace

SerialComm::SerialComm(fs::path folder) : m_folder(std::move(folder)) {}

void SerialComm::Bind(unsigned char portNumber) {
    m_isBound = true;
    const fs::path device = DevicePath(portNumber);
    m_bound = device.empty() ? DeviceIdentity{}
                             : ReadDeviceIdentity(m_folder, device.filename().string());
    if (!m_bound.Empty()) m_name = m_bound.name;
}

void SerialComm::BindTo(const DeviceIdentity& device) {
    m_isBound = true;
    m_bound = device;
    m_name = device.name;
}

bool SerialComm::OpenPort(unsigned char portNumber) {
    m_fd.Reset();
    m_error.clear();
    m_changed = false;
    m_denied.reset();
    const fs::path device = !m_isBound        ? DevicePath(portNumber)
                            : m_bound.Empty() ? fs::path()
                                              : m_folder / m_bound.name;
    if (device.empty()) {
        m_error = "no such port";
        return false;
    }
    int errorNumber = 0;
    Outcome<FdHandle> writer = OpenSerialDevice(device, &errorNumber);
    m_name = device.filename().string();
    if (errorNumber == EACCES || errorNumber == EPERM) m_denied = DeviceOwnerGroup(device);
    m_readTenths = 0;
    m_reader.Reset();
    if (!writer) {
        m_error = writer.problem().detail;
        return false;
    }
    if (m_isBound && !StillBound(writer->Get())) return false;
    Outcome<FdHandle> reader = OpenReader(device, writer->Get());
    if (!reader) {
        m_error = reader.problem().detail;
        return false;
    }
    m_fd = std::move(*writer);
    m_reader = std::move(*reader);
    return true;
}

// The node opened leads to the device the port was bound to: the same
// device number (a node taken over by another device has another, or the
// same one given out again) and the same USB device behind it.
bool SerialComm::StillBound(int fd) {
    struct stat st {};
    const DeviceIdentity now = ReadDeviceIdentity(m_folder, m_bound.name);
    if (::fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_rdev) == m_bound.deviceNumber &&
        SameDevice(m_bound, now))
        return true;
    m_changed = true;
    m_error = "another device is on this port now (was " + DescribeDevice(m_bound) + "; now " +
              DescribeDevice(now) + ")";
    return false;
}

int SerialComm::ClosePort() {
    m_reader.Reset();
    m_fd.Reset();
    return 0;
}

// Sets the terminal's read timer, unless it is set so already (the usual
// case: every reply is waited for as long as the one before).
bool SerialComm::SetReadTenths(int tenths) {
    if (tenths == m_readTenths) return true;
    termios tio{};
    if (::tcgetattr(m_reader.Get(), &tio) != 0) return false;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = static_cast<cc_t>(tenths);
    if (::tcsetattr(m_reader.Get(), TCSANOW, &tio) != 0) return false;
    m_readTenths = tenths;
    return true;
}

// The wait sleeps inside the terminal's read until a byte arrives or its
// timer runs out; a long timeout takes several rounds of the timer.
long SerialComm::ReadPortData(unsigned char* buffer, unsigned long length) {
    if (!m_reader.IsOpen()) return -1;
    const auto deadline = Deadline(WaitTimeout());
    for (;;) {
        const int millis = MillisLeft(deadline);
        if (millis == 0) return 0;
        if (!SetReadTenths(std::min((millis + 99) / 100, kMaxReadTenths))) return -1;
        const ssize_t n = ::read(m_reader.Get(), buffer, length);
        if (n > 0) return n;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;  // EIO: the device went away
        // Nothing: the timer ran out, or the device hung up, which a read
        // reports at once with nothing as well.
        pollfd p{m_reader.Get(), POLLIN, 0};
        if (::poll(&p, 1, 0) < 0 || (p.revents & (POLLHUP | POLLERR | POLLNVAL))) return -1;
    }
}

long SerialComm::WritePortData(unsigned char* buffer, unsigned long length) {
    if (!m_fd.IsOpen()) return -1;
    const auto deadline = Deadline(WaitTimeout());
    unsigned long done = 0;
    while (done < length) {
        const ssize_t n = ::write(m_fd.Get(), buffer + done, length - done);
        if (n > 0) {
            done += static_cast<unsigned long>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return -1;
        if (WaitFor(m_fd.Get(), POLLOUT, deadline) <= 0) return -1;
    }
    return static_cast<long>(done);
}

void SerialComm::DiscardInput() {
    if (m_fd.IsOpen()) ::tcflush(m_fd.Get(), TCIFLUSH);
}

CNuk_uplink::CNuk_uplink(int /*mode*/, fs::path folder)
    : SerialComm(FolderOrDefault(std::move(folder))) {}

// Only the name a port number opens counts ("ttyACM7", not "ttyACM07"), so
// every number appears once, however many names the folder holds.
std::vector<unsigned char> CNuk_uplink::PortNumbers() const {
    std::vector<unsigned char> numbers;
    for (const std::string& name : NamesWithPrefix(Folder(), kAcmPrefix)) {
        const auto n = NumberAfter(name, kAcmPrefix);
        if (n && *n <= kMaxPortNumber && name == std::string(kAcmPrefix) + std::to_string(*n))
            numbers.push_back(static_cast<unsigned char>(*n));
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

std::uint16_t CNuk_uplink::GetPortCount(unsigned char* buffer) {
    const auto numbers = PortNumbers();
    std::copy(numbers.begin(), numbers.end(), buffer);
    return static_cast<std::uint16_t>(numbers.size());
}

fs::path CNuk_uplink::DevicePath(unsigned char portNumber) {
    return Folder() / (std::string(kAcmPrefix) + std::to_string(portNumber));
}

CNuk_uplink10::CNuk_uplink10(fs::path folder) : SerialComm(FolderOrDefault(std::move(folder))) {}

std::vector<fs::path> CNuk_uplink10::Devices() const {
    auto names = NamesWithPrefix(Folder(), kUsbPrefix);
    std::sort(names.begin(), names.end(), NaturalLess);
    names.resize(std::min<std::size_t>(names.size(), kMaxPortNumber));
    std::vector<fs::path> devices;
    for (const auto& name : names) devices.push_back(Folder() / name);
    return devices;
}

std::uint16_t CNuk_uplink10::GetPortCount(unsigned char* /*buffer*/) {
    return static_cast<std::uint16_t>(Devices().size());
}

fs::path CNuk_uplink10::DevicePath(unsigned char portNumber) {
    const auto devices = Devices();
    if (portNumber == 0 || portNumber > devices.size()) return {};
    return devices[portNumber - 1];
}

}  // namespace parlo::radio
