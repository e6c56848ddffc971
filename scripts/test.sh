#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. The last line is
# the test runner's summary.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh || exit 1
log=$(mktemp)
trap 'rm -f "$log"' EXIT
ctest --preset default 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
echo
grep -E '^[0-9]+% tests passed' "$log" | tail -n 1
exit "$status"
