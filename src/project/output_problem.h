// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the user is told when a batch of output files fails (see
// base/output_batch.h): one Problem for the failure, and one for each file
// or folder left behind.

#include <filesystem>
#include <vector>

#include "base/output_batch.h"
#include "base/problem.h"
#include "i18n/text_numbers.h"

namespace parlo {

// Path + language text 8571 for a symbolic link, path + `outputIsInputText`
// for an input in the way, the root + 8572 for files that differ (the
// result lists them), else path + 8460 with the system's reason.
Problem OutputBatchProblem(const OutputBatch::Result& result,
                           int outputIsInputText = kTextOutputIsInput);

// Path + language text 8577 for each path.
std::vector<Problem> LeftBehindProblems(const std::vector<std::filesystem::path>& paths);

}  // namespace parlo
