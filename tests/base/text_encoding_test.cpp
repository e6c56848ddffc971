// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/text_encoding.h"

#include <gtest/gtest.h>

namespace parlo {
namespace {

// Names from files go to the terminal: nothing in them may start an escape
// sequence, ring the bell or break the line.
TEST(EscapeForTerminal, ControlsAndBrokenBytesBecomeVisible) {
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"English", "English"},
        {"汉语 ü €", "汉语 ü €"},
        {"\uFFFD stays", "\uFFFD stays"},  // a real replacement character is text
        {"a\x1b]0;owned\x07z", "a\\x1b]0;owned\\x07z"},
        {"\x1b[2J", "\\x1b[2J"},
        {"line\nfake line\r", "line\\x0afake line\\x0d"},
        {"tab\tdel\x7f", "tab\\x09del\\x7f"},
        {"c1 \xc2\x9b"
         "31m",
         "c1 \\xc2\\x9b31m"},                // U+009B, the one-byte CSI
        {"\xc2\x85next", "\\xc2\\x85next"},  // U+0085, next line
        {"bad \xff\xfe end", "bad \\xff\\xfe end"},
        {"cut \xe6\xb1", "cut \\xe6\\xb1"},
        {std::string("nul\0in", 6), "nul\\x00in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(EscapeForTerminal(c.in), c.out);
    }
}

}  // namespace
}  // namespace parlo
