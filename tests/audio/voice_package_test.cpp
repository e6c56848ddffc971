// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

#include "audio/voice_package.h"
#include "i18n/text_numbers.h"
#include "support/test_support.h"
#include "support/wav_fixture.h"

namespace parlo {
namespace {

using test::U16;
using test::U32;

using test::BytesOf;
using test::Str;
// Gives the stored form of a version field: the text followed by zero bytes up to 32. The text may
// be at most 32 bytes long, since the subtraction is unsigned and would wrap.
std::string Field(std::string_view text) {
    return std::string(text) + std::string(32 - text.size(), '\0');
}

// Callers pass as audioBytes the sum of the entries in sizes, so the tables and the filler audio
// agree; 10 + 6 goes with 16, for example. Every audio byte is the same, so tests built on this
// check sizes and offsets and not which audio went where.
std::vector<std::uint8_t> Build(const std::vector<PackageLanguage>& languages,
                                const SizeTable& sizes, std::size_t audioBytes,
                                const std::string& packVersion = "T1.00.01") {
    std::vector<std::uint8_t> audio(audioBytes, 0x5A);
    auto image = AssembleVoicePackage(languages, "V1.00.03.002", packVersion, sizes, audio);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return one. On a failure the caller gets an empty image.
    EXPECT_TRUE(image) << image.problem().textNumber;
    return image ? *image : std::vector<std::uint8_t>{};
}

TEST(VoicePackage, OneLanguageMatchesTheLayoutByteForByte) {
    SizeTable sizes{};
    // Only prompts 1 and 16 have audio, so the fourteen between them show what an empty prompt's
    // entry looks like.
    sizes[0][0] = 3;
    sizes[0][15] = 1;
    auto image = AssembleVoicePackage({{"English", 0x409, "English"}}, "V1.00.03.002", "T1.00.01",
                                      sizes, BytesOf("abcd"));
    ASSERT_TRUE(image);
    // Each entry is number, size, offset. Audio starts at 356 and prompt 1 takes 3 bytes, so
    // prompts 2 to 15 have size 0 at 359, and prompt 16 finds its single byte at 359 too.
    std::string prompts = U32(1) + U32(3) + U32(356);
    for (std::uint32_t p = 2; p <= 16; ++p) prompts += U32(p) + U32(p == 16 ? 1 : 0) + U32(359);
    // The size field holds 344, which is the 360 bytes of the image less the 16 of the name area.
    // The name entry counts 14 bytes, 7 UTF-16 units without the terminator, while the slot takes
    // 16. The strings with zero bytes inside need their explicit length, or they would end at the
    // first zero.
    const std::string expected = "++++" + U32(0) + U32(344) + Field("V1.00.03.002") +
                                 Field("T1.00.01") + U32(1) + U32(0xFFFFFFFF) +  // header
                                 U32(16) + U32(0x409) + U32(140) +
                                 U32(148) +                         // language table at 84
                                 "Audio" + std::string(35, '\0') +  // tag at 100
                                 U32(14) + U32(340) +               // name table at 140
                                 prompts +                          // prompt table at 148
                                 std::string("E\0n\0g\0l\0i\0s\0h\0\0\0", 16) +  // name area at 340
                                 "abcd";                                         // audio at 356
    EXPECT_EQ(Str(*image), expected);
}

TEST(VoicePackage, TwoLanguagesPlaceTablesNamesAndAudio) {
    SizeTable sizes{};
    sizes[0][15] = 10;  // the last prompt of the first language
    sizes[1][0] = 6;    // directly followed by the first of the second
    auto image = Build({{"A", 1, "English"}, {"B", 2, "Polski"}}, sizes, 16);
    // A second language moves everything behind the language table: two 16-byte entries end at
    // 116, the 40-byte tag at 156, two 8-byte name entries at 172, two 192-byte prompt tables at
    // 364 and 556, and two 16-byte name slots at 588, where the audio starts.
    ASSERT_EQ(image.size(), 588U + 16U);
    EXPECT_EQ(GetU32LE(image, 84 + 12), 172U);
    EXPECT_EQ(GetU32LE(image, 100 + 12), 364U);
    EXPECT_EQ(GetU32LE(image, 156), 14U);
    EXPECT_EQ(GetU32LE(image, 160), 556U);
    EXPECT_EQ(GetU32LE(image, 164), 12U);
    EXPECT_EQ(GetU32LE(image, 168), 572U);
    EXPECT_EQ(GetU32LE(image, 172 + 15 * 12 + 8), 588U);  // language 1, prompt 16
    EXPECT_EQ(GetU32LE(image, 364 + 8), 598U);            // language 2, prompt 1
    EXPECT_EQ(GetU32LE(image, 364 + 12 + 8), 604U);       // a size 0 prompt takes the next offset
    EXPECT_EQ(GetU32LE(image, 8), image.size() - 32);     // size field leaves out the name area
}

TEST(VoicePackage, NamesVersionsAndUnknownLanguages) {
    // A slot is the UTF-16 text plus a two-byte terminator, rounded up to a multiple of 4: "Greek"
    // needs 10 + 2 = 12, "English" 14 + 2 = 16, an empty name 2, so 4, and two Chinese characters
    // 4 + 2 = 6, so 8.
    EXPECT_EQ(NameSlotSize("Greek"), 12U);
    EXPECT_EQ(NameSlotSize("English"), 16U);
    EXPECT_EQ(NameSlotSize(""), 4U);
    EXPECT_EQ(NameSlotSize("汉语"), 8U);

    const LanguageMaps maps(ParseLanguageNames("1.English;2.Chinese"));
    auto languages = PackageLanguagesOf({"English", "Klingon"}, maps);
    EXPECT_EQ(languages[0].id, 1033);
    EXPECT_EQ(languages[0].nativeName, "English");
    // A name the maps do not know still gets an entry, with identifier 0 and an empty native name.
    // Its name slot remains as 4 bytes, which is why the image below is 340 + 4 bytes long with a
    // name length of 0.
    EXPECT_EQ(languages[1].id, 0);
    EXPECT_EQ(languages[1].nativeName, "");
    auto image = Build({languages[1]}, SizeTable{}, 0, "T1.00.01");
    EXPECT_EQ(image.size(), 340U + 4U);
    EXPECT_EQ(GetU32LE(image, 140), 0U);
    EXPECT_EQ(Str(image).substr(44, 32), Field("T1.00.01"));

    // One byte per UTF-16 unit (its low byte), at most 32 units.
    image = Build({languages[0]}, SizeTable{}, 0, "版" + std::string(40, 'x'));
    // The first character is U+7248, of which the low byte 0x48 is kept. It and 31 of the 40 x's
    // fill the field at 44 to 75; the language count at 76 must still read 1, which shows that the
    // overlong text did not run into it.
    EXPECT_EQ(image[44], 0x48);
    EXPECT_EQ(Str(image).substr(45, 31), std::string(31, 'x'));
    EXPECT_EQ(image[76], 1);
}

TEST(VoicePackage, SizeLimitIsExactly524288Bytes) {
    const std::vector<PackageLanguage> english = {{"English", 0x409, "English"}};
    // Tables and name of one language called "English" take 356 bytes, so the first audio size
    // fills the package to the last byte and the second is one byte over.
    for (std::size_t audio : {package::kMaxPackageSize - 356, package::kMaxPackageSize - 355}) {
        SCOPED_TRACE(audio);
        SizeTable sizes{};
        sizes[0][0] = static_cast<std::uint32_t>(audio);
        auto image =
            AssembleVoicePackage(english, "V", "T", sizes, std::vector<std::uint8_t>(audio));
        if (audio + 356 <= package::kMaxPackageSize) {
            ASSERT_TRUE(image);
            EXPECT_EQ(image->size(), package::kMaxPackageSize);
        } else {
            ASSERT_FALSE(image);
            EXPECT_EQ(image.problem().textNumber, kTextPackageTooBig);
        }
    }
    // One more than the ten languages a package can hold. The entries are left blank, as the count
    // alone must bring the refusal.
    auto eleven = AssembleVoicePackage(std::vector<PackageLanguage>(11), "V", "T", SizeTable{}, {});
    EXPECT_EQ(eleven.problem().textNumber, kTextTooManyLanguages);
}

TEST(VoicePackage, RecognitionNeedsSizeMagicAndTag) {
    const auto good = Build({{"English", 0x409, "English"}}, SizeTable{}, 0);
    // Changes a copy, so that each check below differs from the good image in one place only.
    auto with = [&](std::size_t at, std::string_view bytes) {
        auto copy = good;
        std::memcpy(copy.data() + at, bytes.data(), bytes.size());
        return copy;
    };
    EXPECT_TRUE(IsVoicePackage(good));
    // The first 299 bytes still hold the magic, the count and the tag, so it is the length that
    // gets this one refused.
    EXPECT_FALSE(IsVoicePackage(std::span(good).first(299)));
    EXPECT_FALSE(IsVoicePackage(with(0, "+++-")));
    // The tag follows the language table, so its place depends on the count: with 2 languages it
    // would be at 84 + 2 * 16 = 116, where this image has zeros.
    EXPECT_FALSE(IsVoicePackage(with(76, U32(2))));
    EXPECT_FALSE(IsVoicePackage(with(76, U32(0xFFFFFFFF))));
    EXPECT_FALSE(IsVoicePackage(with(100, "Audi0")));
}

TEST(VoicePackage, ParsingGivesBackWhatWasBuilt) {
    std::vector<PackageLanguage> languages;
    SizeTable sizes{};
    for (int i = 0; i < kMaxLanguages; ++i) {
        // Names grow from 0 to 9 letters, so the empty name and slots of different sizes are
        // covered; sizes run from 0 to 9 + 15 = 24.
        languages.push_back(
            {"L" + std::to_string(i), 1000 + i, std::string(static_cast<std::size_t>(i), 'n')});
        for (int j = 0; j < kPromptCount; ++j) sizes[i][j] = static_cast<std::uint32_t>(i + j);
    }
    std::size_t total = 0;
    for (const auto& row : sizes) total = std::accumulate(row.begin(), row.end(), total);
    const auto image = Build(languages, sizes, total, "P1");
    auto tables = ParseVoicePackage(image);
    ASSERT_TRUE(tables);
    EXPECT_EQ(tables->dataVersion, "V1.00.03.002");
    EXPECT_EQ(tables->packVersion, "P1");
    ASSERT_EQ(tables->languages.size(), 10U);
    // The prompt tables start at 84 + 16n + 40 + 8n = 124 + 24n, which is 364 for ten languages; 8
    // bytes further is the first prompt's offset. From there each offset must be the previous one
    // plus its size, across languages as well.
    std::uint32_t offset = GetU32LE(image, 124 + 24 * 10 + 8).value();
    for (int i = 0; i < kMaxLanguages; ++i) {
        EXPECT_EQ(tables->languages[i].id, 1000 + i);
        EXPECT_EQ(tables->languages[i].nativeName, languages[i].nativeName);
        for (int j = 0; j < kPromptCount; ++j) {
            EXPECT_EQ(tables->languages[i].prompts[j].size, sizes[i][j]);
            EXPECT_EQ(tables->languages[i].prompts[j].offset, offset);
            offset += sizes[i][j];
        }
    }
    EXPECT_EQ(PackageExtent(*tables), image.size());
}

TEST(VoicePackage, HostileTablesAreRefusedOrCut) {
    SizeTable sizes{};
    sizes[0][0] = 8;
    const auto good = Build({{"English", 0x409, "English"}}, sizes, 8);
    auto with = [&](std::size_t at, std::uint32_t value) {
        auto copy = good;
        PutU32LE(copy, at, value);
        return copy;
    };
    // Erased flash reads as a count of 0xFFFFFFFF, which is taken as no languages and not as a
    // broken table.
    auto erased = ParseVoicePackage(std::vector<std::uint8_t>(package::kFlashImageSize, 0xFF));
    ASSERT_TRUE(erased);
    EXPECT_TRUE(erased->languages.empty());
    // One byte less than the 84-byte header.
    EXPECT_EQ(ParseVoicePackage(std::vector<std::uint8_t>(83)).problem().textNumber, kTextBadImage);

    // Offset 96 is the language entry's prompt table offset; 152 and 156 are prompt 1's size and
    // offset. At 0xFFFFFFF0 the end of the 192-byte table would wrap to 176 in 32-bit arithmetic
    // and seem to lie inside the image. The 90-byte image has its whole header but only 6 of the
    // 16 bytes of its language entry.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> image;
    } cases[] = {
        {"prompt table beyond the end", with(96, static_cast<std::uint32_t>(good.size() - 100))},
        {"prompt table offset near 4 GiB", with(96, 0xFFFFFFF0)},
        {"audio beyond the end", with(148 + 4, 0xFFFFFFFF)},
        {"audio offset beyond the end", with(148 + 8, static_cast<std::uint32_t>(good.size()))},
        {"language table beyond the end",
         std::vector<std::uint8_t>(good.begin(), good.begin() + 90)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto tables = ParseVoicePackage(c.image);
        ASSERT_FALSE(tables);
        EXPECT_EQ(tables.problem().textNumber, kTextBadImage);
    }
    // A broken name entry loses only the name.
    auto noName = ParseVoicePackage(with(140 + 4, 0xFFFFFFFF));
    ASSERT_TRUE(noName);
    EXPECT_EQ(noName->languages[0].nativeName, "");
}

}  // namespace
}  // namespace parlo
