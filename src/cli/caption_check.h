// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether the captions of a language file fit their controls in the window.
// Only the window program can tell: it measures them with the window's own
// font and widgets, which a command line without Qt cannot. So `lang --file`
// asks the window program installed beside parlo-cli
// (`parlo --check-captions FILE`) and reports what it says.

#include <filesystem>
#include <string>
#include <vector>

namespace parlo::cli {

struct CaptionCheck {
    std::vector<std::string> clipped;  // one line per caption that does not fit
    std::string note;                  // why nothing was measured; empty when it was
};

CaptionCheck MeasureCaptions(const std::filesystem::path& languageFile);

// The same with the window program `program`, waiting at most `timeoutMs`.
CaptionCheck MeasureCaptions(const std::filesystem::path& languageFile,
                             const std::filesystem::path& program, int timeoutMs);

}  // namespace parlo::cli
