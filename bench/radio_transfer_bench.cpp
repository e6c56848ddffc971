// SPDX-License-Identifier: GPL-3.0-or-later
// Transfer speed against the virtual radio.
//
// Floor*: the same request and reply byte counts as a full read (659
//   commands) or a 512 KiB write (7 erases, 375 writes) ping-ponged over a bare
//   pseudo-terminal pair between two processes, with no framing or checks.
// Engine*: the transfer engine against parlo-vradio at full speed; goal at
//   most 1.5x the floor.
// LinkSpeed*: the engine against parlo-vradio --link-speed usb-fs; reports
//   the model's own wire time for the same commands (goal: within 5 %) and
//   the CPU the waiting side used (goal: near zero, no busy polling).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "radio/link_model.h"
#include "radio/transfer_engine.h"

namespace {

namespace fs = std::filesystem;
using namespace parlo::radio;

// One command's request and reply payload sizes.
struct Exchange {
    std::size_t request;
    std::size_t reply;
};

std::vector<Exchange> ReadExchanges() {
    std::vector<Exchange> ex;
    for (std::size_t at = 0; at < kReadSize; at += kChunkSize)
        ex.push_back(
            {kFlashRequestHeaderLen, kFlashReplyHeaderLen + std::min(kChunkSize, kReadSize - at)});
    return ex;
}

std::vector<Exchange> WriteExchanges(std::size_t length) {
    std::vector<Exchange> ex(kErasedBlocks, Exchange{kFlashRequestHeaderLen, kFlashReplyHeaderLen});
    for (std::size_t at = 0; at < length; at += kChunkSize)
        ex.push_back(
            {kFlashRequestHeaderLen + std::min(kChunkSize, length - at), kFlashReplyHeaderLen});
    return ex;
}

// The connection set-up every engine transfer also pays for: model check
// (info, end), the start's info, and the final end.
std::vector<Exchange> SetupExchanges() {
    return {{kInfoRequestLen, kInfoReplyLen}, {1, 1}, {kInfoRequestLen, kInfoReplyLen}, {1, 1}};
}

void MakeRaw(int fd) {
    termios tio{};
    tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    tcsetattr(fd, TCSANOW, &tio);
}

bool ReadExactly(int fd, std::vector<std::uint8_t>& buf, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) return false;
        const ssize_t r = read(fd, buf.data() + got, n - got);
        if (r <= 0) return false;
        got += static_cast<std::size_t>(r);
    }
    return true;
}

bool WriteAll(int fd, const std::vector<std::uint8_t>& buf, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        const ssize_t w = write(fd, buf.data() + done, n - done);
        if (w <= 0) return false;
        done += static_cast<std::size_t>(w);
    }
    return true;
}

// The floor: a child process answers each request of known size on the
// master side with a reply of known size; the parent plays the program.
void RunFloor(benchmark::State& state, const std::vector<Exchange>& exchanges) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master);
    unlockpt(master);
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    MakeRaw(slave);
    std::vector<Exchange> framed;
    for (const auto& e : exchanges)
        framed.push_back({e.request + kFrameOverhead, e.reply + kFrameOverhead});
    const pid_t child = fork();
    if (child == 0) {
        close(slave);
        std::vector<std::uint8_t> buf(0x10000);
        for (;;)
            for (const auto& e : framed)
                if (!ReadExactly(master, buf, e.request) || !WriteAll(master, buf, e.reply))
                    _exit(0);
    }
    std::vector<std::uint8_t> buf(0x10000, 0x11);
    for (auto _ : state)
        for (const auto& e : framed)
            if (!WriteAll(slave, buf, e.request) || !ReadExactly(slave, buf, e.reply))
                state.SkipWithError("floor failed");
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(slave);
    close(master);
}

void BM_FloorRead(benchmark::State& state) {
    auto ex = SetupExchanges();
    const auto rd = ReadExchanges();
    ex.insert(ex.end(), rd.begin(), rd.end());
    RunFloor(state, ex);
}

void BM_FloorWrite512K(benchmark::State& state) {
    auto ex = SetupExchanges();
    const auto wr = WriteExchanges(512 * 1024);
    ex.insert(ex.end(), wr.begin(), wr.end());
    RunFloor(state, ex);
}

// parlo-vradio started in a temporary device folder for one benchmark.
class VirtualRadio {
public:
    explicit VirtualRadio(const std::vector<std::string>& extra) {
        char templ[] = "/tmp/parlo-bench-XXXXXX";
        m_dir = mkdtemp(templ);
        const fs::path program =
            fs::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / "parlo-vradio";
        std::vector<std::string> args{program.string(), "--flash", (m_dir / "flash.bin").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        int fds[2];
        if (pipe(fds) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            setenv("PARLO_DEVICE_DIR", m_dir.c_str(), 1);
            dup2(fds[1], STDOUT_FILENO);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(fds[1]);
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') {
        }
        close(fds[0]);
    }
    ~VirtualRadio() {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        fs::remove_all(m_dir);
    }
    const fs::path& Dir() const { return m_dir; }

private:
    fs::path m_dir;
    pid_t m_pid = -1;
};

double CpuSeconds() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// Runs reads or writes through the engine on the caller's thread.
void RunEngine(benchmark::State& state, bool write, const std::vector<std::string>& radioArgs) {
    VirtualRadio radio(radioArgs);
    TransferEngine engine(radio.Dir());
    const PortEntry port = engine.ScanPorts().front().entry;
    const std::vector<std::uint8_t> image(512 * 1024, 0x3C);
    const double cpuBefore = CpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    for (auto _ : state) {
        int last = 0;
        auto callback = [&last](int message, int) { last = message; };
        // The write without its verify, so that it compares with the model's exchanges.
        const StartResult r =
            write ? engine.StartWrite(port, image, callback,
                                      TransferEngine::Threading::kCallerThread, {.verify = false})
                  : engine.StartRead(port, callback, TransferEngine::Threading::kCallerThread);
        if (r != StartResult::kStarted || !IsSuccessMessage(last))
            state.SkipWithError("transfer failed");
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    state.counters["cpu_percent"] = 100.0 * (CpuSeconds() - cpuBefore) / wall;
    auto ex = SetupExchanges();
    const auto body = write ? WriteExchanges(image.size()) : ReadExchanges();
    ex.insert(ex.end(), body.begin(), body.end());
    double model = 0;
    for (const auto& e : ex)
        model += std::chrono::duration<double>(kUsbFullSpeed.WireTime(e.request, e.reply)).count();
    state.counters["model_ms"] = model * 1000.0;
    state.counters["vs_model"] = wall / static_cast<double>(state.iterations()) / model;
}

void BM_EngineRead(benchmark::State& state) {
    RunEngine(state, false, {});
}
void BM_EngineWrite512K(benchmark::State& state) {
    RunEngine(state, true, {});
}
void BM_LinkSpeedRead(benchmark::State& state) {
    RunEngine(state, false, {"--link-speed", "usb-fs"});
}
void BM_LinkSpeedWrite512K(benchmark::State& state) {
    RunEngine(state, true, {"--link-speed", "usb-fs"});
}

}  // namespace

BENCHMARK(BM_FloorRead)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_EngineRead)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FloorWrite512K)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_EngineWrite512K)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LinkSpeedRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LinkSpeedWrite512K)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
