// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether the captions of the window's buttons and static texts fit their
// controls, measured with the font and the style the window draws them in.
// Translators reach it through `parlo --check-captions FILE` (and
// `parlo-cli lang --file FILE`, which runs that).

#include <QString>
#include <string>
#include <vector>

namespace parlo {

class CParloDlg;

struct ClippedCaption {
    int id = 0;         // the control, which is also the caption's text number
    QString text;       // the caption as the control shows it
    int needed = 0;     // pixels the text takes
    int available = 0;  // pixels the control has for it
};

// Every caption of the window that its control cuts off.
std::vector<ClippedCaption> FindClippedCaptions(const CParloDlg& window);

// One line for a clipped caption: its number, key, text and the pixels.
std::string DescribeClippedCaption(const ClippedCaption& caption);

// `parlo --check-captions FILE`: builds the window with the language file,
// without showing it (on Qt's offscreen platform when there is no display),
// and prints a line for each clipped caption. Returns the exit code.
int CheckCaptions(int argc, char** argv, const std::string& languageFile);

}  // namespace parlo
