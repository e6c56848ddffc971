// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace parlo {
namespace {

// The system's reason for errno, so a failing call can end with
// `return Failed();` before anything else touches errno.
Problem Failed(int err = errno) {
    // The default argument reads errno at the point of the call. A zero would be worded as
    // success, so it is reported as EIO instead.
    return Problem::Reason(std::strerror(err != 0 ? err : EIO));
}

// One write may take only part of the data, so the loop goes on from where the last one stopped:
// of 10 bytes, a write that takes 6 is followed by one for the 4 bytes at offset 6. On failure
// errno holds the reason for the caller's Failed().
bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // A write of nothing sets no errno and would repeat forever, so it ends the loop with a
        // reason of its own.
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A name no other entry of the folder is likely to have: ".parlo-" and
// sixteen hex digits from the process, the clock and a counter.
std::string TemporaryName() {
    // Shared by the threads of the process, so two calls in the same clock tick still mix in
    // different values.
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t x =
        static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ULL ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        (counter.fetch_add(1) * 0xBF58476D1CE4E5B9ULL);
    // This step can be inverted, so values that differed before it still differ after it.
    x ^= x >> 31;
    char name[32];
    std::snprintf(name, sizeof name, ".parlo-%016llx", static_cast<unsigned long long>(x));
    return name;
}

// Bounds the search for a free name, so that repeated collisions end in EEXIST and not in an
// endless loop.
constexpr int kTemporaryNameAttempts = 100;

// Unnamed files can only be named through /proc (linkat with AT_EMPTY_PATH
// needs a privilege), so they are used only where /proc is there.
bool CanNameUnnamedFiles() {
    // Checked at the first call only; later calls reuse the answer for the life of the process.
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

std::string ProcPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace

// Release empties the source before Reset stores the number, so two objects never both own one
// descriptor. What this object held before is closed.
FdHandle& FdHandle::operator=(FdHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
}

int FdHandle::Release() {
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

// `fd` must not be the descriptor already held: that one is closed first and would then be kept as
// a dead number.
void FdHandle::Reset(int fd) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = fd;
}

Outcome<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& file,
                                                 std::uintmax_t maxBytes) {
    Outcome<InputFile> in = InputFile::Open(file);
    if (!in) return in.problem();
    // Checked before ReadAt allocates its buffer. The limit is inclusive: with maxBytes 100, a
    // file of 100 bytes passes and one of 101 is refused.
    if (in->size() > maxBytes)
        return Problem::Reason("larger than " + std::to_string(maxBytes) + " bytes");
    return in->ReadAt(0, static_cast<std::size_t>(in->size()));
}

Outcome<PendingFile> PendingFile::Create(int dirFd) {
    if (CanNameUnnamedFiles()) {
        FdHandle fd(::openat(dirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644));
        // The empty name marks the file as unnamed, which is what Commit and the destructor go by.
        if (fd.IsOpen()) return PendingFile(dirFd, std::move(fd), {});
        // Anything but "the file system cannot" is a real failure.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return Failed();
    }
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        std::string name = TemporaryName();
        // O_EXCL makes the open fail if the name exists, so another program's file is never taken
        // over. Mode 0600 keeps the visible temporary file private until Write sets 0644.
        FdHandle fd(::openat(dirFd, name.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.IsOpen()) return PendingFile(dirFd, std::move(fd), std::move(name));
        // Only a taken name is worth another try. A handle that failed to open closes nothing, so
        // errno still holds the reason for Failed().
        if (errno != EEXIST) break;
    }
    return Failed();
}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : m_dirFd(other.m_dirFd),
      m_fd(std::move(other.m_fd)),
      m_tempName(std::move(other.m_tempName)),
      m_committed(other.m_committed) {
    // The source is left looking committed, so its destructor cannot unlink the temporary name
    // that now belongs to the new object.
    other.m_tempName.clear();
    other.m_committed = true;
}

PendingFile::~PendingFile() {
    // An unnamed file needs no clean-up, since it vanishes when its descriptor closes. A hidden
    // one is removed through m_dirFd, which therefore has to be open here too.
    if (!m_committed && !m_tempName.empty()) ::unlinkat(m_dirFd, m_tempName.c_str(), 0);
}

std::optional<Problem> PendingFile::Write(std::span<const std::uint8_t> bytes) {
    // The chain stops at the first failing step, so errno is that step's. fchmod is not subject to
    // the umask, so the file ends up with 0644 however it was created. The flush comes before
    // Commit, so that the final name never points at data not yet sent to disk.
    if (::fchmod(m_fd.Get(), 0644) != 0 || !WriteAll(m_fd.Get(), bytes) || ::fsync(m_fd.Get()) != 0)
        return Failed();
    return std::nullopt;
}

// Names an unnamed file: 0, or the errno of the failure (EEXIST when the
// name is taken).
int PendingFile::LinkAs(const std::string& name) {
    // The /proc entry is a link to the open file; without AT_SYMLINK_FOLLOW the call would try to
    // link that entry itself. The path is absolute, so AT_FDCWD plays no part.
    if (::linkat(AT_FDCWD, ProcPath(m_fd.Get()).c_str(), m_dirFd, name.c_str(),
                 AT_SYMLINK_FOLLOW) == 0)
        return 0;
    return errno;
}

std::optional<Problem> PendingFile::Commit(const std::string& name, bool replace) {
    // Also refuses an object that has been moved from, as the move marks it committed.
    if (m_committed) return Failed(EINVAL);
    if (m_tempName.empty()) {
        if (!replace) {
            // linkat itself fails when the name exists, so no separate check is needed that
            // another program could slip past.
            if (const int err = LinkAs(name)) return Failed(err);
            m_committed = true;
            return std::nullopt;
        }
        // Replacing needs a name to rename from; it lives for two calls.
        int err = EEXIST;
        // Starting from EEXIST makes the first round run; success or any other error ends the
        // loop.
        for (int attempt = 0; err == EEXIST && attempt < kTemporaryNameAttempts; ++attempt) {
            std::string temp = TemporaryName();
            err = LinkAs(temp);
            // Stored as soon as the name exists, so the destructor removes it if the rename below
            // fails.
            if (err == 0) m_tempName = std::move(temp);
        }
        if (err != 0) return Failed(err);
    }
    // renameat swaps the new file in for the old one in a single step, while linkat refuses a
    // taken name. Without `replace`, only a file with a hidden temporary name gets this far.
    const int done = replace ? ::renameat(m_dirFd, m_tempName.c_str(), m_dirFd, name.c_str())
                             : ::linkat(m_dirFd, m_tempName.c_str(), m_dirFd, name.c_str(), 0);
    if (done != 0) return Failed();
    // After linkat the file has two names, so the hidden one is dropped; renameat has already
    // moved it away.
    if (!replace) ::unlinkat(m_dirFd, m_tempName.c_str(), 0);
    m_tempName.clear();
    m_committed = true;
    return std::nullopt;
}

std::optional<Problem> WriteFileAtomically(const std::filesystem::path& file,
                                           std::span<const std::uint8_t> bytes) {
    struct stat st {};
    // stat follows links, so a link to a folder is refused as well. A missing target is no error
    // here.
    if (::stat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Failed(EISDIR);
    const std::string name = file.filename().string();
    // A path such as "out/" has an empty last part and names no file.
    if (name.empty() || name == "." || name == "..") return Failed(EISDIR);
    std::filesystem::path dir = file.parent_path();
    // A bare "a.txt" has no parent path and goes into the current folder.
    if (dir.empty()) dir = ".";
    FdHandle dirFd(::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!dirFd.IsOpen()) return Failed();
    // Declared after dirFd and so destroyed before it, which keeps the folder open while an
    // uncommitted temporary file is being removed.
    Outcome<PendingFile> pending = PendingFile::Create(dirFd.Get());
    if (!pending) return pending.problem();
    if (auto problem = pending->Write(bytes)) return problem;
    return pending->Commit(name, true);
}

bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    struct stat sa {};
    struct stat sb {};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::optional<std::filesystem::path> FindSameFile(const std::filesystem::path& output,
                                                  std::span<const std::filesystem::path> inputs) {
    struct stat out {};
    if (::stat(output.c_str(), &out) != 0) return std::nullopt;
    for (const std::filesystem::path& input : inputs) {
        struct stat in {};
        if (::stat(input.c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino)
            return input;
    }
    return std::nullopt;
}

Outcome<FdHandle> OpenForAppend(const std::filesystem::path& file) {
    FdHandle fd(::open(file.c_str(),
                       O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644));
    struct stat st {};
    if (!fd.IsOpen()) {
        // A FIFO without a reader cannot be opened at all; it is no file either.
        const int err = errno;
        if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            return Problem::Reason(kNotRegularFile);
        return Failed(err);
    }
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return Problem::Reason(kNotRegularFile);
    // O_NONBLOCK was wanted for the open alone. Clearing just that bit keeps the other flags, such
    // as O_APPEND.
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return Failed();
    return fd;
}

std::optional<Problem> AppendLineLocked(const FdHandle& fd, std::string_view header,
                                        std::string_view line) {
    while (::flock(fd.Get(), LOCK_EX) != 0) {
        if (errno != EINTR) return Failed();
    }
    std::string text;
    // Measured only once the lock is held, so that another program using the same lock cannot add
    // the header between this check and the write.
    const off_t size = ::lseek(fd.Get(), 0, SEEK_END);
    char last = '\n';
    if (size > 0 && ::pread(fd.Get(), &last, 1, size - 1) != 1) last = '\n';
    if (size == 0) text += header;
    if (last != '\n') text += '\n';
    text += line;
    const bool written =
        WriteAll(fd.Get(), {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    // Saved first because unlocking may change errno. The lock is given up before the flush, so
    // other writers need not wait for the disk.
    const int err = errno;
    ::flock(fd.Get(), LOCK_UN);
    if (!written) return Failed(err);
    if (::fsync(fd.Get()) != 0) return Failed();
    return std::nullopt;
}

Outcome<InputFile> InputFile::FromDescriptor(FdHandle fd) {
    // Relies on errno still being that of the caller's open, so nothing that could change it may
    // come between the two.
    if (!fd.IsOpen()) return Failed();
    struct stat st {};
    // Asks the descriptor and not the path, so the file checked is the one that will be read.
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return Problem::Reason(kNotRegularFile);
    // Opened without blocking so that a FIFO cannot stall the open. Only
    // regular files get here, and their reads never wait on that flag, so it
    // stays set.
    return InputFile(std::move(fd), static_cast<std::uint64_t>(st.st_size));
}

Outcome<InputFile> InputFile::Open(const std::filesystem::path& file) {
    FdHandle fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd.IsOpen()) {
        // A socket cannot be opened at all; it is no file either.
        const int err = errno;
        struct stat st {};
        if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            return Problem::Reason(kNotRegularFile);
        return Failed(err);
    }
    return FromDescriptor(std::move(fd));
}

Outcome<InputFile> InputFile::OpenAt(int dirFd, const std::string& name) {
    return FromDescriptor(FdHandle(
        ::openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW)));
}

Outcome<std::vector<std::uint8_t>> InputFile::ReadAt(std::uint64_t offset,
                                                     std::size_t length) const {
    if (offset >= m_size) return std::vector<std::uint8_t>{};
    // With a size of 100, an offset of 90 and a length of 20 this gives 10. The check above keeps
    // the subtraction from wrapping, and no sum of offset and length is formed that could
    // overflow.
    const std::uint64_t count = std::min<std::uint64_t>(length, m_size - offset);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::pread(m_fd.Get(), bytes.data() + done, bytes.size() - done,
                            static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Failed();
        // The file has become shorter since it was opened; the bytes read so far are returned and
        // the rest of the buffer is cut off below.
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

}  // namespace parlo
