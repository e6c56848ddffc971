// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the project file reader; whatever it accepts must survive being
// written and read again unchanged.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "project/config_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto file = parlo::ReadConfigFile(std::span<const std::uint8_t>(data, size));
    if (!file) return 0;
    if (file->project.m_nLangCount > parlo::kMaxLanguages) std::abort();
    auto again = parlo::ReadConfigFile(parlo::WriteConfigFile(*file));
    if (!again || !(*again == *file)) std::abort();
    return 0;
}
