#include "radio/burn_check.h"

#include <gtest/gtest.h>

#include "project/byte_order.h"
#include "radio/radio_constants.h"

namespace parlo::radio {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A one-language package laid out by hand: header, language entry, tag, name
// entry, prompt table, a 16-byte name slot, then `audio` bytes split over
// the 16 prompts (the last prompt gets the remainder).
Bytes OneLanguagePackage(std::uint32_t audio) {
    const std::uint32_t audioAt = 356;
    Bytes p(audioAt + audio, 0);
    PutU32LE(p, 0, 0x2B2B2B2B);
    PutU32LE(p, 76, 1);
    PutU32LE(p, 84, 16);
    PutU32LE(p, 88, 0x409);
    PutU32LE(p, 92, 140);
    PutU32LE(p, 96, 148);
    std::copy_n("Audio", 5, p.begin() + 100);
    PutU32LE(p, 140, 14);
    PutU32LE(p, 144, 340);
    std::uint32_t at = audioAt;
    for (std::uint32_t j = 0; j < 16; ++j) {
        const std::uint32_t size = j < 15 ? audio / 16 : audio - 15 * (audio / 16);
        PutU32LE(p, 148 + 12 * j, j + 1);
        PutU32LE(p, 152 + 12 * j, size);
        PutU32LE(p, 156 + 12 * j, at);
        at += size;
    }
    return p;
}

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
    PutU32LE(beyond, 152 + 12 * 15, static_cast<std::uint32_t>(kWritableSize));  // last prompt runs past the blocks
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
