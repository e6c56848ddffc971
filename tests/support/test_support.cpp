// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/test_support.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

// Gives the tests temporary folders, whole-file reads and writes, and child processes. Short
// commands go through a shell, which RunCli uses for the built command line program, and their
// output is read to the end before the status is collected. The virtual radio is forked directly
// instead, so that its process id is known and it can be signalled while it runs. That id stays in
// m_pid until Stop or WaitForExit has collected the exit status. Both kinds of child inherit the
// private XDG_DATA_HOME set by g_dataHome.
extern char** environ;

namespace parlo::test {

TempDir::TempDir() {
    // mkdtemp replaces the six X in place, so the path is copied to m_path only after the call.
    std::string templ = (std::filesystem::temp_directory_path() / "parlo-test-XXXXXX").string();
    if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_path = templ;
}

TempDir::~TempDir() {
    // With an error code remove_all reports a failed removal there instead of throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Str(std::span<const std::uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

std::vector<std::uint8_t> BytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::filesystem::path SourceDir() {
    return PARLO_SOURCE_DIR;
}
std::filesystem::path BinDir() {
    return PARLO_BIN_DIR;
}

namespace {

// No test writes into the user's data folder: each test program keeps what
// the programs put there (the backups taken before writes) in a folder of
// its own, removed when it ends.
struct PrivateDataHome {
    // dir is a member, so its folder exists before this body runs.
    PrivateDataHome() { ::setenv("XDG_DATA_HOME", dir.path().c_str(), 1); }
    TempDir dir;
};
const PrivateDataHome g_dataHome;

}  // namespace

CommandResult RunCommand(const std::string& commandLine) {
    CommandResult result;
    FILE* pipe = popen((commandLine + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return result;
    std::array<char, 4096> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), pipe)) result.output.append(buf.data(), n);
    int status = pclose(pipe);
    // A shell ended by a signal has no exit code and gives -1, as does a failed popen.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The shell splits and expands args, so a path with spaces must arrive quoted.
CommandResult RunCli(const std::string& args) {
    return RunCommand((BinDir() / "parlo-cli").string() + " " + args);
}

namespace {

// Reads one line from `fd` within `timeoutMs`; empty on timeout or end of file.
std::string ReadFirstLine(int fd, int timeoutMs) {
    std::string line;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return {};
        char c = 0;
        if (::read(fd, &c, 1) != 1) return {};
        if (c == '\n') return line;
        line += c;
    }
}

}  // namespace

VirtualRadioProcess::VirtualRadioProcess(const std::filesystem::path& deviceDir,
                                         const std::vector<std::string>& args) {
    const std::string program = (BinDir() / "parlo-vradio").string();
    std::vector<std::string> argStore{program};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into argStore, which must not change from here until execve.
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore{"PARLO_DEVICE_DIR=" + deviceDir.string()};
    // An inherited PARLO_DEVICE_DIR is dropped, so the child sees only the entry put in above.
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string_view(*e).rfind("PARLO_DEVICE_DIR=", 0) != 0) envStore.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    int fds[2];
    if (::pipe(fds) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    // The parent's write end is already closed, so a child that dies early, or exits with 127
    // because execve failed, gives end of file and an empty device instead of a full wait.
    m_device = ReadFirstLine(fds[0], 10000);
    ::close(fds[0]);
}

VirtualRadioProcess::~VirtualRadioProcess() {
    Stop();
}

int VirtualRadioProcess::Stop() {
    // Also keeps kill from getting -1, which would signal every process the user may signal.
    if (m_pid <= 0) return -1;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    // The id may be reused once collected; clearing it makes a later Stop, such as the
    // destructor's, do nothing.
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int VirtualRadioProcess::WaitForExit(int timeoutMs) {
    if (m_pid <= 0) return -1;
    // Checks at 0, 10 and so on up to the limit, so a timeout of 0 still checks once. After a
    // timeout m_pid is kept and Stop can still end the radio.
    for (int waited = 0; waited <= timeoutMs; waited += 10) {
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

}  // namespace parlo::test
