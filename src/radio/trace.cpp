// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio/trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>

#include "base/file_io.h"
#include "i18n/text_numbers.h"

namespace parlo::radio {
namespace {

// unique_ptr does not call its deleter for a null pointer, so fclose gets only open streams.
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
    std::optional<Problem> envProblem;  // why the environment's file is not used
};

// Built at first use, which the language makes safe when several threads arrive together.
TraceState& State() {
    static TraceState state;
    return state;
}

// The caller holds the mutex. The old file is closed first, so a failed open leaves tracing off;
// an empty path turns it off on purpose and counts as success.
bool OpenLocked(TraceState& s, const std::filesystem::path& file, Problem* problem) {
    s.file.reset();
    if (file.empty()) return true;
    Outcome<FdHandle> fd = OpenForAppend(file);
    if (fd) s.file.reset(::fdopen(fd->Get(), "a"));
    if (!s.file) {
        // Without a reason of the file layer, fdopen failed and errno says why.
        const std::string reason = fd ? std::strerror(errno) : fd.problem().detail;
        if (problem != nullptr) *problem = Problem::Text(kTextWriteFailed, file.string(), reason);
        return false;
    }
    // The stream now owns the descriptor and closes it, so the handle must let go of it or it
    // would be closed twice.
    fd->Release();
    return true;
}

void CheckEnvironmentLocked(TraceState& s) {
    if (s.envChecked) return;
    // Set before the attempt, so a file that cannot be opened is tried once and not again for each
    // traced line.
    s.envChecked = true;
    if (const char* env = std::getenv(kTraceEnvVar); env != nullptr && *env != '\0') {
        Problem problem;
        if (!OpenLocked(s, env, &problem)) s.envProblem = std::move(problem);
    }
}

// Wall-clock time with microseconds, so a trace can be matched with other logs.
std::string Timestamp() {
    const auto now = std::chrono::system_clock::now();
    const auto us =
        std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    // Splits the count: 1700000000123456 gives 1700000000 seconds and the suffix .123456.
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
    // Checked again although the callers asked TraceEnabled, since SetTraceFile may have closed
    // the file in between.
    if (!s.file) return;
    // The lengths are passed along because a string_view need not end in a zero byte.
    std::fprintf(s.file.get(), "%s %.*s %.*s %.*s\n", Timestamp().c_str(),
                 static_cast<int>(port.size()), port.data(), static_cast<int>(direction.size()),
                 direction.data(), static_cast<int>(text.size()), text.data());
    // Flushed line by line, so the trace is not left in the stream's buffer if the process dies.
    std::fflush(s.file.get());
}

}  // namespace

bool SetTraceFile(const std::filesystem::path& file, Problem* problem) {
    TraceState& s = State();
    std::lock_guard lock(s.mutex);
    // Marks the environment as dealt with, so a file chosen here, or tracing turned off here, is
    // not overridden by the variable later.
    s.envChecked = true;
    s.envProblem.reset();
    return OpenLocked(s, file, problem);
}

std::optional<Problem> TraceEnvironmentProblem() {
    TraceState& s = State();
    std::lock_guard lock(s.mutex);
    // May be the first call to look at the variable, and then opens the file itself.
    CheckEnvironmentLocked(s);
    return s.envProblem;
}

bool TraceEnabled() {
    TraceState& s = State();
    std::lock_guard lock(s.mutex);
    CheckEnvironmentLocked(s);
    return s.file != nullptr;
}

void TraceFrame(std::string_view port, std::string_view direction,
                std::span<const std::uint8_t> bytes) {
    // Leaves before the hex text is built, so a frame costs little while tracing is off.
    if (!TraceEnabled()) return;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string hex;
    // Three characters per byte, a space and two digits, plus room for the count in front.
    hex.reserve(bytes.size() * 3 + 16);
    hex += std::to_string(bytes.size()) + " bytes:";
    // High half first: the bytes 10 and 243 give "2 bytes: 0A F3".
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
