// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the command line shows a prompt's measurements: one short text for a
// listing, the same as JSON members, and the warnings as lines.

#include <filesystem>
#include <string>

#include "audio/prompt_analysis.h"
#include "base/problem.h"

namespace parlo::cli {

// "1.25 s, peak -6.0 dBFS, RMS -9.0 dBFS" and the warnings' names, or why
// the prompt cannot be measured.
std::string LevelsText(const Outcome<PromptAnalysis>& analysis);

// ",\"duration\":1.25,\"peakDbfs\":-6.02,...": members to append to a
// prompt's JSON object; a silent level is null, a prompt that cannot be
// measured gets "levels":null and its reason.
std::string LevelsJson(const Outcome<PromptAnalysis>& analysis);

// Prints each warning of a measured prompt as a line on stderr, after its
// path. Returns how many were printed.
int PrintWarnings(const std::string& path, const PromptAnalysis& analysis);

}  // namespace parlo::cli
