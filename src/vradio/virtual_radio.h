// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The virtual radio's behaviour, apart from any device: it takes one request
// frame and gives the reply bytes, answering the five commands over a NOR
// flash (an erase sets a 0x20000-byte block to FF, a write can only clear
// bits) and showing the faults it was told to show.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "radio/frame.h"
#include "vradio/fault_option.h"
#include "vradio/flash_file.h"

namespace parlo::vradio {

inline constexpr const char* kDefaultModel = "PV-1 VIRTUAL";

struct Response {
    std::optional<std::vector<std::uint8_t>> bytes;  // nothing: no reply
    bool vanish = false;                             // the radio disappears now
};

class VirtualRadio {
public:
    VirtualRadio(FlashFile& flash, std::string model, std::vector<Fault> faults);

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
    const Fault* FaultFor(FaultCommand command, std::uint32_t index) const;

    FlashFile& m_flash;
    std::string m_model;
    std::vector<Fault> m_faults;
    std::uint32_t m_counts[6] = {};  // requests seen per FaultCommand
    std::uint32_t m_answered = 0;
};

}  // namespace parlo::vradio
