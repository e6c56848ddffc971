#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measuring all 160 prompts of a full project against reading them: runs
# build/bench/prompt_analysis_bench and prints the ratio (goal: at most 2).
set -euo pipefail
cd "$(dirname "$0")/.."
bench=build/bench/prompt_analysis_bench
[ -x "$bench" ] || { echo "build first: scripts/build.sh" >&2; exit 1; }
out=$("$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
echo "$out"
read_ms=$(echo "$out" | awk '/BM_ReadPrompts_median/ {print $2}')
analyze_ms=$(echo "$out" | awk '/BM_AnalyzePrompts_median/ {print $2}')
awk -v r="$read_ms" -v a="$analyze_ms" \
    'BEGIN { printf "read %.3f ms, analyze %.3f ms: analyze takes %.2fx reading (goal <= 2)\n", r, a, a / r }'
