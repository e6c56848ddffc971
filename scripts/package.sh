#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package: an optimised tree configured for /usr in
# build-package/ (or PARLO_PACKAGE_BUILD_DIR), then cpack, then lintian when it
# is installed; any lintian error or warning fails the script. Prints the path
# of the .deb on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${PARLO_PACKAGE_BUILD_DIR:-build-package}
scripts/setup.sh
cmake --preset package -B "$build" >/dev/null
cmake --build "$build"
rm -f "$build"/parlo_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(cd "$build" && echo "$PWD"/parlo_*.deb)
if command -v lintian >/dev/null; then
    # Infos and pedantic notes are shown but do not fail the package.
    lintian --info --fail-on error,warning "$deb" >&2
    echo "lintian: no errors or warnings" >&2
else
    echo "lintian: not installed, the package was not checked" >&2
fi
echo "$deb"
