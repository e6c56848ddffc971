// SPDX-License-Identifier: GPL-3.0-or-later
// Transfer speed against the virtual radio, each transfer timed against what
// its own commands must cost.
//
// The transfers:
//   Read             the 921600-byte package area (659 ReadFlash).
//   WriteFull        the full sequence of a 512 KiB package: 7 EraseFlash,
//                    375 WriteFlash, no read before and no verify.
//   WriteDiff/<case> the differential write of the same package without
//                    verify: the area read first (659 ReadFlash), then only
//                    the blocks that change, onto a radio that holds the
//                    package already (identical), an erased radio (erased),
//                    and one whose last block differs (last_block).
// Each also pays for the connection: the model check (info, end), the
// transfer's info, and the final end.
//
// At full speed (parlo-vradio answering at once), vs_floor compares with the
// floor: the same request and reply byte counts ping-ponged over a bare
// pseudo-terminal pair between two processes, no framing, no checks.
// Goal: at most 1.5.
// At USB full speed (parlo-vradio --link-speed usb-fs), vs_model compares
// with the link model's own time for the same commands (radio/link_model.h).
// Goal: within 5 % (at most 1.05). cpu_percent is the CPU the waiting side
// used over the transfer's time. Goal: under 1. cpu_floor_percent is the same
// for the floor answered at the link's pace: what the commands and the waits
// between them cost the kernel's pseudo-terminal and scheduler, which no way
// of waiting saves.
//
// --smoke runs each once with a package of a few chunks and radios that
// answer at once: it only shows that the benchmark works.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "radio/link_model.h"
#include "radio/transfer_engine.h"
#include "radio/write_plan.h"

namespace {

namespace fs = std::filesystem;
using namespace parlo::radio;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

// How big the benchmark runs.
struct Size {
    std::size_t image = 512 * 1024;  // the package written
    std::size_t read = kReadSize;    // the length read
    int iterations = 5;              // per benchmark at full speed
    int slowIterations = 3;          // per benchmark at USB full speed
    bool pace = true;                // the radios of the USB full-speed cases are paced
};

// One command's request and reply payload sizes.
struct Exchange {
    std::size_t request;
    std::size_t reply;
};
using Exchanges = std::vector<Exchange>;

Exchange InfoExchange() {
    return {kInfoRequestLen, kInfoReplyLen};
}
Exchange EndExchange() {
    return {1, 1};
}

void AddReads(Exchanges& ex, std::size_t length) {
    for (std::size_t at = 0; at < length; at += kChunkSize)
        ex.push_back(
            {kFlashRequestHeaderLen, kFlashReplyHeaderLen + std::min(kChunkSize, length - at)});
}

void AddPlan(Exchanges& ex, const WritePlan& plan) {
    for (std::size_t i = 0; i < plan.eraseBlocks.size(); ++i)
        ex.push_back({kFlashRequestHeaderLen, kFlashReplyHeaderLen});
    for (const FlashPiece& piece : plan.pieces)
        ex.push_back({kFlashRequestHeaderLen + piece.length, kFlashReplyHeaderLen});
}

// The commands of a transfer, in the engine's order: the model check (info,
// end), the transfer's info, its flash commands, the final end.
Exchanges ReadExchanges(std::size_t length) {
    Exchanges ex{InfoExchange(), EndExchange(), InfoExchange()};
    AddReads(ex, length);
    ex.push_back(EndExchange());
    return ex;
}

Exchanges FullWriteExchanges(std::size_t length) {
    Exchanges ex{InfoExchange(), EndExchange(), InfoExchange()};
    AddPlan(ex, FullWritePlan(length));
    ex.push_back(EndExchange());
    return ex;
}

// The area read, then the radio information for the write, then the plan.
Exchanges DifferentialWriteExchanges(const Bytes& before, const Bytes& image) {
    Exchanges ex{InfoExchange(), EndExchange(), InfoExchange()};
    AddReads(ex, kReadSize);
    ex.push_back(InfoExchange());
    AddPlan(ex, DifferentialWritePlan(before, image));
    ex.push_back(EndExchange());
    return ex;
}

double ModelSeconds(const Exchanges& ex) {
    double seconds = 0;
    for (const Exchange& e : ex)
        seconds +=
            std::chrono::duration<double>(kUsbFullSpeed.WireTime(e.request, e.reply)).count();
    return seconds;
}

// Raw, and a read waits up to 5 s for its first byte.
void MakeRaw(int fd) {
    termios tio{};
    tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 50;
    tcsetattr(fd, TCSANOW, &tio);
}

bool ReadExactly(int fd, Bytes& buf, std::size_t n) {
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

// Reads a reply as the engine does: inside the terminal's read, whose timer
// (set by MakeRaw) bounds the wait for each piece.
bool ReadReply(int fd, Bytes& buf, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = read(fd, buf.data() + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        got += static_cast<std::size_t>(r);
    }
    return true;
}

bool WriteAll(int fd, const Bytes& buf, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        const ssize_t w = write(fd, buf.data() + done, n - done);
        if (w <= 0) return false;
        done += static_cast<std::size_t>(w);
    }
    return true;
}

double CpuSeconds() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// What a transfer's bytes cost at the least: its time, and the CPU the
// program's side used.
struct Floor {
    double seconds = 0;
    double cpuSeconds = 0;
};

// The floor of a transfer: a child process answers each request of known
// size on the master side with a reply of known size while this process
// plays the program, waiting for each reply as the engine does. With a link
// model the child answers at the link's pace, as the virtual radio does:
// each reply one command's wire time after the one before, and never before
// its own bytes could have crossed. The medians of a few rounds; zeros on
// failure.
Floor FloorOf(const Exchanges& exchanges, int rounds, const LinkModel* pace = nullptr) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return {};
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    MakeRaw(slave);
    Exchanges framed;
    for (const auto& e : exchanges)
        framed.push_back({e.request + kFrameOverhead, e.reply + kFrameOverhead});
    const pid_t child = fork();
    if (child == 0) {
        close(slave);
        Bytes buf(0x10000);
        std::optional<Clock::time_point> lastDue;
        for (;;)
            for (std::size_t i = 0; i < framed.size(); ++i) {
                if (!ReadExactly(master, buf, framed[i].request)) _exit(0);
                if (pace != nullptr) {
                    const auto arrived = Clock::now();
                    const auto start = lastDue ? std::max(arrived, *lastDue) : arrived;
                    const Exchange& e = exchanges[i];
                    auto due = start + pace->ByteTime(e.request, e.reply);
                    if (lastDue) due = std::max(due, *lastDue + pace->WireTime(e.request, e.reply));
                    lastDue = due;
                    std::this_thread::sleep_until(due);
                }
                if (!WriteAll(master, buf, framed[i].reply)) _exit(0);
            }
    }
    Bytes buf(0x10000, 0x11);
    std::vector<double> times;
    std::vector<double> cpu;
    for (int r = 0; r < rounds; ++r) {
        const double cpuBefore = CpuSeconds();
        const auto start = Clock::now();
        const bool answered = std::all_of(framed.begin(), framed.end(), [&](const Exchange& e) {
            return WriteAll(slave, buf, e.request) && ReadReply(slave, buf, e.reply);
        });
        if (!answered) {
            times.clear();
            break;
        }
        times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        cpu.push_back(CpuSeconds() - cpuBefore);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(slave);
    close(master);
    if (times.empty()) return {};
    std::sort(times.begin(), times.end());
    std::sort(cpu.begin(), cpu.end());
    return {times[times.size() / 2], cpu[cpu.size() / 2]};
}

// parlo-vradio started in a temporary device folder for one benchmark.
class VirtualRadio {
public:
    explicit VirtualRadio(const std::vector<std::string>& extra) {
        char templ[] = "/tmp/parlo-bench-XXXXXX";
        m_dir = mkdtemp(templ);
        const fs::path program =
            fs::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / "parlo-vradio";
        std::vector<std::string> args{program.string(), "--flash", FlashFile().string()};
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

    // Puts `bytes` at the start of the radio's flash. The radio keeps its
    // flash file mapped, so what is written to the file is what it holds.
    bool SetFlash(const Bytes& bytes) const {
        const int fd = open(FlashFile().c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return false;
        const bool ok =
            pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
        close(fd);
        return ok;
    }

private:
    fs::path FlashFile() const { return m_dir / "flash.bin"; }

    fs::path m_dir;
    pid_t m_pid = -1;
};

Bytes RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    Bytes bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(gen());
    return bytes;
}

// One transfer through the engine on the caller's thread: true when it
// ended in success.
using Transfer = std::function<bool(TransferEngine&, PortEntry)>;

Transfer ReadTransfer(std::size_t length) {
    return [length](TransferEngine& engine, PortEntry port) {
        int last = 0;
        return engine.StartRead(
                   port, [&last](int message, int) { last = message; },
                   TransferEngine::Threading::kCallerThread, length) == StartResult::kStarted &&
               IsSuccessMessage(last);
    };
}

Transfer WriteTransfer(const Bytes& image, WriteOptions options) {
    return [image, options](TransferEngine& engine, PortEntry port) {
        int last = 0;
        return engine.StartWrite(
                   port, image, [&last](int message, int) { last = message; },
                   TransferEngine::Threading::kCallerThread, options) == StartResult::kStarted &&
               IsSuccessMessage(last);
    };
}

enum class Link { kFullSpeed, kUsbFullSpeed };

struct Case {
    Transfer transfer;
    Exchanges exchanges;
    Bytes flashBefore;  // what the radio holds before each run; empty: whatever it holds
};

// Runs the case's transfer once per iteration; the radio's flash is set up
// between runs, outside the time measured.
void Run(benchmark::State& state, const Case& c, Link link, const Size& size) {
    std::vector<std::string> args;
    if (link == Link::kUsbFullSpeed && size.pace) args = {"--link-speed", "usb-fs"};
    VirtualRadio radio(args);
    TransferEngine engine(radio.Dir());
    const PortEntry port = engine.ScanPorts().front().entry;
    double wall = 0;
    double cpu = 0;
    for (auto _ : state) {
        if (!c.flashBefore.empty()) {
            state.PauseTiming();
            if (!radio.SetFlash(c.flashBefore)) state.SkipWithError("flash not set");
            state.ResumeTiming();
        }
        const double cpuBefore = CpuSeconds();
        const auto start = Clock::now();
        if (!c.transfer(engine, port)) {
            state.SkipWithError("transfer failed");
            break;
        }
        wall += std::chrono::duration<double>(Clock::now() - start).count();
        cpu += CpuSeconds() - cpuBefore;
    }
    if (state.iterations() == 0 || wall <= 0) return;
    const double each = wall / static_cast<double>(state.iterations());
    if (link == Link::kFullSpeed) {
        const Floor floor = FloorOf(c.exchanges, 5);
        state.counters["floor_ms"] = floor.seconds * 1000.0;
        state.counters["vs_floor"] = floor.seconds > 0 ? each / floor.seconds : 0;
        state.SetLabel("goal: vs_floor <= 1.5");
    } else {
        const double model = ModelSeconds(c.exchanges);
        state.counters["model_ms"] = model * 1000.0;
        state.counters["vs_model"] = each / model;
        state.counters["cpu_percent"] = 100.0 * cpu / wall;
        // The CPU the same bytes cost over a bare pseudo-terminal answered
        // at the same pace: what waiting on the link cannot go below.
        const Floor floor = FloorOf(c.exchanges, 3, size.pace ? &kUsbFullSpeed : nullptr);
        state.counters["cpu_floor_percent"] =
            floor.seconds > 0 ? 100.0 * floor.cpuSeconds / floor.seconds : 0;
        state.SetLabel("goal: vs_model <= 1.05, cpu_percent < 1");
    }
}

void Register(const std::string& name, Case c, Link link, const Size& size) {
    const int iterations = link == Link::kFullSpeed ? size.iterations : size.slowIterations;
    benchmark::RegisterBenchmark(
        name.c_str(), [c, link, size](benchmark::State& state) { Run(state, c, link, size); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(iterations);
}

void RegisterAll(const Size& size) {
    const Bytes image = RandomBytes(size.image, 1);
    const WriteOptions full{.verify = false, .full = true};
    const WriteOptions differential{.verify = false, .full = false};
    for (const Link link : {Link::kFullSpeed, Link::kUsbFullSpeed}) {
        const std::string suffix = link == Link::kFullSpeed ? "" : "/usb_fs";
        Register("BM_Read" + suffix, {ReadTransfer(size.read), ReadExchanges(size.read), {}}, link,
                 size);
        Register("BM_WriteFull" + suffix,
                 {WriteTransfer(image, full), FullWriteExchanges(image.size()), {}}, link, size);
    }
    // The area as the radio holds it before each differential write.
    Bytes identical(kReadSize, 0xFF);
    std::copy(image.begin(), image.end(), identical.begin());
    Bytes lastBlock = identical;
    const std::size_t lastStart = (image.size() - 1) / kEraseBlockSize * kEraseBlockSize;
    const Bytes other = RandomBytes(image.size() - lastStart, 2);
    std::copy(other.begin(), other.end(),
              lastBlock.begin() + static_cast<std::ptrdiff_t>(lastStart));
    const Bytes erased(kReadSize, 0xFF);
    const std::pair<const char*, const Bytes*> cases[] = {
        {"identical", &identical}, {"erased", &erased}, {"last_block", &lastBlock}};
    for (const auto& [name, before] : cases)
        Register(std::string("BM_WriteDiff/") + name + "/usb_fs",
                 {WriteTransfer(image, differential), DifferentialWriteExchanges(*before, image),
                  *before},
                 Link::kUsbFullSpeed, size);
}

}  // namespace

int main(int argc, char** argv) {
    Size size;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0) {
            size = {.image = 3 * kChunkSize + 100,
                    .read = 3 * kChunkSize,
                    .iterations = 1,
                    .slowIterations = 1,
                    .pace = false};
        } else {
            args.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;
    RegisterAll(size);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
