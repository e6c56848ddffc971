// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/file_io.h"

#include <gtest/gtest.h>

#include "base/byte_order.h"
#include "support/test_support.h"

namespace parlo {
namespace {

TEST(FileIo, AtomicWriteReplacesOrKeepsTheTarget) {
    test::TempDir dir;
    const auto target = dir / "out.bin";
    test::WriteFile(target, "old");
    const std::vector<std::uint8_t> bytes = {1, 2, 3};
    ASSERT_TRUE(WriteFileAtomically(target, bytes));
    EXPECT_EQ(ReadWholeFile(target, 100), bytes);

    std::string error;
    EXPECT_FALSE(WriteFileAtomically(dir / "no-such-folder" / "x.bin", bytes, &error));
    EXPECT_FALSE(error.empty());
    // Nothing but the target is left in the folder.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(FileIo, ReadRefusesMissingOversizedAndFolders) {
    test::TempDir dir;
    test::WriteFile(dir / "big", std::string(10, 'x'));
    EXPECT_FALSE(ReadWholeFile(dir / "missing", 100));
    EXPECT_FALSE(ReadWholeFile(dir / "big", 9));
    EXPECT_TRUE(ReadWholeFile(dir / "big", 10));
    EXPECT_FALSE(ReadWholeFile(dir.path(), 100));
}

TEST(ByteOrder, ReadsAndWritesLittleEndianWithinBounds) {
    std::vector<std::uint8_t> b;
    PutU32LE(b, 2, 0x11223344);
    PutU16LE(b, 0, 0xA55A);
    EXPECT_EQ(b, (std::vector<std::uint8_t>{0x5A, 0xA5, 0x44, 0x33, 0x22, 0x11}));
    EXPECT_EQ(GetU32LE(b, 2), 0x11223344u);
    EXPECT_EQ(GetU16LE(b, 4), 0x1122u);
    EXPECT_FALSE(GetU32LE(b, 3));
    EXPECT_FALSE(GetU16LE(b, SIZE_MAX));
}

}  // namespace
}  // namespace parlo
