// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "audio/wav.h"
#include "i18n/text_numbers.h"
#include "support/test_support.h"
#include "support/wav_fixture.h"

namespace parlo {
namespace {

using namespace parlo::test;

using test::BytesOf;

// headerLength is both the layout asked for and the length expected of the returned header. offset
// and size count only for accepted files; refused rows carry zeros there.
struct WalkCase {
    const char* name;
    std::string file;
    std::size_t headerLength;
    bool accepted;
    std::uint64_t offset;
    std::uint64_t size;
};

TEST(WavWalk, FindsTheDataChunkOrRefuses) {
    // The 16-byte format chunk puts a directly following data chunk's audio at 12 + 24 + 8 = 44.
    // With 18 bytes it is 46, and 58 once a 12-byte fact chunk stands between.
    const std::string fmt = Chunk("fmt ", FmtContent(1, 8000, 16));
    const std::string fmt18 = Chunk("fmt ", FmtContent(1, 8000, 16, U16(0)));
    const std::string audio = Ramp(100);
    const std::string canonical = CanonicalWav(audio);
    // A RIFF size of 4 covers just the "WAVE" word, so the chunks behind it lie outside the RIFF
    // chunk although the file holds them.
    std::string riffTooSmall = canonical;
    std::memcpy(riffTooSmall.data() + 4, U32(4).data(), 4);
    // Bytes 40 to 43 are the canonical data size. It claims 1000 bytes where 100 follow, and the
    // walk is expected to report 100.
    std::string shortData = canonical;
    std::memcpy(shortData.data() + 40, U32(1000).data(), 4);
    // Offsets add up from the end of the format chunk at 36: "junk" takes 8 + 3 and a pad byte, so
    // the audio is at 36 + 12 + 8 = 56; a LIST of 30 gives 36 + 38 + 8 = 82. Without the pad byte
    // the walk would look for the next chunk one byte too early.
    const WalkCase cases[] = {
        {"canonical", canonical, 44, true, 44, 100},
        {"no audio", CanonicalWav(""), 44, true, 44, 0},
        {"odd chunk padded", Riff(fmt + Chunk("junk", "abc") + Chunk("data", audio)), 44, true, 56,
         100},
        {"LIST before and after the audio",
         Riff(fmt + Chunk("LIST", Ramp(30)) + Chunk("data", audio) + Chunk("LIST", Ramp(20))), 44,
         true, 82, 100},
        {"58-byte layout", Riff(fmt18 + Chunk("fact", U32(100)) + Chunk("data", audio)), 58, true,
         58, 100},
        {"format of 18 bytes then data at 38", Riff(fmt18 + Chunk("data", audio)), 58, true, 46,
         100},
        {"data size beyond the end is cut", shortData, 44, true, 44, 100},
        {"43 bytes", canonical.substr(0, 43), 44, false, 0, 0},
        {"46 bytes for the 58-byte layout", CanonicalWav("ab"), 58, false, 0, 0},
        {"no RIFF", "RIFX" + canonical.substr(4), 44, false, 0, 0},
        {"no WAVE", canonical.substr(0, 8) + "WAVX" + canonical.substr(12), 44, false, 0, 0},
        {"format chunk too short", Riff(Chunk("fmt ", Ramp(14)) + Chunk("data", audio)), 44, false,
         0, 0},
        {"no data chunk", Riff(fmt + Chunk("LIST", Ramp(100))), 44, false, 0, 0},
        {"RIFF chunk ends before data", riffTooSmall, 44, false, 0, 0},
        {"data after the walk window",
         Riff(fmt + Chunk("LIST", Ramp(wav::kWalkWindow)) + Chunk("data", audio)), 44, false, 0, 0},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = BytesOf(c.file);
        // The walker gets at most the window's bytes but the full file length beside them, so it
        // can measure the audio against the real end of the file without having all of it.
        std::span<const std::uint8_t> head(bytes.data(), std::min(bytes.size(), wav::kWalkWindow));
        auto info = WalkWavChunks(head, bytes.size(), c.headerLength);
        // Has to be an ASSERT: a wrongly refused file would otherwise skip the checks below, and a
        // wrongly accepted one would be held against placeholder zeros.
        ASSERT_EQ(info.has_value(), c.accepted);
        if (!info) continue;
        EXPECT_EQ(info->audioOffset, c.offset);
        EXPECT_EQ(info->audioSize, c.size);
        // The header has the length asked for, wherever the audio starts. With data at 38 the
        // audio begins at 46, yet the header is still 58 bytes long.
        EXPECT_EQ(info->header.size(), c.headerLength);
        EXPECT_EQ(info->format.channels, 1);
        EXPECT_EQ(info->format.bitsPerSample, 16);
    }
}

TEST(WavWalk, FormatComesFromTheFormatChunkWherePlaced) {
    // A LIST chunk before "fmt " moves the format away from bytes 20-35.
    const std::string file = Riff(Chunk("LIST", Ramp(26)) + Chunk("fmt ", FmtContent(2, 16000, 8)) +
                                  Chunk("data", Ramp(8)));
    auto bytes = BytesOf(file);
    auto info = WalkWavChunks(bytes, bytes.size(), 44);
    ASSERT_TRUE(info);
    // Here the format content starts at 12 + 34 + 8 = 54. The fourth and fifth values follow from
    // the others: 2 channels of 8 bits make 2 bytes a frame, and 16000 frames make 32000 bytes a
    // second.
    EXPECT_EQ(info->format, (WavFormat{1, 2, 16000, 32000, 2, 8}));
}

TEST(WavFiles, ProbeChoosesTheLayoutAndMissingFileIsNotARefusal) {
    TempDir dir;
    // The fact chunk after an 18-byte format puts the audio at 58, the layout that ParseWavFile
    // has to pick by itself, as it is given no header length.
    WriteFile(dir / "a.wav", Riff(Chunk("fmt ", FmtContent(1, 8000, 16, U16(0))) +
                                  Chunk("fact", U32(4)) + Chunk("data", Ramp(4))));
    EXPECT_EQ(ProbeWavLayout(BytesOf(ReadFile(dir / "a.wav"))), WavLayout::kHeader58);
    const Outcome<WavInfo> parse = ParseWavFile(dir / "a.wav");
    ASSERT_TRUE(parse);
    EXPECT_EQ(parse->header.size(), 58U);
    EXPECT_EQ(parse->audioOffset, 58U);

    // A file that cannot be opened says why; a refused one is not standard.
    const std::string missing = (dir / "missing.wav").string();
    // Both ways of reading must report the missing file alike, with its path as the subject and a
    // detail text.
    for (const Outcome<WavInfo>& gone : {ParseWav44(missing), ParseWavFile(missing)}) {
        ASSERT_FALSE(gone);
        EXPECT_EQ(gone.problem().textNumber, kTextReadFailed);
        EXPECT_EQ(gone.problem().subject, missing);
        EXPECT_FALSE(gone.problem().detail.empty());
    }
    // This file opens and reads, but its 4 bytes are too few for any header, so the problem is
    // about the format and not about reading.
    WriteFile(dir / "short.wav", "RIFF");
    const Outcome<WavInfo> refused = ParseWavFile(dir / "short.wav");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.problem(), Problem::Fixed(kTextNotStandardWav, (dir / "short.wav").string()));
}

TEST(WavHeader, PromptFileHasTheFixedCanonicalHeader) {
    const std::string audio = Ramp(6);
    const auto file = MakePromptWav(BytesOf(audio));
    // The RIFF size is 42: the 6 audio bytes plus 36, the 44-byte header without its first 8. One
    // channel of 16 bits at 8000 Hz gives 2 bytes a frame and 16000 a second.
    const std::string expected = std::string("RIFF") + U32(42) + "WAVEfmt " + U32(16) + U16(1) +
                                 U16(1) + U32(8000) + U32(16000) + U16(2) + U16(16) + "data" +
                                 U32(6) + audio;
    EXPECT_EQ(std::string(file.begin(), file.end()), expected);

    // From a 58-byte record the header is still the 44-byte layout.
    const std::string record =
        Riff(Chunk("fmt ", FmtContent(2, 8000, 16, U16(0))) + Chunk("fact", U32(0)));
    std::array<std::uint8_t, 44> out{};
    // The RIFF size and the data size are passed separately, 1036 being 1000 + 36. The two
    // channels come from the record's format, while its two extra format bytes and the fact chunk
    // are left out, so the format size written is 16.
    WriteWavHeader(out, BytesOf(record.substr(0, 58)), 1036, 1000);
    EXPECT_EQ(std::string(out.begin(), out.end()), std::string("RIFF") + U32(1036) + "WAVEfmt " +
                                                       U32(16) + FmtContent(2, 8000, 16) + "data" +
                                                       U32(1000));
}

}  // namespace
}  // namespace parlo
