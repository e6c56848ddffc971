#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, checks the formatting of the sources, and
# runs every test: first under AddressSanitizer and UndefinedBehaviorSanitizer
# (skip with PARLO_SKIP_ASAN=1), then in the normal build. The last line is
# the test runner's summary of the normal run; the exit status is non-zero
# when the format check or either run failed.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh || exit 1

status=0
scripts/check-format.sh || status=1
if [ "${PARLO_SKIP_ASAN:-0}" != 1 ]; then
    echo "== tests under AddressSanitizer/UndefinedBehaviorSanitizer"
    if [ ! -f build-asan/CMakeCache.txt ]; then
        cmake --preset asan >/dev/null || exit 1
    fi
    cmake --build --preset asan || exit 1
    # Qt and fontconfig keep caches alive until exit; leaks are not checked.
    ASAN_OPTIONS=detect_leaks=0 ctest --preset asan || status=1
    echo "== tests"
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
ctest --preset default 2>&1 | tee "$log"
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1
echo
grep -E '^[0-9]+% tests passed' "$log" | tail -n 1
exit "$status"
