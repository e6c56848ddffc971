// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/prompt_levels.h"

#include <cmath>

#include "base/text_format.h"
#include "cli/cli_support.h"

namespace parlo::cli {
namespace {

// Turns a prompt's measurements into a listing text, a run of JSON members, or warning lines. The
// text and JSON functions accept a failed analysis and give its reason instead, so they test the
// outcome before reading any value. Infinite levels read "silent" in the listing and null in the
// JSON.
std::string Dbfs(double level) {
    return std::isinf(level) ? std::string("silent") : FormatDecimal(level, 1) + " dBFS";
}

// JSON cannot hold infinity or NaN, and a silent level is infinite.
std::string JsonNumber(double value, int decimals) {
    return std::isfinite(value) ? FormatDecimal(value, decimals) : std::string("null");
}

}  // namespace

std::string LevelsText(const Outcome<PromptAnalysis>& analysis) {
    if (!analysis) return DescribeProblem(analysis.problem(), Text);
    const PromptAnalysis& a = *analysis;
    std::string text = FormatDecimal(a.DurationSeconds(), 2) + " s, peak " + Dbfs(a.peakDbfs) +
                       ", RMS " + Dbfs(a.rmsDbfs);
    const auto warnings = a.Warnings();
    // The first name opens the bracket, and it is closed below only if there was one: two warnings
    // give " [a, b]", none adds nothing.
    for (std::size_t i = 0; i < warnings.size(); ++i)
        text += (i == 0 ? " [" : ", ") + std::string(WarningName(warnings[i]));
    if (!warnings.empty()) text += "]";
    return text;
}

std::string LevelsJson(const Outcome<PromptAnalysis>& analysis) {
    if (!analysis) {
        // Starts with a comma and has no braces: the caller appends this after at least one member
        // and closes the object itself.
        return ",\"levels\":null,\"reason\":" +
               JsonString(DescribeProblem(analysis.problem(), Text));
    }
    const PromptAnalysis& a = *analysis;
    std::string json = ",\"duration\":" + JsonNumber(a.DurationSeconds(), 3) +
                       ",\"peakDbfs\":" + JsonNumber(a.peakDbfs, 2) +
                       ",\"rmsDbfs\":" + JsonNumber(a.rmsDbfs, 2) +
                       ",\"clippedSamples\":" + std::to_string(a.clippedSamples) +
                       ",\"leadingSilence\":" + JsonNumber(a.LeadingSilenceSeconds(), 3) +
                       ",\"trailingSilence\":" + JsonNumber(a.TrailingSilenceSeconds(), 3) +
                       ",\"dcOffset\":" + JsonNumber(a.dcOffset, 4) + ",\"warnings\":[";
    const auto warnings = a.Warnings();
    for (std::size_t i = 0; i < warnings.size(); ++i)
        json += (i == 0 ? "" : ",") + JsonString(WarningName(warnings[i]));
    return json + "]";
}

// Needs an analysis that succeeded; the count lets a caller tell whether anything was warned
// about.
int PrintWarnings(const std::string& path, const PromptAnalysis& analysis) {
    int printed = 0;
    for (PromptWarning warning : analysis.Warnings()) {
        Warn(Problem::Text(WarningText(warning), path));
        ++printed;
    }
    return printed;
}

}  // namespace parlo::cli
