#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a C++ source differs from what clang-format makes of it. The
# version is pinned (the set-up script installs it): another clang-format
# formats some constructs differently. `cmake --build build --target format`
# rewrites the files in place.
set -uo pipefail
cd "$(dirname "$0")/.."
FORMAT=clang-format-14
if ! command -v "$FORMAT" >/dev/null; then
    echo "check-format: $FORMAT is missing; scripts/setup.sh installs it" >&2
    exit 1
fi
mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h')
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! "$FORMAT" --dry-run --Werror "${files[@]}" 2>"$report"; then
    grep -E '^[^ ].*: error:' "$report" | cut -d: -f1 | sort -u |
        sed 's/^/check-format: not formatted: /' >&2
    echo "check-format: run 'cmake --build build --target format' and commit the result" >&2
    exit 1
fi
echo "check-format: ${#files[@]} files formatted as $FORMAT formats them"
