/*
 * Builds the result in one pass over the template, taking "%s" and "%%" as pairs; the argument is
 * copied unread, so a "%s" inside it is not filled in again.
 */
#include "i18n/text_format.h"

namespace parlo {

std::string FormatText(std::string_view templ, std::string_view argument) {
    std::string out;
    out.reserve(templ.size() + argument.size());
    for (size_t i = 0; i < templ.size(); ++i) {
        if (templ[i] == '%' && i + 1 < templ.size() && (templ[i + 1] == 's' || templ[i + 1] == '%')) {
            if (templ[i + 1] == 's') {
                out += argument;
            } else {
                out += '%';
            }
            ++i;
        } else {
            out += templ[i];
        }
    }
    return out;
}

}  // namespace parlo
