#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# check_dropped_result.sh BUILD_DIR
# The probe that drops an Outcome must fail to build, for that reason.
out=$(cmake --build "$1" --target dropped_result_probe 2>&1)
if [ $? -eq 0 ]; then
    echo "dropped_result_probe: builds, but it drops a result"
    exit 1
fi
if ! echo "$out" | grep -q "nodiscard"; then
    echo "dropped_result_probe: fails for another reason than the dropped result:"
    echo "$out"
    exit 1
fi
echo "dropped_result_probe: fails as it should"
