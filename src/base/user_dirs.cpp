// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/user_dirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace parlo {

// Finds the user's home folder and, from it or the environment, Parlo's data folder; an empty HOME
// counts as unset.
std::filesystem::path HomeDir() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr) return pw->pw_dir;
    return {};
}

std::filesystem::path UserDataDir() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    std::filesystem::path base =
        dataHome != nullptr ? std::filesystem::path(dataHome) : std::filesystem::path();
    // An unset variable leaves an empty path, which is not absolute either, so both cases get the
    // default.
    if (!base.is_absolute()) base = HomeDir() / ".local" / "share";
    return base / "parlo";
}

}  // namespace parlo
