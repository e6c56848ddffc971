// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A virtual radio in the caller's own process, behind the same port
// interface as a serial device: the engine's request bytes go to
// VirtualRadio::Handle, and the replies come back paced as parlo-vradio
// paces them on its pseudo-terminal (link speed, flash timing, faults, a
// radio that vanishes). Its flash is kept in memory. On a VirtualClock every
// wait, a reply timeout included, takes no real time, so tests of slow links
// and of silent radios run as fast as the commands can be handled.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "radio/frame.h"
#include "radio/port_provider.h"
#include "vradio/flash_file.h"
#include "vradio/radio_clock.h"
#include "vradio/radio_options.h"
#include "vradio/reply_pacer.h"
#include "vradio/virtual_radio.h"

namespace parlo::vradio {

class InProcessRadio {
public:
    // A radio set up as `setup` says whose flash holds `flash` (the flash's
    // size; empty: erased), keeping time on `clock` (the system's steady
    // clock when null).
    explicit InProcessRadio(RadioSetup setup, std::span<const std::uint8_t> flash = {},
                            std::shared_ptr<RadioClock> clock = nullptr);
    InProcessRadio(const InProcessRadio&) = delete;
    InProcessRadio& operator=(const InProcessRadio&) = delete;

    const RadioSetup& Setup() const { return m_setup; }
    RadioClock& Clock() const { return *m_clock; }
    // The whole flash as it is now.
    std::vector<std::uint8_t> Flash() const;
    // True once a vanish fault has taken the radio away.
    bool Vanished() const;
    // Starts the radio again on the same flash, as `setup` says: back after
    // a vanish, its request counts from zero, on a new device (as a radio
    // plugged in again gets a new pseudo-terminal).
    void Restart(RadioSetup setup);
    // The device the radio is on now, as a new pseudo-terminal numbers it.
    std::uint64_t DeviceNumber() const;
    // Takes the radio away, as a radio unplugged.
    void Vanish();

    // The port side, one connection at a time. Connect fails when the radio
    // is gone or another connection holds it.
    [[nodiscard]] std::optional<Problem> Connect();
    void Disconnect();
    // The request bytes, handled frame by frame; -1 once the radio is gone.
    long Receive(std::span<const std::uint8_t> bytes);
    // Reply bytes that are due within `timeout`, waited for on the clock: at
    // least one, 0 when none came in time, -1 once the radio is gone.
    long Send(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout);
    // Drops the reply bytes that have come but were not taken.
    void DiscardArrived();

private:
    struct Reply {
        RadioClock::TimePoint due;
        std::vector<std::uint8_t> bytes;
        std::size_t taken = 0;
    };

    RadioSetup m_setup;
    std::shared_ptr<RadioClock> m_clock;
    // Guards everything below; never held while waiting on the clock.
    mutable std::mutex m_mutex;
    FlashFile m_flash;
    std::unique_ptr<VirtualRadio> m_radio;
    ReplyPacer m_pacer;
    radio::FrameDecoder m_decoder;
    std::deque<Reply> m_replies;
    bool m_vanished = false;
    bool m_connected = false;
    std::uint64_t m_deviceNumber = 0;
};

// A port to an in-process radio; with no radio it is a port that does not
// open, as a device name that has gone away. It is bound to the device it
// was made for: it opens only while `current` (the radio on its device name
// now, and its device) is still that one.
class InProcessPort : public radio::CBaseComm {
public:
    using CurrentDevice = std::function<radio::DeviceIdentity()>;
    InProcessPort(std::shared_ptr<InProcessRadio> radio, radio::DeviceIdentity device,
                  CurrentDevice current);
    ~InProcessPort() override;

    std::uint16_t GetPortCount(unsigned char* buffer) override;
    bool OpenPort(unsigned char portNumber) override;
    int ClosePort() override;
    long ReadPortData(unsigned char* buffer, unsigned long length) override;
    long WritePortData(unsigned char* buffer, unsigned long length) override;
    void DiscardInput() override;
    std::string PortName() const override { return m_name; }
    std::string LastError() const override { return m_error; }
    std::chrono::steady_clock::time_point Now() const override;
    radio::DeviceIdentity Device() const override { return m_device; }
    bool DeviceChanged() const override { return m_changed; }

private:
    std::shared_ptr<InProcessRadio> m_radio;
    std::string m_name;
    std::string m_error;
    bool m_open = false;
    radio::DeviceIdentity m_device;
    CurrentDevice m_current;
    bool m_changed = false;
};

// In-process radios as the port provider of a transfer engine. Each radio
// gets the device name parlo-vradio's device would get (the one its setup
// names, or the lowest ttyACM<n> / ttyUSB<n> no radio present holds) and is
// listed as the device folder would list it until it vanishes: USB 1.0
// ports numbered 1, 2, ... in name order, so they shift when one goes.
// Radios may be added while the engine uses the provider (a radio plugged
// in); a name left by a radio that vanished is taken by the next one.
class InProcessPorts : public radio::PortProvider {
public:
    // Adds a radio and returns the entry it is listed at now.
    radio::PortEntry Add(std::shared_ptr<InProcessRadio> radio);

    std::vector<radio::PortListEntry> ScanPorts() override;
    std::unique_ptr<radio::CBaseComm> PortFor(radio::PortEntry entry) override;
    std::unique_ptr<radio::CBaseComm> PortForDevice(radio::PortEntry entry,
                                                    const radio::DeviceIdentity& device) override;

private:
    struct Slot {
        std::string name;  // ttyACM<n> or ttyUSB<n>
        std::shared_ptr<InProcessRadio> radio;
    };
    std::vector<radio::PortListEntry> ScanLocked() const;
    radio::DeviceIdentity IdentityLocked(const Slot& slot) const;
    radio::DeviceIdentity CurrentDevice(const std::string& name) const;
    std::unique_ptr<radio::CBaseComm> BoundPort(const radio::DeviceIdentity& device);

    mutable std::mutex m_mutex;  // guards m_slots: the owner adds and scans, workers look up
    std::vector<Slot> m_slots;
};

}  // namespace parlo::vradio
