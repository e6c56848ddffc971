// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio/trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>

namespace parlo::radio {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The trace file is shared by every connection of the process (several
// radios may be written at once); the mutex protects the handle and keeps
// lines whole.
struct TraceState {
    std::mutex mutex;
    std::unique_ptr<std::FILE, FileCloser> file;
    bool envChecked = false;
};

TraceState& State() {
    static TraceState state;
    return state;
}

bool OpenLocked(TraceState& s, const std::filesystem::path& file, std::string* error) {
    s.file.reset();
    if (file.empty()) return true;
    s.file.reset(std::fopen(file.c_str(), "a"));
    if (!s.file) {
        if (error) *error = file.string() + ": cannot open the trace file";
        return false;
    }
    return true;
}

void CheckEnvironmentLocked(TraceState& s) {
    if (s.envChecked) return;
    s.envChecked = true;
    if (const char* env = std::getenv(kTraceEnvVar); env != nullptr && *env != '\0')
        OpenLocked(s, env, nullptr);
}

// Wall-clock time with microseconds, so a trace can be matched with other logs.
std::string Timestamp() {
    const auto now = std::chrono::system_clock::now();
    const auto us =
        std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    const std::time_t secs = static_cast<std::time_t>(us / 1000000);
    std::tm tm{};
    localtime_r(&secs, &tm);
    char buf[64];
    const std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    std::snprintf(buf + n, sizeof buf - n, ".%06lld", static_cast<long long>(us % 1000000));
    return buf;
}

void WriteLine(std::string_view port, std::string_view direction, std::string_view text) {
    TraceState& s = State();
    std::lock_guard lock(s.mutex);
    CheckEnvironmentLocked(s);
    if (!s.file) return;
    std::fprintf(s.file.get(), "%s %.*s %.*s %.*s\n", Timestamp().c_str(),
                 static_cast<int>(port.size()), port.data(), static_cast<int>(direction.size()),
                 direction.data(), static_cast<int>(text.size()), text.data());
    std::fflush(s.file.get());
}

}  // namespace

bool SetTraceFile(const std::filesystem::path& file, std::string* error) {
    TraceState& s = State();
    std::lock_guard lock(s.mutex);
    s.envChecked = true;
    return OpenLocked(s, file, error);
}

bool TraceEnabled() {
    TraceState& s = State();
    std::lock_guard lock(s.mutex);
    CheckEnvironmentLocked(s);
    return s.file != nullptr;
}

void TraceFrame(std::string_view port, std::string_view direction,
                std::span<const std::uint8_t> bytes) {
    if (!TraceEnabled()) return;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(bytes.size() * 3 + 16);
    hex += std::to_string(bytes.size()) + " bytes:";
    for (std::uint8_t b : bytes) {
        hex += ' ';
        hex += kHex[b >> 4];
        hex += kHex[b & 15];
    }
    WriteLine(port, direction, hex);
}

void TraceNote(std::string_view port, std::string_view text) {
    if (TraceEnabled()) WriteLine(port, "--", text);
}

}  // namespace parlo::radio
