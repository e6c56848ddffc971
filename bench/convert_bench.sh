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
cli=${BUILD_DIR:-build}/bin/parlo-cli
rounds=30
for arg in "$@"; do
    case "$arg" in
        --smoke) rounds=1 ;;
        *[!0-9]* | '' | 0) echo "usage: $0 [--smoke] [ROUNDS]" >&2; exit 2 ;;
        *) rounds=$arg ;;
    esac
done
[ -x "$cli" ] && [ -x "$(dirname "$cli")/../bench/bench_prompts" ] ||
    { echo "build first: scripts/build.sh" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 160 canonical prompts of 3260 audio bytes, each a tone: 10 x 16 x 3260 =
# 521600 bytes of audio, a package of 524032 bytes.
"$(dirname "$cli")/../bench/bench_prompts" "$work" 3260 \
    English Chinese Korean Russian German French Greek Polish Portuguese Spanish

args=()
for d in "$work"/*/; do
    name=$(basename "$d")
    args+=(--language "$name=$d")
done
files=("$work"/*/*.wav)

now() { date +%s%N; }
convert_ns=()
cat_ns=()
for ((r = 0; r < rounds; r++)); do
    t0=$(now); "$cli" convert "${args[@]}" -o "$work/out.bin" >/dev/null; t1=$(now)
    cat "${files[@]}" >/dev/null; t2=$(now)
    convert_ns+=($((t1 - t0)))
    cat_ns+=($((t2 - t1)))
done

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }
conv=$(median "${convert_ns[@]}")
floor=$(median "${cat_ns[@]}")
peak=$(/usr/bin/time -f '%M' "$cli" convert "${args[@]}" -o "$work/out.bin" 2>&1 >/dev/null | tail -n 1)
size=$(stat -c %s "$work/out.bin")

awk -v c="$conv" -v f="$floor" -v p="$peak" -v s="$size" -v n="$rounds" 'BEGIN {
    printf "package: %d bytes from 160 prompts, %d rounds (medians)\n", s, n
    printf "parlo-cli convert: %8.2f ms\n", c / 1e6
    printf "cat (floor):       %8.2f ms\n", f / 1e6
    printf "ratio:             %8.2f  (goal <= 2)\n", c / f
    printf "peak memory:       %8.1f MiB (goal < 16)\n", p / 1024
}'
