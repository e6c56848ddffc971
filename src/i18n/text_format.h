#pragma once
// Fills a text template from the language file. Only "%s" (the argument) and
// "%%" are understood; any other "%" stays as it is, so a translated text can
// never make the program read arguments it does not have.

#include <string>
#include <string_view>

namespace parlo {

std::string FormatText(std::string_view templ, std::string_view argument);

}  // namespace parlo
