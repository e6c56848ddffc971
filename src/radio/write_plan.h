// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which erase blocks and which bytes a write sends to the radio. The full
// sequence erases all seven blocks and writes the whole image. The
// differential one starts from what the blocks hold now and leaves exactly
// the same flash: per block the image's bytes, then 0xFF to the block's end.
// A NOR program can only clear bits, so only a block that is all 0xFF may be
// programmed without an erase; a block that already holds its bytes is left
// alone.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "radio/radio_constants.h"

namespace parlo::radio {

enum class BlockAction {
    kSkip,             // the block holds its bytes already
    kProgram,          // the block is erased (all 0xFF): programmed without an erase
    kEraseAndProgram,  // anything else: erased, then programmed where the image reaches
};

// A WriteFlash: `length` bytes at `offset` from the start of the package
// area, within the 1400-byte chunk numbered `chunk` (1-based, as the full
// sequence numbers them).
struct FlashPiece {
    std::size_t offset = 0;
    std::size_t length = 0;
    std::size_t chunk = 0;
    bool operator==(const FlashPiece&) const = default;
};

struct WritePlan {
    std::vector<std::size_t> eraseBlocks;  // 0-based block numbers, in address order
    std::vector<FlashPiece> pieces;        // in address order
};

// What block `block` must hold after a write of `image`.
std::vector<std::uint8_t> BlockTarget(std::span<const std::uint8_t> image, std::size_t block);

// The action for each of the erased blocks, given what the radio's package
// area holds now (at least kWritableSize bytes) and the image to write.
std::vector<BlockAction> DecideBlocks(std::span<const std::uint8_t> current,
                                      std::span<const std::uint8_t> image);

// Every block erased, every chunk of the image written.
WritePlan FullWritePlan(std::size_t imageSize);

// The erases and writes that the block decisions call for. A chunk that
// crosses into a block left alone is cut at the block's start or end.
WritePlan DifferentialWritePlan(std::span<const std::uint8_t> current,
                                std::span<const std::uint8_t> image);

}  // namespace parlo::radio
