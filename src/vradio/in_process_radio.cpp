// SPDX-License-Identifier: GPL-3.0-or-later
#include "vradio/in_process_radio.h"

#include <algorithm>

namespace parlo::vradio {

InProcessRadio::InProcessRadio(RadioSetup setup, std::span<const std::uint8_t> flash,
                               std::shared_ptr<RadioClock> clock)
    : m_setup(std::move(setup)),
      m_clock(clock ? std::move(clock) : std::make_shared<SystemClock>()) {
    std::string error;
    // A flash of another size is a test's mistake: the radio starts erased.
    if (!m_flash.OpenInMemory(flash, &error)) m_flash.OpenInMemory({}, nullptr);
    Restart(m_setup);
}

std::vector<std::uint8_t> InProcessRadio::Flash() const {
    std::lock_guard lock(m_mutex);
    const auto bytes = m_flash.Bytes();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

bool InProcessRadio::Vanished() const {
    std::lock_guard lock(m_mutex);
    return m_vanished;
}

void InProcessRadio::Restart(RadioSetup setup) {
    std::lock_guard lock(m_mutex);
    m_setup = std::move(setup);
    m_radio =
        std::make_unique<VirtualRadio>(m_flash, m_setup.model, m_setup.faults, m_setup.flashTiming);
    m_pacer = ReplyPacer(m_setup.linkSpeed);
    m_decoder.Clear();
    m_replies.clear();
    m_vanished = false;
}

bool InProcessRadio::Connect(std::string* error) {
    std::lock_guard lock(m_mutex);
    const char* why = m_vanished ? "no such port" : m_connected ? "in use by another program" : "";
    if (*why != '\0') {
        if (error) *error = why;
        return false;
    }
    // Opening a port drops whatever it had received before.
    m_replies.clear();
    m_connected = true;
    return true;
}

void InProcessRadio::Disconnect() {
    std::lock_guard lock(m_mutex);
    m_connected = false;
}

long InProcessRadio::Receive(std::span<const std::uint8_t> bytes) {
    std::lock_guard lock(m_mutex);
    if (m_vanished) return -1;
    const auto arrived = m_clock->Now();
    m_decoder.Feed(bytes);
    while (auto frame = m_decoder.Next()) {
        Response response = m_radio->Handle(*frame);
        if (response.vanish) {
            m_vanished = true;
            m_replies.clear();
            break;
        }
        if (!response.bytes) continue;
        const auto due = m_pacer.Due(arrived, frame->payload.size(),
                                     response.bytes->size() - radio::kFrameOverhead, response.busy);
        m_replies.push_back({due, std::move(*response.bytes)});
    }
    return static_cast<long>(bytes.size());
}

long InProcessRadio::Send(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) {
    const auto deadline = m_clock->Now() + timeout;
    auto due = RadioClock::TimePoint::max();
    {
        std::lock_guard lock(m_mutex);
        if (m_vanished) return -1;
        if (!m_replies.empty()) due = m_replies.front().due;
    }
    m_clock->SleepUntil(std::min(due, deadline));
    std::lock_guard lock(m_mutex);
    if (m_vanished) return -1;
    if (due > deadline || m_replies.empty()) return 0;
    Reply& reply = m_replies.front();
    const std::size_t n = std::min(buffer.size(), reply.bytes.size() - reply.taken);
    std::copy_n(reply.bytes.begin() + static_cast<std::ptrdiff_t>(reply.taken), n, buffer.begin());
    reply.taken += n;
    if (reply.taken == reply.bytes.size()) m_replies.pop_front();
    return static_cast<long>(n);
}

void InProcessRadio::DiscardArrived() {
    std::lock_guard lock(m_mutex);
    const auto now = m_clock->Now();
    while (!m_replies.empty() && m_replies.front().due <= now) m_replies.pop_front();
}

InProcessPort::InProcessPort(std::shared_ptr<InProcessRadio> radio, std::string name)
    : m_radio(std::move(radio)), m_name(std::move(name)) {}

InProcessPort::~InProcessPort() {
    ClosePort();
}

std::uint16_t InProcessPort::GetPortCount(unsigned char* /*buffer*/) {
    return 0;
}

bool InProcessPort::OpenPort(unsigned char /*portNumber*/) {
    ClosePort();
    m_error.clear();
    if (!m_radio) {
        m_error = "no such port";
        return false;
    }
    m_open = m_radio->Connect(&m_error);
    if (!m_open) m_error = m_name + ": cannot open: " + m_error;
    return m_open;
}

int InProcessPort::ClosePort() {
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

std::chrono::steady_clock::time_point InProcessPort::Now() const {
    return m_radio ? m_radio->Clock().Now() : std::chrono::steady_clock::now();
}

radio::PortEntry InProcessPorts::Add(std::shared_ptr<InProcessRadio> radio) {
    radio::PortEntry entry;
    const auto taken = [this](radio::PortEntry e) {
        return std::any_of(m_radios.begin(), m_radios.end(),
                           [e](const auto& r) { return r.first == e; });
    };
    if (radio->Setup().usb1) {
        entry = {radio::kPortKindUsb10, 1};
        while (taken(entry)) ++entry.number;
    } else {
        entry = {radio::kPortKindUsb20,
                 static_cast<std::uint8_t>(radio->Setup().portNumber.value_or(0))};
        while (!radio->Setup().portNumber && taken(entry)) ++entry.number;
    }
    m_radios.emplace_back(entry, std::move(radio));
    return entry;
}

std::vector<radio::PortListEntry> InProcessPorts::ScanPorts() {
    std::vector<radio::PortEntry> present;
    for (const auto& [entry, radio] : m_radios)
        if (!radio->Vanished()) present.push_back(entry);
    return radio::SortedPortList(present);
}

std::unique_ptr<radio::CBaseComm> InProcessPorts::PortFor(radio::PortEntry entry) {
    if (entry.kind == radio::kPortKindNone) return nullptr;
    // The device name parlo-vradio would have: USB 1.0 ports count from 1,
    // their names from ttyUSB0.
    const std::string name = entry.kind == radio::kPortKindUsb10
                                 ? "ttyUSB" + std::to_string(entry.number - 1)
                                 : "ttyACM" + std::to_string(entry.number);
    for (const auto& [at, radio] : m_radios)
        if (at == entry) return std::make_unique<InProcessPort>(radio, name);
    return std::make_unique<InProcessPort>(nullptr, name);
}

}  // namespace parlo::vradio
