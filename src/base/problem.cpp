// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/problem.h"

#include <string_view>

#include "base/text_format.h"

namespace parlo {

namespace {

// Texts written to follow a path start with a colon, ASCII or full-width.
bool StartsWithColon(std::string_view text) {
    return text.starts_with(":") || text.starts_with("\uFF1A");
}

// Without a lookup the number itself is shown, so 12 gives "text 12".
std::string LanguageText(int number, const TextLookup& lookup) {
    return lookup ? lookup(number) : "text " + std::to_string(number);
}

}  // namespace

// Each part is formatted with its own argument, then joined: two parts give "first, second".
std::string DescribeParts(const std::vector<ProblemNote>& parts, const TextLookup& lookup) {
    std::string description;
    for (const ProblemNote& part : parts) {
        if (!description.empty()) description += ", ";
        description += FormatText(LanguageText(part.textNumber, lookup), part.argument);
    }
    return description;
}

// Text number 0 selects the fixed text. Subject "a.txt", text "cannot open" and detail "why" give
// "a.txt: cannot open (why)", with each note on a line of its own below.
std::string DescribeProblem(const Problem& problem, const TextLookup& lookup) {
    std::string line = problem.subject;
    std::string text =
        problem.textNumber == 0 ? problem.fixedText : LanguageText(problem.textNumber, lookup);
    // The joined parts become the text's argument; without parts the text is used unformatted.
    if (!problem.parts.empty()) text = FormatText(text, DescribeParts(problem.parts, lookup));
    if (!line.empty() && !StartsWithColon(text)) line += ": ";
    line += text;
    if (!problem.detail.empty()) line += " (" + problem.detail + ")";
    for (const ProblemNote& note : problem.notes)
        line += "\n" + FormatText(LanguageText(note.textNumber, lookup), note.argument);
    return line;
}

}  // namespace parlo
