/*
 * Builds one display line: the subject, then the looked-up text or, after a colon, the fixed one,
 * then any detail in parentheses.
 */
#include "project/problem.h"

namespace parlo {

std::string DescribeProblem(const Problem& problem, const TextLookup& lookup) {
    std::string line = problem.subject;
    if (problem.text != 0) {
        line += lookup ? lookup(problem.text) : "text " + std::to_string(problem.text);
    } else {
        if (!line.empty()) line += ": ";
        line += problem.fixedText;
    }
    if (!problem.detail.empty()) line += " (" + problem.detail + ")";
    return line;
}

}  // namespace parlo
