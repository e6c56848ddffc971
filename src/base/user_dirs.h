// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The folders of the user running Parlo: $XDG_DATA_HOME and the other XDG
// base directories, with their usual defaults under the home folder.

#include <filesystem>

namespace parlo {

// $HOME, else the home folder the password database gives the user.
std::filesystem::path HomeDir();

// Parlo's folder for the user's own data: $XDG_DATA_HOME/parlo, or
// ~/.local/share/parlo when XDG_DATA_HOME is unset or not an absolute path.
// Backups live below it, and language files placed in it are found.
std::filesystem::path UserDataDir();

}  // namespace parlo
