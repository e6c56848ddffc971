#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measuring all 160 prompts of a full project against reading them: runs
# prompt_analysis_bench (5 repetitions) and prints the ratio of the medians
# (goal: at most 2).
#
#   bench/prompt_analysis_bench.sh [--smoke]     (build first: scripts/build.sh)
#
# --smoke measures a few prompts once, which only shows the benchmark works.
# BUILD_DIR=DIR takes the benchmark from DIR/bench (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
args=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
for arg in "$@"; do
    case "$arg" in
        --smoke) args=(--smoke --benchmark_repetitions=1) ;;
        *) echo "usage: $0 [--smoke]" >&2; exit 2 ;;
    esac
done
. bench/bench_lib.sh
bench_setup prompt_analysis_bench
bench_run "$work/out.txt" "$bench/prompt_analysis_bench" "${args[@]}"
out=$(cat "$work/out.txt")
echo "$out"
# The median of the repetitions, or the one run of a smoke run.
figure() { # BENCHMARK
    echo "$out" | awk -v name="$1" '$1 == name "_median" { m = $2 }
        $1 ~ "^" name "(/iterations:[0-9]+)?$" { one = $2 }
        END { print (m != "" ? m : one) }'
}
read_ms=$(figure BM_ReadPrompts)
analyze_ms=$(figure BM_AnalyzePrompts)
[ -n "$read_ms" ] && [ -n "$analyze_ms" ] || bench_fail "the benchmark printed no figures"
awk -v r="$read_ms" -v a="$analyze_ms" \
    'BEGIN { printf "read %.3f ms, analyze %.3f ms: analyze takes %.2fx reading (goal <= 2)\n", r, a, a / r }'
