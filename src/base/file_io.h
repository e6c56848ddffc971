// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole-file reads and atomic writes. Every file the program reads is opened
// without blocking and must be a regular file, so a FIFO, a device or a folder
// given as input is refused instead of hanging or aborting the program. Every
// file the program writes for the user stays unnamed until it is complete
// (or, where the file system cannot do that, goes to a temporary file beside
// its target) and is then put into place in one step, so a failed or killed
// write leaves the old file as it was and nothing half-written behind.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/problem.h"

namespace parlo {

// Every operation here that can fail returns the system's reason as a
// Problem::Reason: "Permission denied", kNotRegularFile, "larger than N
// bytes". The caller names the file and says what failed.

// An open file descriptor, closed with the object. The one owner of a
// descriptor for files, ports and pseudo-terminals alike.
class FdHandle {
public:
    FdHandle() = default;
    explicit FdHandle(int fd) : m_fd(fd) {}
    ~FdHandle() { Reset(); }
    FdHandle(FdHandle&& other) noexcept : m_fd(other.Release()) {}
    FdHandle& operator=(FdHandle&& other) noexcept;
    FdHandle(const FdHandle&) = delete;
    FdHandle& operator=(const FdHandle&) = delete;

    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    // Gives the descriptor up without closing it.
    int Release();
    // Closes the descriptor held and takes `fd` instead.
    void Reset(int fd = -1);

private:
    int m_fd = -1;
};

// The reason given for anything but a regular file where one is read.
inline constexpr const char* kNotRegularFile = "not a regular file";

// The whole file; fails when it cannot be opened or read, is not a regular
// file, or is longer than maxBytes.
[[nodiscard]] Outcome<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& file,
                                                               std::uintmax_t maxBytes);

// Writes the bytes to a new file in the target's folder, flushes it to disk
// and puts it in the target's place in one step. On failure nothing new is
// left in the folder and the target is untouched (a target that is a
// folder gives the system's "Is a directory").
[[nodiscard]] std::optional<Problem> WriteFileAtomically(const std::filesystem::path& file,
                                                         std::span<const std::uint8_t> bytes);

// A log the program appends to (a protocol trace), created when missing.
// Opened without blocking and refused unless it is a regular file, so a FIFO
// or a device named as the log can neither stall the program nor take its
// lines.
[[nodiscard]] Outcome<FdHandle> OpenForAppend(const std::filesystem::path& file);

// Appends `line` (which ends in a line break) to a file opened for
// appending, in one write under an exclusive lock, so that lines of
// programs appending at the same time never mix; `header` goes first when
// the file is empty, and a last line cut short earlier (a full disk) is
// ended first. Then flushes the file to disk.
[[nodiscard]] std::optional<Problem> AppendLineLocked(const FdHandle& fd, std::string_view header,
                                                      std::string_view line);

// True when both paths name the same existing file (the same device and
// inode, after following symbolic links), so that writing one would destroy
// the other. False when either does not exist.
bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// The first input that is the same file as `output`, or nothing.
std::optional<std::filesystem::path> FindSameFile(const std::filesystem::path& output,
                                                  std::span<const std::filesystem::path> inputs);

// A new file in a folder, invisible until Commit names it: an unnamed file
// (O_TMPFILE) where the file system allows it, else a hidden temporary file
// beside the target. Dropped uncommitted, it leaves nothing behind; a process
// killed before Commit leaves nothing visible on the usual Linux file
// systems.
class PendingFile {
public:
    // `dirFd` is the folder's descriptor; it must stay open until Commit.
    [[nodiscard]] static Outcome<PendingFile> Create(int dirFd);
    PendingFile(PendingFile&& other) noexcept;
    PendingFile& operator=(PendingFile&&) = delete;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile();

    // Writes all the bytes and flushes them to disk.
    [[nodiscard]] std::optional<Problem> Write(std::span<const std::uint8_t> bytes);
    // Gives the file its name in the folder. With `replace` it takes the
    // place of whatever entry has that name (a symbolic link is replaced, not
    // followed); without, it fails when the name is taken.
    [[nodiscard]] std::optional<Problem> Commit(const std::string& name, bool replace);
    // True while the file has no name in the folder at all.
    bool IsUnnamed() const { return m_tempName.empty() && !m_committed; }

private:
    PendingFile(int dirFd, FdHandle fd, std::string tempName)
        : m_dirFd(dirFd), m_fd(std::move(fd)), m_tempName(std::move(tempName)) {}
    int LinkAs(const std::string& name);

    int m_dirFd;
    FdHandle m_fd;
    std::string m_tempName;  // the hidden name, empty for an unnamed file
    bool m_committed = false;
};

// A regular file opened for reading parts of it at given offsets. Closed with
// the object.
class InputFile {
public:
    // Fails when the file cannot be opened or is not a regular file. Never
    // waits: a FIFO or a device is refused as kNotRegularFile without being
    // read.
    [[nodiscard]] static Outcome<InputFile> Open(const std::filesystem::path& file);
    // The same for a file in the folder `dirFd`; a symbolic link there is
    // refused, not followed (the system's reason for ELOOP).
    [[nodiscard]] static Outcome<InputFile> OpenAt(int dirFd, const std::string& name);

    std::uint64_t size() const { return m_size; }
    // The descriptor, for a library that reads the file itself; it stays
    // owned by this object.
    int Descriptor() const { return m_fd.Get(); }
    // Up to `length` bytes from `offset` (fewer at the end of the file).
    [[nodiscard]] Outcome<std::vector<std::uint8_t>> ReadAt(std::uint64_t offset,
                                                            std::size_t length) const;

private:
    static Outcome<InputFile> FromDescriptor(FdHandle fd);
    InputFile(FdHandle fd, std::uint64_t size) : m_fd(std::move(fd)), m_size(size) {}
    FdHandle m_fd;
    std::uint64_t m_size;
};

}  // namespace parlo
