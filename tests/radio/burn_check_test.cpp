// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio/burn_check.h"

#include <gtest/gtest.h>

#include "base/byte_order.h"
#include "radio/radio_constants.h"
#include "support/package_fixture.h"

namespace parlo::radio {
namespace {

using Bytes = std::vector<std::uint8_t>;

using test::OneLanguagePackage;

TEST(BurnCheck, RecognisesPackagesByMagicAndTag) {
    const Bytes package = OneLanguagePackage(1000);
    Bytes noMagic = package;
    noMagic[0] = 0;
    Bytes noTag = package;
    noTag[100] = 'a';
    Bytes hugeCount = package;
    PutU32LE(hugeCount, 76, 0xFFFFFFFF);
    Bytes short299 = package;
    short299.resize(299);

    struct Case {
        const char* name;
        Bytes bytes;
        BurnCheck check;
    };
    const Case cases[] = {
        {"package", package, BurnCheck::kOk},
        {"299 bytes", short299, BurnCheck::kNotPackage},
        {"300 zero bytes", Bytes(300, 0), BurnCheck::kNotPackage},
        {"no magic", noMagic, BurnCheck::kNotPackage},
        {"no tag", noTag, BurnCheck::kNotPackage},
        {"tag beyond the file", hugeCount, BurnCheck::kNotPackage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BurnImage result = PrepareBurnImage(c.bytes);
        EXPECT_EQ(result.check, c.check);
        if (c.check == BurnCheck::kOk) {
            EXPECT_EQ(result.image, c.bytes);
        }
    }
}

TEST(BurnCheck, FlashImageIsCutToThePackageItDescribes) {
    const Bytes package = OneLanguagePackage(50000);
    Bytes flash(kReadSize, 0xFF);
    std::copy(package.begin(), package.end(), flash.begin());
    EXPECT_EQ(DescribedPackageEnd(flash), package.size());
    const BurnImage result = PrepareBurnImage(flash);
    ASSERT_EQ(result.check, BurnCheck::kOk);
    EXPECT_EQ(result.image, package);
}

TEST(BurnCheck, RefusesWhatDoesNotFitTheErasedBlocks) {
    Bytes beyond(kReadSize, 0xFF);
    const Bytes package = OneLanguagePackage(1000);
    std::copy(package.begin(), package.end(), beyond.begin());
    PutU32LE(beyond, 152 + 12 * 15,
             static_cast<std::uint32_t>(kWritableSize));  // last prompt runs past the blocks
    Bytes outside = beyond;
    PutU32LE(outside, 152 + 12 * 15, static_cast<std::uint32_t>(kReadSize));  // and past the file
    Bytes brokenTable = beyond;
    PutU32LE(brokenTable, 96, 0xFFFFFF00);  // prompt table offset outside the file
    Bytes plainLarge = OneLanguagePackage(static_cast<std::uint32_t>(kWritableSize));

    for (const Bytes* bytes : {&beyond, &outside, &brokenTable, &plainLarge})
        EXPECT_EQ(PrepareBurnImage(*bytes).check, BurnCheck::kTooLarge);
}

}  // namespace
}  // namespace parlo::radio
