#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the window pictures of the README into docs/: the window as large
# as a 1366x768 screen, in English, in Chinese (with the system's CJK font)
# and in a dark theme, and a write caught midway. Needs no display: Qt draws
# offscreen, on a screen of that size.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh >/dev/null
mkdir -p docs
PARLO_SCREENSHOT_DIR="$PWD/docs" \
    QT_QPA_PLATFORM="offscreen:configfile=$PWD/tests/app/data/screen_1366x768.json" \
    build/tests/test_app --gtest_filter='Screenshot.*'
