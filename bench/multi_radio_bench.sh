#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times `parlo-cli write PACKAGE --all-ports` (with verify) against one and
# against four virtual radios answering at USB full speed. Goal: four radios
# take at most 1.3 times as long as one.
# Usage: bench/multi_radio_bench.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build}/bin"
work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM
export PARLO_DEVICE_DIR="$work/dev"
# The backups taken before each write go into the benchmark's own folder.
export XDG_DATA_HOME="$work/data"
mkdir -p "$PARLO_DEVICE_DIR"

# A 512 KiB package with one language: magic, language count 1, the tag.
pkg="$work/package.bin"
head -c 524288 /dev/urandom >"$pkg"
printf '++++' | dd of="$pkg" bs=1 seek=0 conv=notrunc status=none
printf '\001\000\000\000' | dd of="$pkg" bs=1 seek=76 conv=notrunc status=none
printf 'Audio' | dd of="$pkg" bs=1 seek=100 conv=notrunc status=none

start_radio() {
    "$bin/parlo-vradio" --flash "$work/flash$1.bin" --port-number "$1" --link-speed usb-fs >/dev/null &
    pids+=($!)
    for _ in $(seq 100); do [ -e "$PARLO_DEVICE_DIR/ttyACM$1" ] && return; sleep 0.05; done
    echo "radio $1 did not start" >&2
    exit 1
}

time_write() {
    local t0 t1
    t0=$(date +%s.%N)
    "$bin/parlo-cli" write "$pkg" --all-ports >"$work/out.txt" 2>&1 || { cat "$work/out.txt"; exit 1; }
    t1=$(date +%s.%N)
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }'
}

start_radio 1
one=$(time_write)
for n in 2 3 4; do start_radio "$n"; done
four=$(time_write)
cat "$work/out.txt"
awk -v one="$one" -v four="$four" \
    'BEGIN { printf "one radio:   %.3f s\nfour radios: %.3f s\nratio:       %.2f (goal <= 1.30)\n", one, four, four / one }'
