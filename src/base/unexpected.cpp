// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/unexpected.h"

#include <exception>

namespace parlo {

// Rethrows the current exception to learn its type; with none current, throw would call
// std::terminate.
std::string CurrentExceptionText() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception of unknown type";
    }
}

}  // namespace parlo
