// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/caption_check.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "base/file_io.h"
#include "i18n/xstring_file.h"

// Runs the window program as a child process and turns what it prints into a caption report.
// MeasureCaptions first checks that the program can be executed; RunProgram then starts it, reads
// both its output streams until they close or the time is up, and collects its exit status. With
// status 0 the lines of standard output become the clipped captions. Otherwise that list stays
// empty and the note gives the reason, so callers must look at the note before they take an empty
// list for a good result.
extern char** environ;

namespace parlo::cli {
namespace {

constexpr int kMeasureTimeoutMs = 60000;

struct ProgramRun {
    int status = -1;  // exit status; -1 when it did not end by itself
    std::string out;
    std::string err;
    std::string failure;  // why it could not be run or was stopped
};

// Runs `program` with `args` (no shell in between), collecting what it
// prints, and stops it after `timeoutMs`.
ProgramRun RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                      int timeoutMs) {
    ProgramRun run;
    int outPipe[2], errPipe[2];
    // Close-on-exec keeps the child from inheriting the pipe ends themselves; the copies that dup2
    // makes below do not carry the flag and stay open in it.
    if (::pipe2(outPipe, O_CLOEXEC) != 0) {
        run.failure = std::strerror(errno);
        return run;
    }
    FdHandle outRead(outPipe[0]), outWrite(outPipe[1]);
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        run.failure = std::strerror(errno);
        return run;
    }
    FdHandle errRead(errPipe[0]), errWrite(errPipe[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outWrite.Get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errWrite.Get(), STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<std::string> argvText{program.string()};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into argvText, which must not change from here until the spawn.
    for (std::string& arg : argvText) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned =
        ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held a write end, its reads would never see the end of the output.
    outWrite.Reset();
    errWrite.Reset();
    if (spawned != 0) {
        // posix_spawn returns the error number itself instead of setting errno.
        run.failure = std::strerror(spawned);
        return run;
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    pollfd fds[2] = {{outRead.Get(), POLLIN, 0}, {errRead.Get(), POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ::kill(pid, SIGKILL);
            // Rounded up to whole seconds: 1500 ms is reported as 2 s. Having this text set also
            // keeps the exit status at -1 below.
            run.failure =
                "it did not finish within " + std::to_string((timeoutMs + 999) / 1000) + " s";
            break;
        }
        // Both pipes are watched at once, because a child blocked on a full error pipe would never
        // finish its output.
        const int ready = ::poll(fds, 2, static_cast<int>(left.count()));
        // The time left is worked out anew, so signals do not prolong the wait.
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                // poll passes over a negative descriptor, so a closed stream no longer wakes the
                // loop.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (run.failure.empty() && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // Empty lines are dropped: "a\n\nb" gives "a" and "b". A last line without a newline
        // counts too.
        if (end > start) lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

CaptionCheck MeasureCaptions(const std::filesystem::path& languageFile) {
    return MeasureCaptions(languageFile, ExecutableDir() / "parlo", kMeasureTimeoutMs);
}

CaptionCheck MeasureCaptions(const std::filesystem::path& languageFile,
                             const std::filesystem::path& program, int timeoutMs) {
    CaptionCheck check;
    if (::access(program.c_str(), X_OK) != 0) {
        check.note = "the captions were not measured: the window program (" + program.string() +
                     ") is not installed";
        return check;
    }
    const ProgramRun run =
        RunProgram(program, {"--check-captions", languageFile.string()}, timeoutMs);
    if (run.status != 0) {
        // The reason is the first one found of these: RunProgram's failure, the first line on
        // standard error, the bare status.
        std::string why = run.failure;
        if (why.empty()) {
            const std::vector<std::string> said = Lines(run.err);
            why =
                said.empty() ? "it ended with status " + std::to_string(run.status) : said.front();
        }
        check.note = "the captions were not measured: " + program.string() + ": " + why;
        return check;
    }
    check.clipped = Lines(run.out);
    return check;
}

}  // namespace parlo::cli
