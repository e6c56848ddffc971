// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "base/byte_order.h"
#include "i18n/text_numbers.h"
#include "project/config_file.h"
#include "support/test_support.h"
#include "support/wav_fixture.h"

namespace parlo {
namespace {

namespace fs = std::filesystem;
using namespace parlo::test;

using test::BytesOf;
using test::Str;
// Widens ASCII to UTF-16LE by putting a zero byte after each character, so it must not be given
// other text. No terminator is added: callers append U16(0), or zero padding in the fixed header
// fields.
std::string Utf16(std::string_view ascii) {
    std::string s;
    for (char c : ascii) s += std::string{c, '\0'};
    return s;
}

// The size is a 70-byte header plus one 112-byte record. The expected bytes are built by hand
// rather than read back, so a matching mistake in writer and reader cannot hide a change of
// layout.
TEST(ConfigFile, OneEmptyLanguageIs182Bytes) {
    ConfigFile file;
    file.dataVersion = "V1.00.03.002";
    file.packVersion = "T1.00.01";
    file.project.AppendLanguage("English");
    const auto bytes = WriteConfigFile(file);
    // Each version field takes 32 bytes: 24 of text and 8 of padding for the first, 16 and 16 for
    // the second. The language count follows at offset 64 and the data size at 66. The size 112 is
    // 14 bytes of name, 2 of terminator and 16 prompts of 6 bytes.
    std::string expected = Utf16("V1.00.03.002") + std::string(8, '\0') + Utf16("T1.00.01") +
                           std::string(16, '\0') + U16(1) + U32(112) + Utf16("English") + U16(0);
    // An empty prompt still stores its path, size and state texts, each as a bare two-byte
    // terminator.
    for (int p = 0; p < 16; ++p) expected += std::string(6, '\0');
    EXPECT_EQ(bytes.size(), 182U);
    EXPECT_EQ(Str(bytes), expected);

    const auto none = WriteConfigFile({});
    EXPECT_EQ(Str(none), std::string(70, '\0'));
    auto back = ReadConfigFile(none);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->project.m_nLangCount, 0);
}

TEST(ConfigFile, RoundTripsEveryText) {
    ConfigFile file;
    file.dataVersion = "V1.00.03.002";
    file.packVersion = "版本1234567890abcd";  // 16 units: no terminator in its field
    for (const char* name : {"English", "汉语", "Français"}) {
        const int slot = file.project.AppendLanguage(name);
        // The stride grows with the slot, so the first language has every prompt and the others
        // have gaps (1, 3, 5 and 1, 4, 7). A reader that loses its place at an empty prompt would
        // fail the comparison.
        for (int p = 1; p <= kPromptCount; p += (slot + 1)) {
            file.project.AssignPrompt(slot, p, "/tmp/语音 " + std::to_string(p) + ".wav",
                                      MakeSizeText(32044), p % 2 ? "Found" : "找到 😀");
        }
    }
    auto back = ReadConfigFile(WriteConfigFile(file));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, file);

    // The field holds 16 UTF-16 units, so a longer version is cut without an error: "T1.00.01" and
    // "-with-a-" are 8 units each.
    file.packVersion = "T1.00.01-with-a-long-suffix";
    back = ReadConfigFile(WriteConfigFile(file));
    EXPECT_EQ(back->packVersion, "T1.00.01-with-a-");
}

TEST(ConfigFile, HostileFilesAreRefusedOrCut) {
    ConfigFile file;
    for (const char* name : {"A", "B"}) file.project.AppendLanguage(name);
    const auto good = WriteConfigFile(file);
    // Patches a fresh copy of the good file, so a case differs from it in one header field: the
    // 32-bit data size when wide, otherwise the 16-bit language count.
    auto with = [&](std::size_t at, std::uint32_t value, bool wide) {
        auto copy = good;
        wide ? PutU32LE(copy, at, value) : PutU16LE(copy, at, static_cast<std::uint16_t>(value));
        return copy;
    };
    // The good file is 270 bytes: the header and two records of 100. The cases sit at the edges:
    // 69 bytes is one short of a header, a data size of 270 exceeds the 200 bytes present, and
    // 0xFFFFFFFF plus 70 would wrap to 69 in 32-bit arithmetic. A size of 199 cuts the last
    // terminator in half.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } refused[] = {
        {"shorter than the header", std::vector<std::uint8_t>(good.begin(), good.begin() + 69)},
        {"data size beyond the file", with(66, static_cast<std::uint32_t>(good.size()), true)},
        {"data size near 4 GiB", with(66, 0xFFFFFFFF, true)},
        {"more records than bytes", with(64, 3, false)},
        {"text without terminator", with(66, static_cast<std::uint32_t>(good.size() - 71), true)},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        auto back = ReadConfigFile(c.bytes);
        ASSERT_FALSE(back);
        EXPECT_EQ(back.problem().textNumber, kTextBadImage);
    }

    // Twelve records of which two repeat a name: the repeats are skipped and
    // at most ten are taken.
    ConfigFile many;
    std::string records;
    for (int i = 0; i < 12; ++i) {
        const std::string name = (i == 3 || i == 5) ? "L0" : "L" + std::to_string(i);
        // After the first path come its terminator, the empty size and state texts and 15 empty
        // prompts, 96 zero bytes in all.
        records += Utf16(name) + U16(0) + Utf16("p" + std::to_string(i)) +
                   std::string(4 + 15 * 6, '\0') + U16(0);
    }
    auto bytes = BytesOf(std::string(64, '\0') + U16(12) +
                         U32(static_cast<std::uint32_t>(records.size())) + records);
    auto back = ReadConfigFile(bytes);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->project.m_nLangCount, 10);
    EXPECT_EQ(back->project.m_langSlots[0].arrWavPath[0], "p0");
    // Records 3 and 5 repeat L0 and use up no slot, so L4 lands in slot 3 and L11 in slot 9. The
    // path p0 above shows that the first L0 is the one kept.
    EXPECT_EQ(back->project.m_langSlots[3].strName, "L4");
    EXPECT_EQ(back->project.m_langSlots[9].strName, "L11");
    EXPECT_EQ(back->project.m_langSlots[9].arrWavPath[0], "p11");
}

TEST(ConfigFile, ImportChecksEachPromptInFileOrder) {
    TempDir dir;
    const auto wav = [&](const char* name, std::uint32_t rate, std::uint16_t bits) {
        WriteFile(dir / name, CanonicalWav("ab", 1, rate, bits));
        return (dir / name).string();
    };
    ConfigFile file{{}, "V1.00.03.002", "T5"};
    file.project.AppendLanguage("English");
    file.project.AppendLanguage("Chinese");
    file.project.AssignPrompt(0, 1, wav("ok.wav", 8000, 16), "46bytes", "Found");
    file.project.AssignPrompt(0, 2, wav("rate.wav", 16000, 16), "46bytes", "Found");
    file.project.AssignPrompt(0, 3, wav("bits.wav", 8000, 8), "46bytes", "Found");
    file.project.AssignPrompt(0, 4, wav("neither.wav", 44100, 24), "46bytes", "Found");
    // Without a path the leftover size and state texts mean nothing: loading clears them and
    // reports no problem.
    file.project.AssignPrompt(0, 5, "", "stale", "stale");
    file.project.AssignPrompt(1, 1, (dir / "gone.wav").string(), "46bytes", "Found");
    // The relative path is stored as it is and resolved on loading against the folder of the
    // project file, where the next line creates the WAV.
    file.project.AssignPrompt(1, 2, "rel.wav", "46bytes", "Found");
    wav("rel.wav", 8000, 16);
    // Saving returns a problem on failure, so an empty result means success.
    ASSERT_FALSE(SaveConfigFile(dir / "p.ipc", file));

    auto loaded = LoadConfigFile(dir / "p.ipc");
    ASSERT_TRUE(loaded);
    // A prompt with only one of 8000 Hz and 16 bits is refused as assigning
    // refuses it: it would reach a package as noise or at the wrong speed.
    const auto format = [&](const char* name, const char* rate, const char* bits) {
        Problem problem = Problem::Text(kTextNotPromptFormat, (dir / name).string());
        problem.parts = {{kTextFormatRate, rate}, {kTextFormatBits, bits}, {kTextFormatMono, "1"}};
        return problem;
    };
    // Problems come slot by slot and, within a slot, by prompt number. They do not make the load
    // fail.
    EXPECT_EQ(
        loaded->promptProblems,
        (std::vector<Problem>{format("rate.wav", "16000", "16"), format("bits.wav", "8000", "8"),
                              format("neither.wav", "44100", "24"),
                              Problem::Text(kTextPromptMissing, (dir / "gone.wav").string())}));
    const VoiceProject& project = loaded->contents.project;
    EXPECT_EQ(loaded->contents.packVersion, "T5");
    EXPECT_EQ(project.m_langSlots[0].arrStateText[0], "Found");
    // Prompt numbers start at 1 and the arrays at 0. A refused prompt is emptied, so no stale size
    // stays beside a missing path.
    for (int p : {2, 3, 4, 5}) {
        EXPECT_EQ(project.m_langSlots[0].arrWavPath[p - 1], "");
        EXPECT_EQ(project.m_langSlots[0].arrSizeText[p - 1], "");
    }
    EXPECT_EQ(project.m_langSlots[1].arrWavPath[0], "");
    EXPECT_EQ(project.m_langSlots[1].arrWavPath[1], (dir / "rel.wav").string());

    auto missing = LoadConfigFile(dir / "none.ipc");
    EXPECT_EQ(missing.problem().textNumber, kTextDataNotRead);
    EXPECT_EQ(SaveConfigFile(dir / "no" / "p.ipc", file)->textNumber, kTextWriteFailed);
}

}  // namespace
}  // namespace parlo
