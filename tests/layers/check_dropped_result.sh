#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# check_dropped_result.sh BUILD_DIR PROBE
# The probe that drops a result must fail to build, for that reason.
probe=$2
out=$(cmake --build "$1" --target "$probe" 2>&1)
if [ $? -eq 0 ]; then
    echo "$probe: builds, but it drops a result"
    exit 1
fi
if ! echo "$out" | grep -q "nodiscard"; then
    echo "$probe: fails for another reason than the dropped result:"
    echo "$out"
    exit 1
fi
echo "$probe: fails as it should"
