// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's texts, taken from the language file chosen: a message's text,
// a control's or dialog's caption, and the lookup a Problem is described
// with. One place, so that every part of the window reads them alike.

#include <QString>
#include <string>

#include "base/text_format.h"
#include "i18n/xstring_file.h"

namespace parlo {

inline QString LangText(int number) {
    return QString::fromStdString(GetLangString(number));
}

// A message's text with its "%s" filled in with `argument`.
inline QString LangTextWith(int number, const std::string& argument) {
    return QString::fromStdString(FormatText(GetLangString(number), argument));
}

inline QString CaptionText(int number) {
    return QString::fromStdString(GetLangString(number, true));
}

// For DescribeProblem and FormatText's callers.
inline std::string LookUp(int number) {
    return GetLangString(number);
}

}  // namespace parlo
