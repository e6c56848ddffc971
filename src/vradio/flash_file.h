// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The virtual radio's flash, kept in a file mapped into memory so every
// change is in the file at once (a test can look at it while the radio runs,
// and nothing is lost when the radio is killed), or only in memory for a
// radio in a test's own process. It covers the package area from 0xB00000;
// a new file starts erased (all FF).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/problem.h"
#include "radio/radio_constants.h"

namespace parlo::vradio {

inline constexpr std::uint32_t kFlashFileBase = radio::kFlashBase;
inline constexpr std::size_t kFlashFileSize = 0x100000;  // 0xB00000 .. 0xBFFFFF

class FlashFile {
public:
    FlashFile() = default;
    ~FlashFile();
    FlashFile(const FlashFile&) = delete;
    FlashFile& operator=(const FlashFile&) = delete;

    // Opens or creates the file; an existing file must be a regular file of
    // the flash's size.
    // The problem's reason names the file and says what is wrong.
    [[nodiscard]] std::optional<Problem> Open(const std::filesystem::path& file);
    // Keeps the flash in memory only, holding `contents` (the flash's size;
    // empty: erased).
    [[nodiscard]] std::optional<Problem> OpenInMemory(std::span<const std::uint8_t> contents);

    // The bytes of [address, address + length), or nothing when the range is
    // not inside the flash.
    std::optional<std::span<std::uint8_t>> Range(std::uint32_t address, std::size_t length);
    std::span<std::uint8_t> Bytes() { return {m_data, m_size}; }
    std::span<const std::uint8_t> Bytes() const { return {m_data, m_size}; }

private:
    std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    bool m_mapped = false;
    std::vector<std::uint8_t> m_memory;
};

}  // namespace parlo::vradio
