// SPDX-License-Identifier: GPL-3.0-or-later
#include "vradio/flash_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "base/file_io.h"

namespace parlo::vradio {

// Holds the virtual radio's flash as one run of bytes, either a shared mapping of a file or a
// vector, and hands out checked ranges of it. Open or OpenInMemory has to succeed first; both set
// m_data and m_size, so Range works alike for either. Only Open sets m_mapped, which tells the
// destructor to flush and unmap. The spans point into the flash itself and must not outlive the
// object.
FlashFile::~FlashFile() {
    if (m_mapped) {
        ::msync(m_data, m_size, MS_SYNC);
        ::munmap(m_data, m_size);
    }
}

std::optional<Problem> FlashFile::Open(const std::filesystem::path& file) {
    auto fail = [&](const std::string& what) {
        return Problem::Reason(file.string() + ": " + what);
    };
    // Without waiting: a FIFO named as the flash would stall the radio.
    FdHandle fd(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644));
    struct stat st {};
    if (!fd.IsOpen()) {
        // Kept before the stat call, which may overwrite errno.
        const int err = errno;
        if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return fail(kNotRegularFile);
        return fail(std::string("cannot open: ") + std::strerror(err));
    }
    if (::fstat(fd.Get(), &st) != 0) return fail(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail(kNotRegularFile);
    // Covers a file just created and an empty one. It must reach full size before the mapping is
    // used, because touching pages past a file's end raises SIGBUS.
    if (st.st_size == 0) {
        const std::vector<std::uint8_t> erased(kFlashFileSize, 0xFF);
        if (::write(fd.Get(), erased.data(), erased.size()) != static_cast<ssize_t>(erased.size()))
            return fail(std::string("cannot create: ") + std::strerror(errno));
    } else if (static_cast<std::size_t>(st.st_size) != kFlashFileSize) {
        return fail("a flash file must be " + std::to_string(kFlashFileSize) + " bytes long");
    }
    // The mapping stays valid after the descriptor is closed.
    void* map = ::mmap(nullptr, kFlashFileSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd.Get(), 0);
    if (map == MAP_FAILED) return fail(std::string("cannot map: ") + std::strerror(errno));
    m_data = static_cast<std::uint8_t*>(map);
    m_size = kFlashFileSize;
    m_mapped = true;
    return std::nullopt;
}

std::optional<Problem> FlashFile::OpenInMemory(std::span<const std::uint8_t> contents) {
    if (m_mapped || (!contents.empty() && contents.size() != kFlashFileSize))
        return Problem::Reason("a flash must be " + std::to_string(kFlashFileSize) + " bytes long");
    if (contents.empty())
        m_memory.assign(kFlashFileSize, 0xFF);
    else
        m_memory.assign(contents.begin(), contents.end());
    // Taken after the assign, which may move the vector's storage.
    m_data = m_memory.data();
    m_size = m_memory.size();
    return std::nullopt;
}

std::optional<std::span<std::uint8_t>> FlashFile::Range(std::uint32_t address, std::size_t length) {
    if (m_data == nullptr || address < kFlashFileBase) return std::nullopt;
    const std::size_t offset = address - kFlashFileBase;
    // Subtracting avoids the overflow that offset + length could have. At offset 0xFFFFF one byte
    // is left, so length 1 passes and 2 does not.
    if (offset > m_size || m_size - offset < length) return std::nullopt;
    return std::span<std::uint8_t>(m_data + offset, length);
}

}  // namespace parlo::vradio
