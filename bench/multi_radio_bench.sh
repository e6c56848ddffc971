#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times `parlo-cli write PACKAGE --all-ports` as a technician runs it (backup,
# the blocks that change, verify) into one radio and into N radios at once,
# side by side. Every radio is a parlo-vradio answering at USB full speed with
# an erased flash; the package, made with `parlo-cli convert`, fills the
# radio's 512 KiB. Goal: N radios take at most 1.3 times as long as one.
#
# Usage: bench/multi_radio_bench.sh [--smoke] [N...]
#   N        how many radios to compare with one, any number of them (default: 4;
#            for example 4 8 16)
#   --smoke  a run of a second or two that shows the benchmark works: a small
#            package, radios that answer at once, N = 2
# BUILD_DIR=DIR takes the programs from DIR/bin (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."

. bench/bench_lib.sh
# Radios are only ever added, so the counts are taken in rising order.
bench_radio_counts "$@"
bench_setup parlo-cli parlo-vradio bench_prompts

if [ "$smoke" -eq 1 ]; then
    prompt_bytes=200
    radio_options=()
else
    # 16 prompts of 32000 bytes: a package of 512 KiB less its tables.
    prompt_bytes=32000
    radio_options=(--link-speed usb-fs)
fi

# 16 prompt files of random audio.
bench_run "$work/prompts.txt" "$bench/bench_prompts" --noise "$work" "$prompt_bytes" English
pkg="$work/package.bin"
bench_run "$work/convert.txt" "$bin/parlo-cli" convert --language "English=$work/English" -o "$pkg"

radios=0
start_radio() { # the next radio, on port USB<n>, its flash erased
    local n=$((radios + 1))
    bench_erased_flash "$work/flash$n.bin"
    bench_start_radio "$n" --flash "$work/flash$n.bin" --port-number "$n" "${radio_options[@]}"
    radios=$n
}

# Writes the package into every radio running, each erased first; the
# seconds it took go into $seconds, the CPU parlo-cli used in that time, in
# percent of one core, into $cpu.
seconds=
cpu=
time_write() {
    local n t0 t1
    for ((n = 1; n <= radios; n++)); do bench_erased_flash "$work/flash$n.bin"; done
    t0=$(bench_now)
    bench_cpu_run "$work/out.txt" "$bin/parlo-cli" write "$pkg" --all-ports
    t1=$(bench_now)
    for ((n = 1; n <= radios; n++)); do
        cmp -s -n "$(stat -c %s "$pkg")" "$pkg" "$work/flash$n.bin" ||
            bench_fail "radio $n does not hold the package after the write into $radios radios:" "$work/out.txt"
    done
    seconds=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')
    cpu=$(awk -v c="$cpu_seconds" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * c / s }')
}

echo "package: $(stat -c %s "$pkg") bytes; radios at $([ "$smoke" -eq 1 ] && echo "full speed" || echo "USB full speed")"
start_radio
time_write
one=$seconds
printf '%-10s %8s %7s %7s\n' radios seconds ratio "cpu %"
printf '%-10s %8.3f %7s %7.2f  (goal: cpu < 1 %%)\n' 1 "$one" "" "$cpu"
for count in "${counts[@]}"; do
    while [ "$radios" -lt "$count" ]; do start_radio; done
    time_write
    awk -v n="$count" -v s="$seconds" -v one="$one" -v c="$cpu" \
        'BEGIN { printf "%-10s %8.3f %7.2f %7.2f  (goal: ratio <= 1.30)%s\n", n, s, s / one, c, (s / one <= 1.30 ? "" : "  over") }'
done
echo
cat "$work/out.txt"
