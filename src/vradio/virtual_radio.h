// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The virtual radio's behaviour, apart from any device: it takes one request
// frame and gives the reply bytes, answering the five commands over a NOR
// flash (an erase sets a 0x20000-byte block to FF, a write can only clear
// bits) and showing the faults it was told to show.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "radio/frame.h"
#include "vradio/fault_option.h"
#include "vradio/flash_file.h"

namespace parlo::vradio {

inline constexpr const char* kDefaultModel = "PV-1 VIRTUAL";
// Where the radio keeps its serial number in the information block: before
// the model text, which starts at byte 49.
inline constexpr std::size_t kSerialAt = 8;
inline constexpr std::size_t kMaxSerialLength = 32;

// How long the flash itself takes to carry out an erase or a program, on
// top of the link: a typical serial NOR flash erases a 0x20000-byte block as
// two 64 KiB blocks of 150 ms and programs a 256-byte page in 0.7 ms (a
// partial page costs a whole one).
struct FlashTiming {
    std::chrono::microseconds perErasedBlock{0};
    std::chrono::microseconds perProgrammedPage{0};
};
inline constexpr std::size_t kFlashPageSize = 256;
inline constexpr FlashTiming kTypicalNorTiming{std::chrono::microseconds(300000),
                                               std::chrono::microseconds(700)};

struct Response {
    std::optional<std::vector<std::uint8_t>> bytes;  // nothing: no reply
    bool vanish = false;                             // the radio disappears now
    std::chrono::microseconds busy{0};               // the flash's own time for the command
};

class VirtualRadio {
public:
    VirtualRadio(FlashFile& flash, std::string model, std::vector<Fault> faults,
                 FlashTiming timing = {}, std::string serial = {});

    Response Handle(const radio::Frame& request);

    std::uint32_t RequestsAnswered() const { return m_answered; }

private:
    std::vector<std::uint8_t> Execute(const radio::Frame& request, const Fault* fault);
    std::vector<std::uint8_t> ReadInfo(std::span<const std::uint8_t> request, const Fault* fault);
    std::vector<std::uint8_t> FlashCommand(std::uint16_t opcode,
                                           std::span<const std::uint8_t> request,
                                           const Fault* fault);
    bool RunFlashCommand(std::uint16_t opcode, std::uint32_t address, std::uint16_t length,
                         std::span<const std::uint8_t> data, std::vector<std::uint8_t>& reply);
    std::chrono::microseconds FlashTime(std::uint16_t opcode, std::uint32_t address,
                                        std::uint16_t length) const;
    const Fault* FaultFor(FaultCommand command, std::uint32_t index) const;

    FlashFile& m_flash;
    std::string m_model;
    std::string m_serial;
    std::vector<Fault> m_faults;
    FlashTiming m_timing;
    std::chrono::microseconds m_busy{0};  // of the command being handled
    std::uint32_t m_counts[6] = {};       // requests seen per FaultCommand
    std::uint32_t m_answered = 0;
};

}  // namespace parlo::vradio
