// SPDX-License-Identifier: GPL-3.0-or-later
#include "vradio/pty_device.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "radio/device_identity.h"
#include "radio/usb_port.h"
#include "vradio/radio_options.h"

namespace parlo::vradio {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Builds a pseudo-terminal, links its slave side into the device folder and answers requests on
// the master side. Create has to succeed before Serve, which uses the descriptors and link speed
// it sets up. Bytes read from the master go through the frame decoder to the radio, and each
// response waits for its due time before Reply writes it. Optional USB identity folders are made
// before the link and removed after it.
constexpr int kMaxPortNumber = 255;
constexpr int kReplyWriteTimeoutMs = 2000;

// Call this straight after the failing call, since errno is read here.
std::string Errno(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// A link in the device folder that points nowhere (left by a radio that was
// killed) may be replaced; anything else is someone's device.
bool IsFree(const fs::path& link) {
    std::error_code ec;
    const auto st = fs::symlink_status(link, ec);
    if (ec || !fs::exists(st)) return true;
    // The status is that of the link itself, while exists follows it, so a link to a terminal that
    // is gone counts as free.
    return fs::is_symlink(st) && !fs::exists(link, ec);
}

// A USB device folder that the device of a radio still running leads to.
bool PublishedByLiveRadio(const fs::path& folder, const fs::path& sysfs, const fs::path& device) {
    std::error_code ec;
    // The folder may not exist yet, which a plain canonical path would report as an error.
    const fs::path wanted = fs::weakly_canonical(device, ec);
    for (fs::directory_iterator it(sysfs / "class" / "tty", ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code linkEc;
        // The link leads to the interface folder, so its parent is the USB device: 1-1.2/1-1.2:1.0
        // gives 1-1.2.
        const fs::path target = fs::canonical(it->path() / "device", linkEc);
        if (linkEc || target.parent_path() != wanted) continue;
        // This follows the link in the device folder, so a killed radio's dangling link doesn't
        // count as live.
        if (fs::exists(folder / it->path().filename(), linkEc)) return true;
    }
    return false;
}

}  // namespace

PtyDevice::~PtyDevice() {
    // Set only once Create has made the link, so a failed Create never removes a link that belongs
    // to another radio.
    if (!m_link.empty()) {
        std::error_code ec;
        fs::remove(m_link, ec);
    }
    Unpublish();
}

// The USB device as sysfs shows one for a tty: the tty's class folder with
// a "device" link to the USB interface, inside the USB device's folder that
// holds its attributes. Made before the device link appears, so a scan that
// sees the device sees its identity too.
std::optional<Problem> PtyDevice::Publish(const DeviceOptions& options, const std::string& name) {
    if (options.serial.empty() && options.usbPath.empty()) return std::nullopt;
    const fs::path sysfs = radio::SysfsRootFor(options.folder);
    // Folders are created and removed under this root further down, so the system's own sysfs is
    // refused.
    if (sysfs == "/sys") {
        return Problem::Reason("--serial and --usb-path need a device folder of their own (" +
                               std::string(radio::kDeviceDirEnvVar) + ")");
    }
    // For ttyACM0 with no path given this is vradio-ttyACM0, and its interface folder is
    // vradio-ttyACM0:1.0.
    const std::string usbPath = options.usbPath.empty() ? PublishedUsbPath(name) : options.usbPath;
    const fs::path device = sysfs / "devices" / "parlo-vradio" / usbPath;
    const fs::path interface = device / (usbPath + ":1.0");
    const fs::path tty = sysfs / "class" / "tty" / name;
    std::error_code ec;
    // Has to come before the removal below, which would otherwise delete a running radio's
    // identity.
    if (PublishedByLiveRadio(options.folder, sysfs, device))
        return Problem::Reason("--usb-path " + usbPath + ": another radio is published there");
    fs::remove_all(device, ec);  // left by a radio that was killed
    fs::create_directories(interface, ec);
    if (!ec) fs::remove_all(tty, ec);
    if (!ec) fs::create_directories(tty, ec);
    if (ec) return Problem::Reason(tty.string() + ": " + ec.message());
    // Recorded before the link and attributes are written, so Unpublish can undo a failure from
    // here on.
    m_sysfsDevice = device;
    m_sysfsClass = tty;
    // True when the attribute's file was written.
    const auto attribute = [&device](const char* file, const std::string& value) {
        const std::string line = value + "\n";
        return !WriteFileAtomically(
            device / file,
            std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size()));
    };
    // The target is relative to the tty's folder, as in
    // ../../../devices/parlo-vradio/1-1.2/1-1.2:1.0.
    fs::create_directory_symlink(fs::relative(interface, tty), tty / "device", ec);
    const bool ok = !ec && attribute("idVendor", kPublishedVendor) &&
                    attribute("idProduct", kPublishedProduct) &&
                    (options.serial.empty() || attribute("serial", options.serial));
    if (!ok) return Problem::Reason(device.string() + ": cannot publish the USB device");
    return std::nullopt;
}

void PtyDevice::Unpublish() {
    std::error_code ec;
    if (!m_sysfsClass.empty()) fs::remove_all(m_sysfsClass, ec);
    if (!m_sysfsDevice.empty()) fs::remove_all(m_sysfsDevice, ec);
    // Cleared so that a second call, such as the destructor's after a failed Create, removes
    // nothing.
    m_sysfsClass.clear();
    m_sysfsDevice.clear();
}

std::optional<Problem> PtyDevice::Create(const DeviceOptions& options) {
    auto fail = [](const std::string& why) { return Problem::Reason(why); };
    m_linkSpeed = options.linkSpeed;
    // Precise pacing: let the kernel wake us within microseconds.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);

    sigset_t mask;
    sigemptyset(&mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&mask, sig);
    // Blocked signals stay pending for the descriptor that Serve polls. Unblocked, their default
    // action would kill the process before the destructor could remove the link.
    if (::sigprocmask(SIG_BLOCK, &mask, nullptr) != 0) return fail(Errno("sigprocmask"));
    m_signals.Reset(::signalfd(-1, &mask, SFD_CLOEXEC));
    ::signal(SIGPIPE, SIG_IGN);

    // Non-blocking, so that a write to a full terminal returns to Reply, which can then apply its
    // time limit.
    m_master.Reset(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    if (!m_master.IsOpen() || ::grantpt(m_master.Get()) != 0 || ::unlockpt(m_master.Get()) != 0)
        return fail(Errno("cannot create a pseudo-terminal"));
    const char* slaveName = ::ptsname(m_master.Get());
    if (slaveName == nullptr) return fail(Errno("ptsname"));
    const fs::path slave = slaveName;
    m_slave.Reset(::open(slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    // Raw mode turns off echo and line editing, which would alter binary frames or send replies
    // back as input.
    termios tio{};
    if (!m_slave.IsOpen() || ::tcgetattr(m_slave.Get(), &tio) != 0)
        return fail(Errno(slave.string()));
    ::cfmakeraw(&tio);
    ::tcsetattr(m_slave.Get(), TCSANOW, &tio);

    const std::string prefix = options.usb1 ? "ttyUSB" : "ttyACM";
    // A given number is tried alone: its first pass either fails or returns. Without one, the
    // search runs from 0 to 255.
    for (int n = options.portNumber.value_or(0); n <= kMaxPortNumber; ++n) {
        const fs::path link = options.folder / (prefix + std::to_string(n));
        if (!IsFree(link)) {
            if (options.portNumber) return fail(link.string() + " already exists");
            continue;
        }
        // A refusal ends the search instead of moving on to the next number.
        if (auto refused = Publish(options, link.filename().string())) {
            Unpublish();
            return refused;
        }
        std::error_code ec;
        // Clears a dangling link, because creating a symlink fails where one already exists.
        fs::remove(link, ec);
        fs::create_symlink(slave, link, ec);
        if (ec) return fail(link.string() + ": " + ec.message());
        m_link = link;
        return std::nullopt;
    }
    return fail("no free device name in " + options.folder.string());
}

// Needs response.bytes to be set, which Serve checks first. Returns false when the reply could not
// be written in full.
bool PtyDevice::Reply(const Response& response) {
    const auto& bytes = *response.bytes;
    std::size_t done = 0;
    // One deadline covers the whole reply, however many partial writes it takes.
    const auto deadline = Clock::now() + std::chrono::milliseconds(kReplyWriteTimeoutMs);
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master.Get(), bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        pollfd p{m_master.Get(), POLLOUT, 0};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // The remaining time is tested first because poll takes a negative timeout as no limit at
        // all.
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0)
            return false;  // nobody reads: drop it
    }
    return true;
}

int PtyDevice::Serve(VirtualRadio& radio) {
    // Lives outside the loop so that a frame split over two reads can still be completed.
    radio::FrameDecoder decoder;
    std::array<std::uint8_t, 8192> buffer{};
    SystemClock clock;
    ReplyPacer pacer(m_linkSpeed);
    for (;;) {
        std::array<pollfd, 2> fds{{{m_master.Get(), POLLIN, 0}, {m_signals.Get(), POLLIN, 0}}};
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return 1;
        }
        // Looked at before the master, so a pending signal wins over waiting requests.
        if (fds[1].revents & POLLIN) return 0;
        if (!(fds[0].revents & POLLIN)) continue;
        const ssize_t n = ::read(m_master.Get(), buffer.data(), buffer.size());
        if (n <= 0) continue;
        // Taken before any frame is handled, so the pacer is given the arrival time rather than
        // the time after Handle. Frames from one read share it.
        const auto arrived = clock.Now();
        decoder.Feed(std::span(buffer.data(), static_cast<std::size_t>(n)));
        while (auto frame = decoder.Next()) {
            const Response response = radio.Handle(*frame);
            // Ends without a reply; the link goes when the device is destroyed.
            if (response.vanish) return 0;
            if (!response.bytes) continue;
            // The frame overhead is taken off so that the pacer gets payload sizes for both
            // request and reply.
            clock.SleepUntil(pacer.Due(arrived, frame->payload.size(),
                                       response.bytes->size() - radio::kFrameOverhead,
                                       response.busy));
            // The result is ignored: a reply that nobody reads is dropped and the next request is
            // served.
            Reply(response);
        }
    }
}

}  // namespace parlo::vradio
