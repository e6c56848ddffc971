// SPDX-License-Identifier: GPL-3.0-or-later
// The block decision of a differential write, as a table of what the radio
// holds and what is written; for every case the flash afterwards (on a NOR
// model: an erase sets a block to FF, a program only clears bits) equals the
// flash after the full sequence.

#include "radio/write_plan.h"

#include <gtest/gtest.h>

#include <functional>

namespace parlo::radio {
namespace {

using Bytes = std::vector<std::uint8_t>;
using enum BlockAction;

constexpr std::size_t kBlock = kEraseBlockSize;

Bytes PlanPattern(std::size_t n, std::uint8_t seed) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>((seed + i * 7 + i / 253) & 0x7F);
    return b;
}

Bytes Erased() {
    return Bytes(kWritableSize, 0xFF);
}

// The package area after a full write of `image` over any contents.
Bytes Written(const Bytes& image) {
    Bytes area = Erased();
    std::copy(image.begin(), image.end(), area.begin());
    return area;
}

// Carries a plan out on a NOR model of the area.
Bytes Apply(Bytes area, const WritePlan& plan, const Bytes& image) {
    for (std::size_t block : plan.eraseBlocks)
        std::fill_n(area.begin() + static_cast<std::ptrdiff_t>(block * kBlock), kBlock, 0xFF);
    for (const FlashPiece& piece : plan.pieces) {
        EXPECT_LE(piece.length, kChunkSize);
        EXPECT_EQ((piece.offset + piece.length - 1) / kChunkSize + 1, piece.chunk);
        for (std::size_t i = piece.offset; i < piece.offset + piece.length; ++i)
            area[i] &= image[i];
    }
    return area;
}

struct PlanCase {
    const char* name;
    std::function<Bytes()> current;  // the area before the write
    std::function<Bytes()> image;
    std::vector<BlockAction> actions;
};

Bytes WithDifferentTail(const Bytes& image, std::size_t tail) {
    Bytes changed = image;
    for (std::size_t i = image.size() - tail; i < image.size(); ++i)
        changed[i] = static_cast<std::uint8_t>(changed[i] ^ 0x55);
    return changed;
}

const std::size_t kFourBlocks = 4 * kBlock;
const std::size_t kMidBlockEnd = 2 * kBlock + 5000;  // the package ends inside block 3

std::vector<PlanCase> PlanCases() {
    return {
        {"identical package",
         [] { return Written(PlanPattern(kFourBlocks, 1)); },
         [] { return PlanPattern(kFourBlocks, 1); },
         {kSkip, kSkip, kSkip, kSkip, kSkip, kSkip, kSkip}},
        {"erased radio",
         [] { return Erased(); },
         [] { return PlanPattern(kMidBlockEnd, 1); },
         {kProgram, kProgram, kProgram, kSkip, kSkip, kSkip, kSkip}},
        {"every block differs",
         [] { return Written(PlanPattern(kWritableSize, 9)); },
         [] { return PlanPattern(kFourBlocks, 1); },
         {kEraseAndProgram, kEraseAndProgram, kEraseAndProgram, kEraseAndProgram, kEraseAndProgram,
          kEraseAndProgram, kEraseAndProgram}},
        {"the last 0x20000 bytes differ",
         [] { return Written(PlanPattern(kFourBlocks, 1)); },
         [] { return WithDifferentTail(PlanPattern(kFourBlocks, 1), kBlock); },
         {kSkip, kSkip, kSkip, kEraseAndProgram, kSkip, kSkip, kSkip}},
        {"the package ends inside a block, only its last bytes differ",
         [] { return Written(PlanPattern(kMidBlockEnd, 1)); },
         [] { return WithDifferentTail(PlanPattern(kMidBlockEnd, 1), 10); },
         {kSkip, kSkip, kEraseAndProgram, kSkip, kSkip, kSkip, kSkip}},
        {"the package shrinks: the blocks it leaves are erased",
         [] { return Written(PlanPattern(kFourBlocks + 7000, 1)); },
         [] { return PlanPattern(kBlock + 300, 1); },
         {kSkip, kEraseAndProgram, kEraseAndProgram, kEraseAndProgram, kEraseAndProgram, kSkip,
          kSkip}},
        {"the package grows into erased blocks",
         [] { return Written(PlanPattern(kBlock + 300, 1)); },
         [] { return PlanPattern(kFourBlocks + 7000, 1); },
         {kSkip, kEraseAndProgram, kProgram, kProgram, kProgram, kSkip, kSkip}},
        {"a block that only needs bits cleared is still erased",
         [] {
             Bytes area = Written(PlanPattern(kBlock, 1));
             area[100] = 0xFF;  // the image has 0x..: only bits to clear
             return area;
         },
         [] { return PlanPattern(kBlock, 1); },
         {kEraseAndProgram, kSkip, kSkip, kSkip, kSkip, kSkip, kSkip}},
        {"a block of zeros beyond the package is erased",
         [] {
             Bytes area = Written(PlanPattern(1000, 1));
             std::fill_n(area.begin() + 6 * kBlock, kBlock, 0x00);
             return area;
         },
         [] { return PlanPattern(1000, 1); },
         {kSkip, kSkip, kSkip, kSkip, kSkip, kSkip, kEraseAndProgram}},
        {"the largest package over different contents",
         [] { return Written(PlanPattern(kWritableSize, 3)); },
         [] { return PlanPattern(kWritableSize, 4); },
         std::vector(kErasedBlocks, kEraseAndProgram)},
    };
}

TEST(WritePlan, DecidesEachBlockAndLeavesTheFlashOfTheFullSequence) {
    for (const PlanCase& c : PlanCases()) {
        SCOPED_TRACE(c.name);
        const Bytes current = c.current();
        const Bytes image = c.image();
        EXPECT_EQ(DecideBlocks(current, image), c.actions);

        const WritePlan plan = DifferentialWritePlan(current, image);
        const Bytes full = Apply(current, FullWritePlan(image.size()), image);
        EXPECT_EQ(full, Written(image));
        EXPECT_TRUE(Apply(current, plan, image) == full) << "the flash differs from --full";

        std::vector<std::size_t> erased;
        for (std::size_t k = 0; k < c.actions.size(); ++k)
            if (c.actions[k] == kEraseAndProgram) erased.push_back(k);
        EXPECT_EQ(plan.eraseBlocks, erased);
        // Nothing is written to a block that is left alone.
        for (const FlashPiece& piece : plan.pieces) {
            EXPECT_NE(c.actions[piece.offset / kBlock], kSkip) << piece.offset;
            EXPECT_NE(c.actions[(piece.offset + piece.length - 1) / kBlock], kSkip) << piece.offset;
        }
    }
}

// A chunk that crosses from a block left alone into one that changes is cut
// at the block's start; worked out by hand: 0x20000 = 93 * 1400 + 872.
TEST(WritePlan, ChunksAreCutWhereABlockIsLeftAlone) {
    const Bytes image = PlanPattern(kBlock + 3000, 1);
    const Bytes current =
        Written(PlanPattern(kBlock, 1));  // block 0 holds its bytes, block 1 is FF
    const WritePlan plan = DifferentialWritePlan(current, image);
    EXPECT_TRUE(plan.eraseBlocks.empty());
    EXPECT_EQ(plan.pieces,
              (std::vector<FlashPiece>{{131072, 528, 94}, {131600, 1400, 95}, {133000, 1072, 96}}));

    // The other way round: block 0 changes, block 1 is left alone.
    Bytes changedStart = image;
    changedStart[0] ^= 0x01;
    const WritePlan other = DifferentialWritePlan(Written(image), changedStart);
    EXPECT_EQ(other.eraseBlocks, (std::vector<std::size_t>{0}));
    ASSERT_EQ(other.pieces.size(), 94u);
    EXPECT_EQ(other.pieces.back(), (FlashPiece{130200, 872, 94}));
}

TEST(WritePlan, TheFullSequenceErasesSevenBlocksAndWritesEveryChunk) {
    const WritePlan plan = FullWritePlan(100000);
    EXPECT_EQ(plan.eraseBlocks, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(plan.pieces.size(), 72u);
    EXPECT_EQ(plan.pieces.front(), (FlashPiece{0, 1400, 1}));
    EXPECT_EQ(plan.pieces.back(), (FlashPiece{99400, 600, 72}));
}

}  // namespace
}  // namespace parlo::radio
