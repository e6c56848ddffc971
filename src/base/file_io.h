// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole-file reads and atomic writes. Every file the program writes for the
// user goes to a temporary file beside its target and is renamed into place,
// so a failed write leaves the old file as it was.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace parlo {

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

// The whole file, or nothing when it cannot be opened or read, or is longer
// than maxBytes. `error` (when given) receives a short reason.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& file,
                                                       std::uintmax_t maxBytes,
                                                       std::string* error = nullptr);

// Writes the bytes to a temporary file in the target's folder, flushes it to
// disk and renames it over the target. On failure the temporary file is
// removed, the target is untouched, and `error` receives the reason.
bool WriteFileAtomically(const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                         std::string* error = nullptr);

// A regular file opened for reading parts of it at given offsets. Closed with
// the object.
class InputFile {
public:
    // Nothing when the file cannot be opened or is not a regular file;
    // `error` (when given) receives the reason.
    static std::optional<InputFile> Open(const std::filesystem::path& file,
                                         std::string* error = nullptr);

    std::uint64_t size() const { return m_size; }
    // Up to `length` bytes from `offset` (fewer at the end of the file), or
    // nothing on a read error.
    std::optional<std::vector<std::uint8_t>> ReadAt(std::uint64_t offset, std::size_t length,
                                                    std::string* error = nullptr) const;

private:
    InputFile(FdHandle fd, std::uint64_t size) : m_fd(std::move(fd)), m_size(size) {}
    FdHandle m_fd;
    std::uint64_t m_size;
};

}  // namespace parlo
