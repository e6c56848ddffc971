// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/problem.h"

#include <string_view>

namespace parlo {

namespace {

// Texts written to follow a path start with a colon, ASCII or full-width.
bool StartsWithColon(std::string_view text) {
    return text.starts_with(":") || text.starts_with("\uFF1A");
}

}  // namespace

std::string DescribeProblem(const Problem& problem, const TextLookup& lookup) {
    std::string line = problem.subject;
    const std::string text = problem.text == 0 ? problem.fixedText
                             : lookup          ? lookup(problem.text)
                                               : "text " + std::to_string(problem.text);
    if (!line.empty() && !StartsWithColon(text)) line += ": ";
    line += text;
    if (!problem.detail.empty()) line += " (" + problem.detail + ")";
    return line;
}

}  // namespace parlo
