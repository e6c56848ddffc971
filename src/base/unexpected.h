// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the barriers at thread and event entries say about an exception that
// nothing below them expected: its own text, so that the message the user
// sees and the report they send name it.

#include <string>

namespace parlo {

// The text of the exception being handled: what() of a standard exception,
// else a fixed text. Call it only inside a catch block.
std::string CurrentExceptionText();

}  // namespace parlo
