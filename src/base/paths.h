// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Paths made absolute without throwing.

#include <filesystem>

namespace parlo {

// The path made absolute against the working folder. When the working
// folder is gone (removed, or no longer reachable), where
// std::filesystem::absolute throws, the path as given: whatever is then
// opened or written through it fails with the system's reason, which the
// caller reports like any other.
std::filesystem::path AbsolutePath(const std::filesystem::path& path);

}  // namespace parlo
