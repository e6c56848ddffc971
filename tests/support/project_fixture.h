// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Project files for tests that the program itself would never write.

#include <cstdint>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "project/config_file.h"

namespace parlo::test {

// A project file of 11 languages: 10 written the ordinary way and one more
// record ("Thai", no prompts) appended, with the count and size fields to match.
inline std::vector<std::uint8_t> ElevenLanguageProject() {
    ConfigFile file;
    const char* names[] = {"English", "Chinese", "Korean",     "Japanese", "French",
                           "German",  "Spanish", "Portuguese", "Russian",  "Italian"};
    for (const char* name : names) file.project.AppendLanguage(name);
    std::vector<std::uint8_t> bytes = WriteConfigFile(file);
    for (char16_t unit : std::u16string(u"Thai")) PutU16LE(bytes, bytes.size(), unit);
    for (int text = 0; text < 1 + 3 * kPromptCount; ++text) PutU16LE(bytes, bytes.size(), 0);
    PutU16LE(bytes, config_file::kCountAt, 11);
    PutU32LE(bytes, config_file::kDataSizeAt,
             static_cast<std::uint32_t>(bytes.size() - config_file::kHeaderSize));
    return bytes;
}

}  // namespace parlo::test
