// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace parlo {
namespace {

void SetError(std::string* error, const std::string& text) {
    if (error != nullptr) *error = text;
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

FdHandle& FdHandle::operator=(FdHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
}

int FdHandle::Release() {
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

void FdHandle::Reset(int fd) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = fd;
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& file,
                                                       std::uintmax_t maxBytes,
                                                       std::string* error) {
    std::optional<InputFile> in = InputFile::Open(file, error);
    if (!in) return std::nullopt;
    if (in->size() > maxBytes) {
        SetError(error, "file too large");
        return std::nullopt;
    }
    return in->ReadAt(0, static_cast<std::size_t>(in->size()), error);
}

bool WriteFileAtomically(const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                         std::string* error) {
    std::filesystem::path dir = file.parent_path();
    if (dir.empty()) dir = ".";
    std::string temp = (dir / ("." + file.filename().string() + ".XXXXXX")).string();
    FdHandle fd(::mkstemp(temp.data()));
    if (!fd.IsOpen()) {
        SetError(error, std::strerror(errno));
        return false;
    }
    bool ok = ::fchmod(fd.Get(), 0644) == 0 && WriteAll(fd.Get(), bytes) && ::fsync(fd.Get()) == 0;
    int savedErrno = errno;
    ok = (::close(fd.Release()) == 0) && ok;
    if (ok && ::rename(temp.c_str(), file.c_str()) == 0) return true;
    if (savedErrno == 0) savedErrno = errno;
    SetError(error, savedErrno != 0 ? std::strerror(savedErrno) : "write failed");
    ::unlink(temp.c_str());
    return false;
}

std::optional<InputFile> InputFile::Open(const std::filesystem::path& file, std::string* error) {
    FdHandle fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.IsOpen()) {
        SetError(error, std::strerror(errno));
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        SetError(error, "not a regular file");
        return std::nullopt;
    }
    return InputFile(std::move(fd), static_cast<std::uint64_t>(st.st_size));
}

std::optional<std::vector<std::uint8_t>> InputFile::ReadAt(std::uint64_t offset, std::size_t length,
                                                           std::string* error) const {
    if (offset >= m_size) return std::vector<std::uint8_t>{};
    const std::uint64_t count = std::min<std::uint64_t>(length, m_size - offset);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::pread(m_fd.Get(), bytes.data() + done, bytes.size() - done,
                            static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            SetError(error, std::strerror(errno));
            return std::nullopt;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

}  // namespace parlo
