#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The production line, timed side by side in one run:
#   1. `parlo-cli station --count N` writing N radios at once against the
#      same command writing one, each radio a parlo-vradio with its own USB
#      serial number, a USB full-speed link and typical NOR flash timing,
#      erased before each run; the package fills the radio's 512 KiB.
#      Goal: N radios take at most 1.3 times as long as one. After every run
#      each radio holds the package and the journal has exactly one new
#      record per radio (none written twice).
#   2. The write journal's cost on a write (`parlo-cli write`, backup,
#      differential, verify, into an erased radio): with the journal as it
#      is after a few writes, and with one of 10000 earlier records, against
#      the journal pointed at /dev/null (so nothing is read or kept).
#      Goal: under 1 % more time.
# Each case runs REPEAT times (default 3), the cases taking turns; min,
# median and max are shown, the ratios are of the medians.
#
# Usage: bench/station_bench.sh [--smoke] [N...]
#   N        how many radios to compare with one (default: 4; for example 4 16)
#   --smoke  a run of a few seconds that shows the benchmark works: a small
#            package, radios that answer at once, N = 2, each case once
# REPEAT=K runs each case K times; BUILD_DIR=DIR takes the programs from
# DIR/bin (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."

. bench/bench_lib.sh
bench_radio_counts "$@"
repeat=${REPEAT:-3}
bench_setup parlo-cli parlo-vradio bench_prompts

if [ "$smoke" -eq 1 ]; then
    prompt_bytes=200
    radio_options=()
    repeat=1
else
    # 16 prompts of 32000 bytes: a package of 512 KiB less its tables.
    prompt_bytes=32000
    radio_options=(--link-speed usb-fs --flash-timing typical)
fi

bench_run "$work/prompts.txt" "$bench/bench_prompts" --noise "$work" "$prompt_bytes" English
pkg="$work/package.bin"
bench_run "$work/convert.txt" "$bin/parlo-cli" convert --language "English=$work/English" -o "$pkg"
size=$(stat -c %s "$pkg")

radios=0
start_radio() { # the next radio, on port USB<n>, serial S<n>, its flash erased
    local n=$((radios + 1))
    bench_erased_flash "$work/flash$n.bin"
    bench_start_radio "$n" --flash "$work/flash$n.bin" --port-number "$n" --serial "S$n" \
        "${radio_options[@]}"
    radios=$n
}

erase_all() {
    local n
    for ((n = 1; n <= radios; n++)); do bench_erased_flash "$work/flash$n.bin"; done
}

journal="$XDG_DATA_HOME/parlo/journal.jsonl"
records() { if [ -f "$journal" ]; then wc -l <"$journal"; else echo 0; fi; }

# `station --count COUNT` into the radios running, all erased first; its
# seconds are appended to the list named LIST. Checks that COUNT radios
# hold the package and that the journal got COUNT records of COUNT radios.
time_station() { # COUNT LIST
    local count=$1 t0 t1 before n
    local -n list=$2
    erase_all
    before=$(records)
    t0=$(bench_now)
    bench_run "$work/station.txt" "$bin/parlo-cli" station --count "$count" "$pkg"
    t1=$(bench_now)
    list+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')")
    local holding=0
    for ((n = 1; n <= radios; n++)); do
        if cmp -s -n "$size" "$pkg" "$work/flash$n.bin"; then holding=$((holding + 1)); fi
    done
    [ "$holding" -eq "$count" ] ||
        bench_fail "$holding radios hold the package after station --count $count:" "$work/station.txt"
    local added keys
    added=$(($(records) - before))
    keys=$(tail -n "$added" "$journal" | grep -o '"key":"[^"]*"' | sort -u | wc -l)
    [ "$added" -eq "$count" ] && [ "$keys" -eq "$count" ] ||
        bench_fail "station --count $count: $added journal records of $keys radios" "$work/station.txt"
}

# min median max of the list named LIST.
stats() { # LIST
    local -n values=$1
    local sorted
    mapfile -t sorted < <(printf '%s\n' "${values[@]}" | sort -g)
    printf '%8.3f %8.3f %8.3f' "${sorted[0]}" "$(bench_median "${values[@]}")" "${sorted[-1]}"
}

echo "package: $size bytes; radios at $([ "$smoke" -eq 1 ] && echo "full speed" || echo "USB full speed, typical flash timing"); load: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
printf '%-8s %8s %8s %8s %7s\n' radios min median max ratio
for count in "${counts[@]}"; do
    while [ "$radios" -lt "$count" ]; do start_radio; done
    one=()
    many=()
    for ((r = 0; r < repeat; r++)); do
        time_station 1 one
        time_station "$count" many
    done
    printf '%-8s %s\n' 1 "$(stats one)"
    awk -v n="$count" -v s="$(bench_median "${many[@]}")" -v one="$(bench_median "${one[@]}")" \
        -v line="$(stats many)" \
        'BEGIN { printf "%-8s %s %7.2f  (goal: ratio <= 1.30)%s\n", n, line, s / one, (s / one <= 1.30 ? "" : "  over") }'
done

# The journal's cost: the same write into radio 1 with three data folders.
mkdir -p "$work/none/parlo" "$work/few/parlo" "$work/many/parlo"
ln -s /dev/null "$work/none/parlo/journal.jsonl"
cp "$journal" "$work/few/parlo/journal.jsonl"
line=$(tail -n 1 "$journal")
for ((i = 0; i < 10000; i++)); do printf '%s\n' "$line"; done >"$work/many/parlo/journal.jsonl"
time_write() { # DATA_FOLDER LIST
    local t0 t1
    local -n list=$2
    bench_erased_flash "$work/flash1.bin"
    t0=$(bench_now)
    XDG_DATA_HOME="$1" bench_run "$work/write.txt" "$bin/parlo-cli" write --port USB1 "$pkg"
    t1=$(bench_now)
    cmp -s -n "$size" "$pkg" "$work/flash1.bin" || bench_fail "the write did not take:" "$work/write.txt"
    list+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')")
}
none=()
few=()
many=()
for ((r = 0; r < repeat; r++)); do
    time_write "$work/none" none
    time_write "$work/few" few
    time_write "$work/many" many
done
echo
printf '%-14s %8s %8s %8s %7s\n' journal min median max ratio
printf '%-14s %s\n' "none" "$(stats none)"
base=$(bench_median "${none[@]}")
ratio_line() { # LABEL LIST
    local -n values=$2
    awk -v label="$1" -v s="$(bench_median "${values[@]}")" -v base="$base" -v line="$(stats "$2")" \
        'BEGIN { r = s / base; printf "%-14s %s %7.3f  (goal: ratio < 1.01)%s\n", label, line, r, (r < 1.01 ? "" : "  over") }'
}
ratio_line "$(wc -l <"$work/few/parlo/journal.jsonl") records" few
ratio_line "10000 records" many
echo
cat "$work/station.txt"
