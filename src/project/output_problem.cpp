// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/output_problem.h"

namespace parlo {

// Turns the result of a failed output batch into the Problem shown to the user, choosing the text
// by the kind of failure, and makes a separate Problem for each path left behind.
Problem OutputBatchProblem(const OutputBatch::Result& result, int outputIsInputText) {
    switch (result.failure) {
        case OutputBatch::Failure::kLink:
            return Problem::Text(kTextLinkInOutput, result.path.string());
        case OutputBatch::Failure::kOutputIsInput:
            return Problem::Text(outputIsInputText, result.path.string());
        case OutputBatch::Failure::kInTheWay:
            return Problem::Text(kTextFilesInTheWay, result.path.string());
        case OutputBatch::Failure::kIo:
        // Shares the general write failure so that a Problem is returned for this value too; only
        // this route passes on the recorded reason.
        case OutputBatch::Failure::kNone:
            break;
    }
    return Problem::Text(kTextWriteFailed, result.path.string(), result.reason);
}

std::vector<Problem> LeftBehindProblems(const std::vector<std::filesystem::path>& paths) {
    std::vector<Problem> problems;
    for (const std::filesystem::path& path : paths)
        problems.push_back(Problem::Text(kTextLeftBehind, path.string()));
    return problems;
}

}  // namespace parlo
