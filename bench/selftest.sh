#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the checks: a smoke run (run_smoke.sh) fails for each way a
# benchmark can break, and a command that fails inside a benchmark script
# (bench_lib.sh) ends it with the command's own output shown.
set -uo pipefail
cd "$(dirname "$0")/.."
failures=0
check() { # WHAT EXPECTED_STATUS(0|nonzero) OUTPUT_PATTERN COMMAND...
    local what=$1 expected=$2 pattern=$3 out status
    shift 3
    out=$("$@" 2>&1)
    status=$?
    if { [ "$expected" = 0 ] && [ "$status" -ne 0 ]; } ||
        { [ "$expected" != 0 ] && [ "$status" -eq 0 ]; }; then
        printf 'FAIL %s: exit status %d\n%s\n' "$what" "$status" "$out"
        failures=$((failures + 1))
    elif ! printf '%s\n' "$out" | grep -Eq -- "$pattern"; then
        printf 'FAIL %s: no line matching %s\n%s\n' "$what" "$pattern" "$out"
        failures=$((failures + 1))
    fi
}

smoke() { sh bench/run_smoke.sh "$@"; }
check "a benchmark that prints its figure passes" 0 "^ratio: 1.5" \
    smoke '^ratio: [0-9.]+' sh -c 'echo "ratio: 1.5"'
check "a benchmark that fails fails its smoke run" nonzero "exit status 3" \
    smoke '^ratio: [0-9.]+' sh -c 'echo "ratio: 1.5"; exit 3'
check "a benchmark that reports an error fails its smoke run" nonzero "reported an error" \
    smoke '^ratio: [0-9.]+' sh -c 'echo "ratio: 1.5"; echo "BM_X ERROR OCCURRED: transfer failed"'
check "a benchmark that prints no figure fails its smoke run" nonzero "no figure matching" \
    smoke '^ratio: [0-9.]+' sh -c 'echo "ratio: none"'

# A failing command inside a script: its output and status are shown and
# the script ends there with status 1; the scratch folder goes at exit.
script='. bench/bench_lib.sh
bench_setup
echo "work: $work"
bench_run "$work/out.txt" sh -c "echo the-reason-it-failed >&2; exit 3"
echo "not reached"'
check "a failing command shows its output" nonzero "the-reason-it-failed" bash -c "$script"
check "a failing command names its status" nonzero "failed \(exit status 3\)" bash -c "$script"
out=$(bash -c "$script" 2>&1)
work=$(printf '%s\n' "$out" | sed -n 's/^work: //p')
if [ -z "$work" ] || [ -e "$work" ] || printf '%s\n' "$out" | grep -q "not reached"; then
    printf 'FAIL a failing command ends the script and removes its scratch folder\n%s\n' "$out"
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "all checks passed"
exit $((failures > 0))
