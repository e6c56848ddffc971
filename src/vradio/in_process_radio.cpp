// SPDX-License-Identifier: GPL-3.0-or-later
#include "vradio/in_process_radio.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace parlo::vradio {

// Runs a virtual radio inside the calling process and offers it through ordinary port objects.
// Bytes written to an InProcessPort reach InProcessRadio::Receive, which decodes frames, has the
// VirtualRadio handle them and queues each reply with a due time; reads reach Send, which waits on
// the radio's clock and hands out the front reply. InProcessPorts names the radios, lists them and
// makes ports bound to one device. The radio and the list each have a mutex, and code that needs
// both takes the list's first.
InProcessRadio::InProcessRadio(RadioSetup setup, std::span<const std::uint8_t> flash,
                               std::shared_ptr<RadioClock> clock)
    : m_setup(std::move(setup)),
      m_clock(clock ? std::move(clock) : std::make_shared<SystemClock>()) {
    // A flash of another size is a test's mistake: the radio starts erased.
    if (m_flash.OpenInMemory(flash)) {
        // OpenInMemory returns a problem on failure, so this branch runs when the given contents
        // were refused. The empty span asks for an erased flash.
        if (const auto erased = m_flash.OpenInMemory({}))
            throw std::logic_error("in-process radio: " + erased->detail);
    }
    Restart(m_setup);
}

// Copies under the lock, so the caller gets a snapshot that later writes do not change.
std::vector<std::uint8_t> InProcessRadio::Flash() const {
    std::lock_guard lock(m_mutex);
    const auto bytes = m_flash.Bytes();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

bool InProcessRadio::Vanished() const {
    std::lock_guard lock(m_mutex);
    return m_vanished;
}

namespace {

// Each radio started gets a device of its own, as each pseudo-terminal does.
std::atomic<std::uint64_t> g_nextDeviceNumber{1};

}  // namespace

std::uint64_t InProcessRadio::DeviceNumber() const {
    std::lock_guard lock(m_mutex);
    return m_deviceNumber;
}

void InProcessRadio::Vanish() {
    std::lock_guard lock(m_mutex);
    m_vanished = true;
    m_replies.clear();
}

// Builds a new VirtualRadio on the same m_flash, which is not reset here, and drops half-received
// input and waiting replies. m_connected is left alone, so a port that is open across the restart
// stays open.
void InProcessRadio::Restart(RadioSetup setup) {
    std::lock_guard lock(m_mutex);
    // A new number on every start lets an identity taken earlier be told from the present one.
    // Counting begins at 1 because OpenPort treats 0 as no device.
    m_deviceNumber = g_nextDeviceNumber++;
    m_setup = std::move(setup);
    m_radio = std::make_unique<VirtualRadio>(m_flash, m_setup.model, m_setup.faults,
                                             m_setup.flashTiming, m_setup.serial);
    m_pacer = ReplyPacer(m_setup.linkSpeed);
    m_decoder.Clear();
    m_replies.clear();
    m_vanished = false;
}

// Admits one port at a time. A vanished radio is reported as absent even if a port is still
// connected to it.
std::optional<Problem> InProcessRadio::Connect() {
    std::lock_guard lock(m_mutex);
    if (m_vanished) return Problem::Reason("no such port");
    if (m_connected) return Problem::Reason("in use by another program");
    // Opening a port drops whatever it had received before.
    m_replies.clear();
    m_connected = true;
    return std::nullopt;
}

void InProcessRadio::Disconnect() {
    std::lock_guard lock(m_mutex);
    m_connected = false;
}

long InProcessRadio::Receive(std::span<const std::uint8_t> bytes) {
    std::lock_guard lock(m_mutex);
    if (m_vanished) return -1;
    // Taken once, so all frames completed by this call count as arriving at the same moment.
    const auto arrived = m_clock->Now();
    m_decoder.Feed(bytes);
    while (auto frame = m_decoder.Next()) {
        Response response = m_radio->Handle(*frame);
        // Replies still waiting are lost too, and later frames in the same bytes are not handled.
        // This call still reports its bytes as taken; the next one returns -1.
        if (response.vanish) {
            m_vanished = true;
            m_replies.clear();
            break;
        }
        if (!response.bytes) continue;
        // The pacer is given payload sizes, so the frame overhead is taken off the reply. A reply
        // shorter than the overhead would make the unsigned subtraction wrap.
        const auto due = m_pacer.Due(arrived, frame->payload.size(),
                                     response.bytes->size() - radio::kFrameOverhead, response.busy);
        m_replies.push_back({due, std::move(*response.bytes)});
    }
    return static_cast<long>(bytes.size());
}

// Returns -1 for a vanished radio, 0 when nothing is due in time, otherwise the number of bytes
// copied. With a timeout of 100 ms, a reply due in 30 ms is handed out after 30; one due in 150 ms
// stays queued and the call returns 0 after 100.
long InProcessRadio::Send(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) {
    const auto deadline = m_clock->Now() + timeout;
    auto due = RadioClock::TimePoint::max();
    {
        std::lock_guard lock(m_mutex);
        if (m_vanished) return -1;
        if (!m_replies.empty()) due = m_replies.front().due;
    }
    // Sleeps without the lock so that Receive, Vanish and Restart can run meanwhile, which is why
    // the state is checked again afterwards.
    m_clock->SleepUntil(std::min(due, deadline));
    std::lock_guard lock(m_mutex);
    if (m_vanished) return -1;
    // If the queue was empty at the start, due is still the maximum, so a reply queued during the
    // sleep waits for the next call.
    if (due > deadline || m_replies.empty()) return 0;
    Reply& reply = m_replies.front();
    // One call takes bytes from one reply only. A 10-byte reply read through a 4-byte buffer comes
    // out as 4, 4 and 2, and leaves the queue after the last piece.
    const std::size_t n = std::min(buffer.size(), reply.bytes.size() - reply.taken);
    std::copy_n(reply.bytes.begin() + static_cast<std::ptrdiff_t>(reply.taken), n, buffer.begin());
    reply.taken += n;
    if (reply.taken == reply.bytes.size()) m_replies.pop_front();
    return static_cast<long>(n);
}

// Replies due later stay, since on a real line they would not have arrived yet. A due reply that
// was partly read loses its remainder.
void InProcessRadio::DiscardArrived() {
    std::lock_guard lock(m_mutex);
    const auto now = m_clock->Now();
    while (!m_replies.empty() && m_replies.front().due <= now) m_replies.pop_front();
}

// Members are initialised in the order the class declares them, so m_name must stay declared
// before m_device: it copies the name out of device before device is moved.
InProcessPort::InProcessPort(std::shared_ptr<InProcessRadio> radio, radio::DeviceIdentity device,
                             CurrentDevice current)
    : m_radio(std::move(radio)),
      m_name(device.name),
      m_device(std::move(device)),
      m_current(std::move(current)) {}

InProcessPort::~InProcessPort() {
    ClosePort();
}

std::uint16_t InProcessPort::GetPortCount(unsigned char* /*buffer*/) {
    return 0;
}

// Closes first, because the radio would otherwise refuse this port's own earlier connection as in
// use.
bool InProcessPort::OpenPort(unsigned char /*portNumber*/) {
    ClosePort();
    m_error.clear();
    m_changed = false;
    if (m_radio && m_current) {
        const radio::DeviceIdentity now = m_current();
        // A number of 0 means no radio has this name now. That is not reported as a changed device
        // but left to Connect, which refuses a vanished radio.
        if (now.deviceNumber != 0 && !radio::SameDevice(m_device, now)) {
            m_changed = true;
            m_error = m_name + ": another device is on this port now (was " +
                      radio::DescribeDevice(m_device) + "; now " + radio::DescribeDevice(now) + ")";
            return false;
        }
    }
    if (!m_radio) {
        m_error = "no such port";
        return false;
    }
    const std::optional<Problem> refused = m_radio->Connect();
    m_open = !refused;
    if (refused) m_error = m_name + ": cannot open: " + refused->detail;
    return m_open;
}

int InProcessPort::ClosePort() {
    // Only a port that holds the connection may end it; otherwise closing a port that was refused
    // would disconnect the one in use.
    if (m_open) m_radio->Disconnect();
    m_open = false;
    return 0;
}

long InProcessPort::ReadPortData(unsigned char* buffer, unsigned long length) {
    if (!m_open) return -1;
    return m_radio->Send(std::span(buffer, length), WaitTimeout());
}

long InProcessPort::WritePortData(unsigned char* buffer, unsigned long length) {
    if (!m_open) return -1;
    return m_radio->Receive(std::span(buffer, length));
}

void InProcessPort::DiscardInput() {
    if (m_open) m_radio->DiscardArrived();
}

// Follows the radio's clock, so times measured by the caller agree with the replies' due times
// even when a test supplies its own clock.
std::chrono::steady_clock::time_point InProcessPort::Now() const {
    return m_radio ? m_radio->Clock().Now() : std::chrono::steady_clock::now();
}

// The caller holds m_mutex; DeviceNumber takes the radio's own lock inside it.
radio::DeviceIdentity InProcessPorts::IdentityLocked(const Slot& slot) const {
    const RadioSetup& setup = slot.radio->Setup();
    radio::DeviceIdentity device{slot.name, slot.radio->DeviceNumber()};
    // Either a serial or a USB path is enough to give the device USB details. With only a serial,
    // the path is derived from the slot's name.
    if (!setup.serial.empty() || !setup.usbPath.empty()) {
        device.serial = setup.serial;
        device.vendor = kPublishedVendor;
        device.product = kPublishedProduct;
        device.usbPath = setup.usbPath.empty() ? PublishedUsbPath(slot.name) : setup.usbPath;
    }
    return device;
}

radio::PortEntry InProcessPorts::Add(std::shared_ptr<InProcessRadio> radio) {
    std::lock_guard lock(m_mutex);
    const bool usb1 = radio->Setup().usb1;
    const std::string prefix = usb1 ? "ttyUSB" : "ttyACM";
    const auto present = [this](const std::string& name) {
        return std::any_of(m_slots.begin(), m_slots.end(), [&name](const Slot& s) {
            return s.name == name && !s.radio->Vanished();
        });
    };
    // Without a fixed number the lowest free one is used: with ttyACM0 and ttyACM1 present, the
    // new radio becomes ttyACM2. A fixed number is taken as it is, and a slot already using that
    // name is removed below even if its radio is present.
    int n = radio->Setup().portNumber.value_or(0);
    while (!radio->Setup().portNumber && present(prefix + std::to_string(n))) ++n;
    const std::string name = prefix + std::to_string(n);
    // A name left by a radio that vanished goes to the new one.
    std::erase_if(m_slots, [&name](const Slot& s) { return s.name == name; });
    m_slots.push_back({name, std::move(radio)});
    // The entry is looked up in a fresh scan because a ttyUSB port's number depends on its rank
    // among those present, not on n. A radio that has already vanished is not listed and gets the
    // empty entry.
    for (const radio::PortListEntry& e : ScanLocked())
        if (e.device.name == name) return e.entry;
    return {};
}

// As the device folder lists them: ttyACM<n> as port n, the ttyUSB<n>
// present numbered 1, 2, ... in the order of n.
std::vector<radio::PortListEntry> InProcessPorts::ScanLocked() const {
    std::vector<const Slot*> present;
    for (const Slot& slot : m_slots)
        if (!slot.radio->Vanished()) present.push_back(&slot);
    // Both prefixes are six characters long. Comparing numbers puts ttyACM10 after ttyACM9, which
    // comparing text would not.
    const auto number = [](const Slot* s) { return std::stoi(s->name.substr(6)); };
    std::sort(present.begin(), present.end(),
              [&](const Slot* a, const Slot* b) { return number(a) < number(b); });
    std::vector<radio::PortListEntry> list;
    // Counts only the ttyUSB radios present: ttyUSB3 and ttyUSB5 become ports 1 and 2, and the
    // latter becomes 1 once ttyUSB3 vanishes.
    std::uint8_t usb10 = 0;
    for (const Slot* slot : present) {
        const bool isUsb10 = slot->name.starts_with("ttyUSB");
        const radio::PortEntry entry =
            isUsb10
                ? radio::PortEntry{radio::kPortKindUsb10, ++usb10}
                : radio::PortEntry{radio::kPortKindUsb20, static_cast<std::uint8_t>(number(slot))};
        list.push_back({radio::PortEntryText(entry), entry, IdentityLocked(*slot)});
    }
    return radio::SortedPortList(std::move(list));
}

std::vector<radio::PortListEntry> InProcessPorts::ScanPorts() {
    std::lock_guard lock(m_mutex);
    return ScanLocked();
}

radio::DeviceIdentity InProcessPorts::CurrentDevice(const std::string& name) const {
    std::lock_guard lock(m_mutex);
    for (const Slot& slot : m_slots)
        if (slot.name == name && !slot.radio->Vanished()) return IdentityLocked(slot);
    return {name};
}

// A port bound to the radio the entry leads to now; an entry that leads to
// none gives a port that does not open.
std::unique_ptr<radio::CBaseComm> InProcessPorts::PortFor(radio::PortEntry entry) {
    if (entry.kind == radio::kPortKindNone) return nullptr;
    std::optional<radio::DeviceIdentity> device;
    {
        // The lock ends with this block because BoundPort takes the same mutex.
        std::lock_guard lock(m_mutex);
        for (const radio::PortListEntry& e : ScanLocked())
            if (e.entry == entry) device = e.device;
    }
    if (device) return BoundPort(*device);
    // The device name parlo-vradio would have: USB 1.0 ports count from 1,
    // their names from ttyUSB0.
    const std::string name = entry.kind == radio::kPortKindUsb10
                                 ? "ttyUSB" + std::to_string(entry.number - 1)
                                 : "ttyACM" + std::to_string(entry.number);
    // Without a radio, OpenPort fails with "no such port".
    return std::make_unique<InProcessPort>(nullptr, radio::DeviceIdentity{name}, nullptr);
}

std::unique_ptr<radio::CBaseComm> InProcessPorts::PortForDevice(
    radio::PortEntry entry, const radio::DeviceIdentity& device) {
    if (entry.kind == radio::kPortKindNone) return nullptr;
    // The caller's earlier identity is kept rather than looked up anew, so OpenPort can notice
    // that another radio has since taken the name.
    return BoundPort(device);
}

// A port to the radio that has the device's name now, which opens only
// while that is still the device.
std::unique_ptr<radio::CBaseComm> InProcessPorts::BoundPort(const radio::DeviceIdentity& device) {
    std::shared_ptr<InProcessRadio> radio;
    {
        std::lock_guard lock(m_mutex);
        for (const Slot& slot : m_slots)
            if (slot.name == device.name && !slot.radio->Vanished()) radio = slot.radio;
    }
    if (!radio) return std::make_unique<InProcessPort>(nullptr, device, nullptr);
    // The port shares ownership of the radio, which therefore outlives its slot. The callback
    // holds a plain pointer to this object, so InProcessPorts must outlive any opening of the
    // port.
    return std::make_unique<InProcessPort>(
        std::move(radio), device, [this, name = device.name] { return CurrentDevice(name); });
}

}  // namespace parlo::vradio
