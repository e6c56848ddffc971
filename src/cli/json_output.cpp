// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/json_output.h"

#include <cmath>
#include <cstdio>

#include "cli/cli_support.h"
#include "radio/write_journal.h"

namespace parlo::cli {

// Builds the command line's JSON as text, one member at a time. Each adding method first calls
// Key, which puts a comma before every member but the first, then appends its value and returns
// the object so calls can be chained. Braces are added only by Text(), so m_members stays a bare
// list that can still grow. The free functions below nest these objects: a transfer holds a radio,
// which holds a device, each inserted as finished JSON through AddRaw.
void JsonObject::Key(const std::string& key) {
    if (!m_members.empty()) m_members += ',';
    m_members += JsonString(key) + ':';
}

JsonObject& JsonObject::Add(const std::string& key, const std::string& value) {
    Key(key);
    m_members += JsonString(value);
    return *this;
}

// Without this overload a string literal would pick the bool one, since pointer to bool is a
// built-in conversion and std::string is not. `value` must not be null.
JsonObject& JsonObject::Add(const std::string& key, const char* value) {
    return Add(key, std::string(value));
}

// Callers cast int and size_t to this type, because a plain int converts equally well to int64_t,
// double and bool and the call would be ambiguous.
JsonObject& JsonObject::Add(const std::string& key, std::int64_t value) {
    Key(key);
    m_members += std::to_string(value);
    return *this;
}

JsonObject& JsonObject::Add(const std::string& key, double value) {
    Key(key);
    char text[32];
    // JSON has no infinity or NaN, so those become 0.000; 1.23456 becomes 1.235.
    std::snprintf(text, sizeof text, "%.3f", std::isfinite(value) ? value : 0.0);
    m_members += text;
    return *this;
}

JsonObject& JsonObject::Add(const std::string& key, bool value) {
    Key(key);
    m_members += value ? "true" : "false";
    return *this;
}

JsonObject& JsonObject::AddNull(const std::string& key) {
    Key(key);
    m_members += "null";
    return *this;
}

JsonObject& JsonObject::AddRaw(const std::string& key, const std::string& json) {
    Key(key);
    m_members += json;
    return *this;
}

std::string JsonArray(const std::vector<std::string>& values) {
    std::string text = "[";
    // Values are joined unescaped, so each must already be JSON: 1 and 2 give [1,2], no values
    // give [].
    for (std::size_t i = 0; i < values.size(); ++i) text += (i ? "," : "") + values[i];
    return text + "]";
}

std::string DeviceJson(const radio::DeviceIdentity& d) {
    return JsonObject()
        .Add("name", d.name)
        .Add("serial", d.serial)
        .Add("vendor", d.vendor)
        .Add("product", d.product)
        .Add("usbPath", d.usbPath)
        .Text();
}

std::string RadioJson(const radio::RadioIdentity& radio) {
    // With neither a model nor a digest there is nothing to identify the radio by, so the key is
    // an empty string.
    return JsonObject()
        .Add("key", radio.model.empty() && radio.infoDigest.empty() ? std::string()
                                                                    : radio::RadioKey(radio))
        .Add("model", radio::ModelTextForDisplay(radio.model))
        .Add("infoDigest", radio.infoDigest)
        .AddRaw("device", DeviceJson(radio.device))
        .Text();
}

std::string TransferJson(const radio::TransferReport& report, int exitCode,
                         const std::string& message, double seconds, std::size_t bytes,
                         bool verify) {
    JsonObject object;
    object.Add("outcome", radio::OutcomeText(report, verify))
        .Add("exitCode", static_cast<std::int64_t>(exitCode))
        .Add("radioState", radio::RadioStateName(report.radio))
        .Add("port", report.port)
        .AddRaw("radio", RadioJson({report.device, report.infoDigest, report.modelText}));
    // A file that does not exist is shown as null rather than "", so the member is present either
    // way.
    report.backupFile.empty() ? object.AddNull("backup") : object.Add("backup", report.backupFile);
    report.restoreFile.empty() ? object.AddNull("restoreFrom")
                               : object.Add("restoreFrom", report.restoreFile);
    return object.Add("seconds", seconds)
        .Add("bytes", static_cast<std::int64_t>(bytes))
        .Add("message", message)
        .Text();
}

}  // namespace parlo::cli
