// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio/write_plan.h"

#include <algorithm>

namespace parlo::radio {
namespace {

// Padding in BlockTarget and the test in AllErased must use the same value, or an erased block
// would not match an empty target.
constexpr std::uint8_t kErased = 0xFF;

// `subspan` checks nothing: `area` must hold at least (block + 1) * kEraseBlockSize bytes.
std::span<const std::uint8_t> Block(std::span<const std::uint8_t> area, std::size_t block) {
    return area.subspan(block * kEraseBlockSize, kEraseBlockSize);
}

bool AllErased(std::span<const std::uint8_t> bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == kErased; });
}

// Whether block `block` receives bytes in a write following `actions`.
bool Programmed(const std::vector<BlockAction>& actions, std::size_t block) {
    // Blocks past the end of `actions` count as not programmed, so image bytes beyond them yield
    // no pieces.
    return block < actions.size() && actions[block] != BlockAction::kSkip;
}

// The chunks of the image, each cut to the blocks that are programmed. A
// chunk is shorter than a block, so it touches two blocks at most.
std::vector<FlashPiece> PiecesFor(std::size_t imageSize, const std::vector<BlockAction>& actions) {
    std::vector<FlashPiece> pieces;
    // `chunk` counts on even when a chunk yields no piece, which keeps the numbers those of the
    // full sequence.
    for (std::size_t start = 0, chunk = 1; start < imageSize; start += kChunkSize, ++chunk) {
        std::size_t begin = start;
        std::size_t end = std::min(start + kChunkSize, imageSize);
        const std::size_t firstBlock = begin / kEraseBlockSize;
        // `end` is exclusive, so a chunk ending exactly at a block's end stays within that block.
        const std::size_t lastBlock = (end - 1) / kEraseBlockSize;
        const std::size_t boundary = lastBlock * kEraseBlockSize;
        // If blocks were 4096 bytes, chunk 3 (2800 to 4199) would have its boundary at 4096:
        // skipping the first block leaves 104 bytes, skipping the last leaves 1296. Within a
        // single skipped block, `end` falls to the block's start and the piece is dropped.
        if (!Programmed(actions, firstBlock)) begin = std::max(begin, boundary);
        if (!Programmed(actions, lastBlock)) end = std::min(end, boundary);
        if (begin < end) pieces.push_back({begin, end - begin, chunk});
    }
    return pieces;
}

}  // namespace

std::vector<std::uint8_t> BlockTarget(std::span<const std::uint8_t> image, std::size_t block) {
    std::vector<std::uint8_t> target(kEraseBlockSize, kErased);
    const std::size_t start = block * kEraseBlockSize;
    // The test also keeps the unsigned subtraction below from wrapping; a block past the image
    // stays all 0xFF.
    if (start < image.size()) {
        const std::size_t length = std::min<std::size_t>(kEraseBlockSize, image.size() - start);
        std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(start), length, target.begin());
    }
    return target;
}

std::vector<BlockAction> DecideBlocks(std::span<const std::uint8_t> current,
                                      std::span<const std::uint8_t> image) {
    std::vector<BlockAction> actions;
    for (std::size_t k = 0; k < kErasedBlocks; ++k) {
        const std::span<const std::uint8_t> now = Block(current, k);
        const std::vector<std::uint8_t> target = BlockTarget(image, k);
        // Equality is tested first, so an erased block the image doesn't reach is skipped. One
        // with old bytes there is erased, though it gets no piece.
        if (std::equal(now.begin(), now.end(), target.begin())) {
            actions.push_back(BlockAction::kSkip);
        } else if (AllErased(now)) {
            actions.push_back(BlockAction::kProgram);
        } else {
            actions.push_back(BlockAction::kEraseAndProgram);
        }
    }
    return actions;
}

WritePlan FullWritePlan(std::size_t imageSize) {
    WritePlan plan;
    for (std::size_t k = 0; k < kErasedBlocks; ++k) plan.eraseBlocks.push_back(k);
    plan.pieces = PiecesFor(imageSize, std::vector(kErasedBlocks, BlockAction::kEraseAndProgram));
    return plan;
}

WritePlan DifferentialWritePlan(std::span<const std::uint8_t> current,
                                std::span<const std::uint8_t> image) {
    const std::vector<BlockAction> actions = DecideBlocks(current, image);
    WritePlan plan;
    // Erases and pieces must come from the same decisions: an erased block left out of the pieces
    // would lose its contents.
    for (std::size_t k = 0; k < actions.size(); ++k)
        if (actions[k] == BlockAction::kEraseAndProgram) plan.eraseBlocks.push_back(k);
    plan.pieces = PiecesFor(image.size(), actions);
    return plan;
}

}  // namespace parlo::radio
