#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# check_layers.sh BUILD_DIR PROBE... --must-fail PROBE...
# Builds each probe target: those before --must-fail must build, those after
# it must fail because the header they include is out of their layer's sight.
build=$1
shift
expect=build
status=0
for probe in "$@"; do
    if [ "$probe" = --must-fail ]; then
        expect=fail
        continue
    fi
    out=$(cmake --build "$build" --target "$probe" 2>&1)
    built=$?
    if [ "$expect" = build ] && [ $built -ne 0 ]; then
        echo "$probe: does not build, but it stays within its layers:"
        echo "$out"
        status=1
    elif [ "$expect" = fail ] && [ $built -eq 0 ]; then
        echo "$probe: builds, but it includes a header above its layer"
        status=1
    elif [ "$expect" = fail ] && ! echo "$out" | grep -q "No such file or directory"; then
        echo "$probe: fails for another reason than the missing header:"
        echo "$out"
        status=1
    else
        echo "$probe: ${expect} as it should"
    fi
done
exit $status
