// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/paths.h"

#include <system_error>

namespace parlo {

// The error_code overload reports failure in `ec` instead of throwing; the given path is then
// returned.
std::filesystem::path AbsolutePath(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute;
}

}  // namespace parlo
