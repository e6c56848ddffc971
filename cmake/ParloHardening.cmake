# SPDX-License-Identifier: GPL-3.0-or-later
# The hardening Debian builds its packages with (dpkg-buildflags with
# hardening=+all): checked C library calls, a stack protector, format-string
# checks, and full RELRO with immediate binding; executables are
# position-independent as the compiler makes them by default. Every target
# of ours links parlo_warnings, which carries these flags along. The
# sanitizer and fuzz presets turn them off: the instrumentation does the
# checking there, and _FORTIFY_SOURCE would hide accesses from it.

option(PARLO_HARDENING "Build with the hardening flags of Debian packages" ON)

add_library(parlo_hardening INTERFACE)
if(PARLO_HARDENING)
    # _FORTIFY_SOURCE works only in optimised builds; a Debug build without
    # optimisation would get a warning from the C library instead.
    target_compile_options(parlo_hardening INTERFACE
        $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>
        -fstack-protector-strong -Wformat -Werror=format-security)
    target_link_options(parlo_hardening INTERFACE -Wl,-z,relro -Wl,-z,now)
endif()
target_link_libraries(parlo_warnings INTERFACE parlo_hardening)
