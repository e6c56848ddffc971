#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package: a optimised tree configured for /usr in
# build-package/, then cpack. Prints the path of the .deb on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset package >/dev/null
cmake --build --preset package
rm -f build-package/parlo_*.deb
cpack --preset package >/dev/null
echo "$PWD"/build-package/parlo_*.deb
