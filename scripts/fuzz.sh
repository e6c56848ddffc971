#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz preset (clang, libFuzzer) and runs every fuzz target for
# MINUTES minutes each (default 10), one after the other, starting from its
# checked-in corpus. Prints the inputs run, their rate, the inputs added to
# the corpus, the coverage reached and the findings of each target;
# findings (crash-*, leak-*, timeout-*, oom-* files) are kept in the work
# folder it names. Exits 1 when any target found something.
#
#   scripts/fuzz.sh [MINUTES]
set -euo pipefail
cd "$(dirname "$0")/.."

minutes="${1:-10}"
if ! [[ "$minutes" =~ ^[0-9]+([.][0-9]+)?$ ]]; then
    echo "usage: scripts/fuzz.sh [MINUTES]" >&2
    exit 2
fi
seconds=$(awk -v m="$minutes" 'BEGIN { s = int(m * 60); print (s < 1 ? 1 : s) }')

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

work=$(mktemp -d "${TMPDIR:-/tmp}/parlo-fuzz-XXXXXX")
echo "Fuzzing each target for ${seconds} s; corpora and findings in $work"
status=0
printf '%-20s %12s %9s %9s %9s %9s\n' "target" "inputs run" "inputs/s" "new" "coverage" "findings"
for source in fuzz/*_fuzz.cpp; do
    name=$(basename "$source" .cpp)
    mkdir -p "$work/$name/corpus" "$work/$name/findings"
    # The checked-in corpus seeds a copy, so the run never changes it.
    cp -r "fuzz/corpus/$name/." "$work/$name/corpus/" 2>/dev/null || true
    set +e
    "build-fuzz/bin/$name" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$work/$name/findings/" "$work/$name/corpus" \
        >"$work/$name/log" 2>&1
    set -e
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
