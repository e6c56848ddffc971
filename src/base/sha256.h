// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SHA-256 of a byte string, as 64 lowercase hexadecimal digits: how a radio's
// information block and a written package are named in the write journal.

#include <cstdint>
#include <span>
#include <string>

namespace parlo {

std::string Sha256Hex(std::span<const std::uint8_t> bytes);

}  // namespace parlo
