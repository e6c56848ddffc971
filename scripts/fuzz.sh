#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz preset (clang, libFuzzer) and runs every fuzz target for
# MINUTES minutes each (default 10), starting from its checked-in corpus:
# one after the other, or all at once with --parallel (one core each, so
# the campaign takes MINUTES on a machine with a core per target). Prints
# the inputs run, their rate, the inputs added to the corpus, the coverage
# reached and the findings of each target; findings (crash-*, leak-*,
# timeout-*, oom-* files) are kept in the work folder it names. Exits 1
# when any target found something.
#
#   scripts/fuzz.sh [--parallel] [MINUTES]
set -euo pipefail
cd "$(dirname "$0")/.."

parallel=0
if [ "${1:-}" = --parallel ]; then
    parallel=1
    shift
fi
minutes="${1:-10}"
if [ $# -gt 1 ] || ! [[ "$minutes" =~ ^[0-9]+([.][0-9]+)?$ ]]; then
    echo "usage: scripts/fuzz.sh [--parallel] [MINUTES]" >&2
    exit 2
fi
seconds=$(awk -v m="$minutes" 'BEGIN { s = int(m * 60); print (s < 1 ? 1 : s) }')

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

work=$(mktemp -d "${TMPDIR:-/tmp}/parlo-fuzz-XXXXXX")
names=()
for source in fuzz/*_fuzz.cpp; do
    names+=("$(basename "$source" .cpp)")
done

# Runs one target into its own folder of the work folder.
fuzz_one() {
    local name=$1
    mkdir -p "$work/$name/corpus" "$work/$name/findings"
    # The checked-in corpus seeds a copy, so the run never changes it.
    cp -r "fuzz/corpus/$name/." "$work/$name/corpus/" 2>/dev/null || true
    "build-fuzz/bin/$name" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$work/$name/findings/" "$work/$name/corpus" \
        >"$work/$name/log" 2>&1 || true
}

if [ "$parallel" = 1 ]; then
    echo "Fuzzing ${#names[@]} targets at once for ${seconds} s; corpora and findings in $work"
    trap 'kill $(jobs -p) 2>/dev/null' INT TERM
    for name in "${names[@]}"; do
        fuzz_one "$name" &
    done
    wait
else
    echo "Fuzzing each target for ${seconds} s; corpora and findings in $work"
fi

status=0
printf '%-20s %12s %9s %9s %9s %9s\n' "target" "inputs run" "inputs/s" "new" "coverage" "findings"
for name in "${names[@]}"; do
    [ "$parallel" = 1 ] || fuzz_one "$name"
    stat() { sed -n "s/^stat::$1: *//p" "$work/$name/log" | tail -n 1; }
    runs=$(stat number_of_executed_units)
    rate=$(stat average_exec_per_sec)
    added=$(stat new_units_added)
    coverage=$(sed -n 's/.*DONE *cov: *\([0-9]*\).*/\1/p' "$work/$name/log" | tail -n 1)
    findings=$(find "$work/$name/findings" -type f | wc -l)
    printf '%-20s %12s %9s %9s %9s %9s\n' "$name" "${runs:-?}" "${rate:-?}" "${added:-?}" \
        "${coverage:-?}" "$findings"
    if [ "$findings" -ne 0 ] || [ -z "$runs" ]; then
        status=1
        echo "  see $work/$name/log" >&2
    fi
done
exit "$status"
