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
    // a vanish, its request counts from zero.
    void Restart(RadioSetup setup);

    // The port side, one connection at a time. Connect fails with the reason
    // in `error` when the radio is gone or another connection holds it.
    bool Connect(std::string* error);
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
};

// A port to an in-process radio; with no radio it is a port that does not
// open, as a device name that has gone away.
class InProcessPort : public radio::CBaseComm {
public:
    InProcessPort(std::shared_ptr<InProcessRadio> radio, std::string name);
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

private:
    std::shared_ptr<InProcessRadio> m_radio;
    std::string m_name;
    std::string m_error;
    bool m_open = false;
};

// In-process radios as the port provider of a transfer engine. Each radio is
// listed at the port its setup names, as parlo-vradio's device would be
// (the lowest free ttyACM<n>, or the next ttyUSB<n>), until it vanishes.
// Radios are added before the engine uses the provider.
class InProcessPorts : public radio::PortProvider {
public:
    // Adds a radio and returns the entry it is listed at.
    radio::PortEntry Add(std::shared_ptr<InProcessRadio> radio);

    std::vector<radio::PortListEntry> ScanPorts() override;
    std::unique_ptr<radio::CBaseComm> PortFor(radio::PortEntry entry) override;

private:
    std::vector<std::pair<radio::PortEntry, std::shared_ptr<InProcessRadio>>> m_radios;
};

}  // namespace parlo::vradio
