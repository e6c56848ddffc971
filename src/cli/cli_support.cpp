// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_support.h"

#include <cstdio>
#include <iostream>

#include "cli/cli.h"
#include "i18n/xstring_file.h"

namespace parlo::cli {

std::string Text(int number) {
    return GetLangString(number);
}

LanguageMaps ChosenLanguageMaps() {
    return InstalledLanguageMaps(TheStringFile());
}

int Fail(const Problem& problem) {
    std::cerr << DescribeProblem(problem, Text) << '\n';
    return kExitFailure;
}

void Warn(const Problem& problem) {
    std::cerr << DescribeProblem(problem, Text) << '\n';
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char ch : text) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += static_cast<char>(ch);
        } else if (ch < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", ch);
            out += buf;
        } else {
            out += static_cast<char>(ch);
        }
    }
    return out + "\"";
}

}  // namespace parlo::cli
