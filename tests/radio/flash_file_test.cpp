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
        std::string error;
        EXPECT_FALSE(flash.Open(path, &error));
        EXPECT_NE(error.find(kNotRegularFile), std::string::npos) << error;
    }
    FlashFile flash;
    std::string error;
    ASSERT_TRUE(flash.Open(dir / "flash.bin", &error)) << error;
    EXPECT_TRUE(std::all_of(flash.Bytes().begin(), flash.Bytes().end(),
                            [](std::uint8_t b) { return b == 0xFF; }));
}

}  // namespace
}  // namespace parlo::vradio
