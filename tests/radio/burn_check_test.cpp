// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio/burn_check.h"

#include <gtest/gtest.h>

#include "base/byte_order.h"
#include "i18n/text_numbers.h"
#include "radio/radio_constants.h"
#include "support/package_fixture.h"
#include "support/test_support.h"

namespace parlo::radio {
namespace {

using Bytes = std::vector<std::uint8_t>;

using test::OneLanguagePackage;

// Taking the bytes by value gives each case its own copy, so the shared package stays intact while
// four bytes are overwritten in little-endian order.
Bytes With(Bytes bytes, std::size_t at, std::uint32_t value) {
    PutU32LE(bytes, at, value);
    return bytes;
}

// This also works on a copy; the tables keep describing the full package, which is what makes the
// shortened one inconsistent.
Bytes Cut(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// Every file is read by the package reader before a byte is sent: only a
// package whose every table, name and prompt lies within the file burns.
TEST(BurnCheck, BurnsOnlyWholePackages) {
    // The whole package is 1356 bytes: 356 ahead of the audio and 1000 of audio.
    const Bytes package = OneLanguagePackage(1000);
    Bytes noMagic = package;
    noMagic[0] = 0;
    Bytes noTag = package;
    noTag[100] = 'a';

    struct Case {
        const char* name;
        Bytes bytes;
        int text;                 // the refusal's language text; 0 for none
        std::string detail = {};  // what the refusal says is wrong, when it matters
    };
    // The two refusals differ in how far the reader gets. Without magic or tag, or below 300
    // bytes, the file is no package at all; cut to exactly 300 it is recognised but damaged, as
    // the prompt table runs from 152 to 344. Offsets such as 0xFFFFFF00 lie so near the 32-bit
    // limit that adding 256 in 32 bits would wrap to 0 and seem to be inside the file.
    const Case cases[] = {
        {"package", package, 0},
        {"10 bytes", Bytes(10, '+'), kTextNotPackage},
        {"299 bytes", Cut(package, 299), kTextNotPackage},
        {"300 zero bytes", Bytes(300, 0), kTextNotPackage},
        {"no magic", noMagic, kTextNotPackage},
        {"no tag", noTag, kTextNotPackage},
        {"tag beyond the file", With(package, 76, 0xFFFFFFFF), kTextNotPackage},
        {"cut inside the audio", Cut(package, 1000), kTextPackageDamaged},
        {"cut before the last byte", Cut(package, package.size() - 1), kTextPackageDamaged},
        {"cut inside the prompt table", Cut(package, 300), kTextPackageDamaged},
        {"prompt table outside", With(package, 96, 0xFFFFFF00), kTextPackageDamaged},
        {"prompt beyond the file", With(package, 152 + 12 * 15, 100000), kTextPackageDamaged},
        {"name outside", With(package, 144, 0xFFFFFF00), kTextPackageDamaged,
         "the name of language 1 lies outside the file"},
        {"odd name length", With(package, 140, 7), kTextPackageDamaged,
         "the name of language 1 has an odd length of 7 bytes"},
        {"name entry outside", With(package, 92, 0xFFFFFF00), kTextPackageDamaged,
         "the name entry of language 1 lies outside the file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome<Bytes> result = PrepareBurnImage(c.bytes);
        if (c.text == 0) {
            ASSERT_TRUE(result);
            // An accepted package comes back byte for byte.
            EXPECT_EQ(*result, c.bytes);
            continue;
        }
        ASSERT_FALSE(result);
        EXPECT_EQ(result.problem().textNumber, c.text);
        // Every damaged package must come with some explanation, while the exact wording is
        // compared only in the rows that give one.
        if (c.text == kTextPackageDamaged) {
            EXPECT_FALSE(result.problem().detail.empty());
        }
        if (!c.detail.empty()) {
            EXPECT_EQ(result.problem().detail, c.detail);
        }
    }
}

TEST(BurnCheck, FlashImageIsCutToThePackageItDescribes) {
    const Bytes package = OneLanguagePackage(50000);
    Bytes flash(kReadSize, 0xFF);
    std::copy(package.begin(), package.end(), flash.begin());
    // The package describes 50356 bytes, so the 0xFF bytes behind them are dropped and are not
    // burned.
    const Outcome<Bytes> result = PrepareBurnImage(flash);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, package);
}

TEST(BurnCheck, RefusesWhatDoesNotFitTheErasedBlocks) {
    Bytes beyond(kReadSize, 0xFF);
    const Bytes package = OneLanguagePackage(1000);
    std::copy(package.begin(), package.end(), beyond.begin());
    // The last prompt runs past the erased blocks but stays within the file.
    PutU32LE(beyond, 152 + 12 * 15, static_cast<std::uint32_t>(kWritableSize));
    // Here the audio alone fills the writable size, so the 356 bytes ahead of it push the package
    // over the limit.
    const Bytes plainLarge = OneLanguagePackage(static_cast<std::uint32_t>(kWritableSize));

    // The cast gives both list elements the same type; without it one would be a pointer to
    // non-const and the list's type could not be deduced.
    for (const Bytes* bytes : {static_cast<const Bytes*>(&beyond), &plainLarge})
        EXPECT_EQ(PrepareBurnImage(*bytes).problem().textNumber, kTextPackageTooLarge);
}

TEST(BurnCheck, LoadBurnFileNamesTheFileAndWhatIsWrong) {
    test::TempDir dir;
    const Bytes package = OneLanguagePackage(5000);
    // The first 1000 of 5356 bytes include all the tables, so the file is recognised and fails on
    // its missing audio.
    test::WriteFile(dir / "cut.bin", std::string(package.begin(), package.begin() + 1000));
    test::WriteFile(dir / "tiny.bin", std::string(10, '+'));
    const auto cut = LoadBurnFile(dir / "cut.bin");
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.problem().textNumber, kTextPackageDamaged);
    // The path is added on loading, since PrepareBurnImage is given only bytes and cannot know it.
    EXPECT_EQ(cut.problem().subject, (dir / "cut.bin").string());
    EXPECT_FALSE(cut.problem().detail.empty());
    EXPECT_EQ(LoadBurnFile(dir / "tiny.bin").problem().textNumber, kTextNotPackage);
    // A missing file counts as a failed read here and has no text of its own.
    EXPECT_EQ(LoadBurnFile(dir / "missing.bin").problem().textNumber, kTextReadFailed);
}

}  // namespace
}  // namespace parlo::radio
