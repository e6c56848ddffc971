#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times `parlo-cli convert` on a full project (10 languages x 16 prompts, a
# package near 512 KiB) against the floor of reading the same input files
# once (`cat` to /dev/null), side by side in one run, and measures the CLI's
# peak memory.
#
#   bench/convert_bench.sh [--smoke] [ROUNDS]     (build first: scripts/build.sh)
#
# ROUNDS (default 30) runs of each; the medians are compared. --smoke makes
# one round, which only shows the benchmark works. BUILD_DIR=DIR takes the
# program from DIR/bin (default: build).
#
# Goal: convert at most 2x the floor; peak memory under 16 MiB.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=30
for arg in "$@"; do
    case "$arg" in
        --smoke) rounds=1 ;;
        *[!0-9]* | '' | 0) echo "usage: $0 [--smoke] [ROUNDS]" >&2; exit 2 ;;
        *) rounds=$arg ;;
    esac
done
. bench/bench_lib.sh
bench_setup parlo-cli bench_prompts
cli=$bin/parlo-cli

# 160 canonical prompts of 3260 audio bytes, each a tone: 10 x 16 x 3260 =
# 521600 bytes of audio, a package of 524032 bytes.
bench_run "$work/prompts.txt" "$bench/bench_prompts" "$work/prompts" 3260 \
    English Chinese Korean Russian German French Greek Polish Portuguese Spanish

args=()
for d in "$work"/prompts/*/; do
    name=$(basename "$d")
    args+=(--language "$name=$d")
done
files=("$work"/prompts/*/*.wav)

convert_ns=()
cat_ns=()
for ((r = 0; r < rounds; r++)); do
    t0=$(bench_now)
    bench_run "$work/convert.txt" "$cli" convert "${args[@]}" -o "$work/out.bin"
    t1=$(bench_now)
    cat "${files[@]}" >/dev/null
    t2=$(bench_now)
    convert_ns+=($((t1 - t0)))
    cat_ns+=($((t2 - t1)))
done

conv=$(bench_median "${convert_ns[@]}")
floor=$(bench_median "${cat_ns[@]}")
bench_run "$work/peak.txt" /usr/bin/time -f '%M' "$cli" convert "${args[@]}" -o "$work/out.bin"
peak=$(tail -n 1 "$work/peak.txt")
size=$(stat -c %s "$work/out.bin")

awk -v c="$conv" -v f="$floor" -v p="$peak" -v s="$size" -v n="$rounds" 'BEGIN {
    printf "package: %d bytes from 160 prompts, %d rounds (medians)\n", s, n
    printf "parlo-cli convert: %8.2f ms\n", c / 1e6
    printf "cat (floor):       %8.2f ms\n", f / 1e6
    printf "ratio:             %8.2f  (goal <= 2)\n", c / f
    printf "peak memory:       %8.1f MiB (goal < 16)\n", p / 1024
}'
