// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// --json output: one JSON object or array per command, on stdout, built
// from the values a command has; every string through JsonString, so names
// from files, radios and the device folder are escaped.

#include <cstdint>
#include <string>
#include <vector>

#include "radio/device_identity.h"
#include "radio/transfer_report.h"

namespace parlo::cli {

class JsonObject {
public:
    JsonObject& Add(const std::string& key, const std::string& value);
    JsonObject& Add(const std::string& key, const char* value);
    JsonObject& Add(const std::string& key, std::int64_t value);
    JsonObject& Add(const std::string& key, double value);
    JsonObject& Add(const std::string& key, bool value);
    JsonObject& AddNull(const std::string& key);
    // `json` is a JSON value already (an object, an array).
    JsonObject& AddRaw(const std::string& key, const std::string& json);
    std::string Text() const { return "{" + m_members + "}"; }

private:
    void Key(const std::string& key);
    std::string m_members;
};

// "[a,b,...]" of JSON values.
std::string JsonArray(const std::vector<std::string>& values);

// A device and a radio as --json shows them.
std::string DeviceJson(const radio::DeviceIdentity& device);
std::string RadioJson(const radio::RadioIdentity& radio);

// The one object of a transfer (write, burn, read, restore): its outcome,
// exit code, the radio's state, the backup, seconds and bytes.
std::string TransferJson(const radio::TransferReport& report, int exitCode,
                         const std::string& message, double seconds, std::size_t bytes,
                         bool verify);

}  // namespace parlo::cli
