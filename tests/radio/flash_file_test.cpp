// SPDX-License-Identifier: GPL-3.0-or-later
#include "vradio/flash_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "base/file_io.h"
#include "support/test_support.h"

namespace parlo::vradio {
namespace {

// The flash is a regular file: a FIFO (which would stall the radio as it
// writes the erased flash), a folder or a device is refused at once.
TEST(FlashFile, OnlyARegularFileHoldsTheFlash) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    std::filesystem::create_directory(dir / "folder");
    for (const std::filesystem::path& path :
         {dir / "fifo", dir / "folder", std::filesystem::path("/dev/null")}) {
        SCOPED_TRACE(path.string());
        FlashFile flash;
        const std::optional<Problem> refused = flash.Open(path);
        ASSERT_TRUE(refused);
        EXPECT_NE(refused->detail.find(kNotRegularFile), std::string::npos) << refused->detail;
    }
    FlashFile flash;
    const std::optional<Problem> failed = flash.Open(dir / "flash.bin");
    ASSERT_FALSE(failed) << failed->detail;
    EXPECT_TRUE(std::all_of(flash.Bytes().begin(), flash.Bytes().end(),
                            [](std::uint8_t b) { return b == 0xFF; }));
}

}  // namespace
}  // namespace parlo::vradio
