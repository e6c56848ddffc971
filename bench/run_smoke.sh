#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# One smoke run of a benchmark: FIGURE_REGEX COMMAND... Passes when the
# command ends with status 0, reports no error, and prints a line that
# matches the extended regular expression.
set -u
figure=$1
shift
out=$("$@" 2>&1)
status=$?
printf '%s\n' "$out"
if [ "$status" -ne 0 ]; then
    echo "smoke run failed: exit status $status" >&2
    exit 1
fi
if printf '%s\n' "$out" | grep -q 'ERROR OCCURRED'; then
    echo "smoke run failed: the benchmark reported an error" >&2
    exit 1
fi
if ! printf '%s\n' "$out" | grep -Eq -- "$figure"; then
    echo "smoke run failed: no figure matching: $figure" >&2
    exit 1
fi
