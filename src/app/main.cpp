// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <cstdlib>

#include "app/parlo_app.h"

namespace {

// Without a display Qt would abort with a message about plugins; say plainly
// what is missing instead.
bool HasDisplay() {
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v != nullptr && *v != '\0';
    };
    return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
    if (!HasDisplay()) {
        std::fprintf(stderr,
                     "parlo: no display available (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                     "use parlo-cli for the same jobs in a terminal\n");
        return 1;
    }
    parlo::CParloApp app;
    return app.InitInstance(argc, argv);
}
