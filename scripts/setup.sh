#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages Parlo needs to build, test and run. Safe to run
# again: when everything is there it only checks and returns.
set -euo pipefail

PACKAGES=(
    cmake ninja-build g++ pkg-config git clang-format-14
    qt6-base-dev libgl-dev
    # Qt's own dialogs and buttons in the interface language (qtbase_zh_CN.qm)
    qt6-translations-l10n
    libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
    libsoxr-dev libsndfile1-dev libespeak-ng-dev qt6-multimedia-dev nlohmann-json3-dev
    clang libclang-rt-14-dev
    fonts-noto-cjk fonts-dejavu-core
    dpkg-dev file man-db
    # /usr/bin/time: the convert benchmark's peak memory (the tests run it once)
    time
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "setup: need root or sudo to install packages" >&2; exit 1; }
    SUDO=sudo
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
