// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers shared by the test programs.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace parlo::test {

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// Sets an environment variable (or unsets it, for nullptr) for the life of
// the object, then puts back what it was: a test never leaves the variable
// unset for the tests after it (the test programs point XDG_DATA_HOME at a
// folder of their own, so that nothing lands in the user's data folder).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

void WriteFile(const std::filesystem::path& file, std::string_view bytes);
// Bytes as text and text as bytes, to write and compare file contents.
std::string Str(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> BytesOf(std::string_view text);
bool Contains(const std::string& text, const std::string& part);
std::string ReadFile(const std::filesystem::path& file);

// The source tree and the folder of the built programs and language files.
std::filesystem::path SourceDir();
std::filesystem::path BinDir();

// Runs a shell command line and collects its exit status and its output
// (stdout and stderr together).
struct CommandResult {
    int status = -1;  // exit code, -1 when it did not exit normally
    std::string output;
};
CommandResult RunCommand(const std::string& commandLine);

// Runs build/bin/parlo-cli with the given arguments (a shell fragment).
CommandResult RunCli(const std::string& args);

// A parlo-vradio started in a device folder (PARLO_DEVICE_DIR) for the
// life of the object. The constructor waits (a few seconds at most) for the
// radio's first line, the path of the device it created; the destructor
// ends it with SIGTERM, so it removes its device.
class VirtualRadioProcess {
public:
    VirtualRadioProcess(const std::filesystem::path& deviceDir,
                        const std::vector<std::string>& args);
    ~VirtualRadioProcess();
    VirtualRadioProcess(const VirtualRadioProcess&) = delete;
    VirtualRadioProcess& operator=(const VirtualRadioProcess&) = delete;

    bool Started() const { return !m_device.empty(); }
    const std::filesystem::path& Device() const { return m_device; }
    // Ends the radio (SIGTERM) and returns its exit code, -1 when it did not exit normally.
    int Stop();
    // Waits up to `timeoutMs` for the radio to end by itself; its exit code, or -1 on timeout.
    int WaitForExit(int timeoutMs);

private:
    pid_t m_pid = -1;
    std::filesystem::path m_device;
};

}  // namespace parlo::test
