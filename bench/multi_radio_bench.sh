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

smoke=0
counts=()
for arg in "$@"; do
    case "$arg" in
        --smoke) smoke=1 ;;
        *[!0-9]* | '' | 0) echo "usage: $0 [--smoke] [N...]   (N: a number of radios, 1 or more)" >&2; exit 2 ;;
        *) counts+=("$arg") ;;
    esac
done
if [ ${#counts[@]} -eq 0 ]; then
    if [ "$smoke" -eq 1 ]; then counts=(2); else counts=(4); fi
fi

bin="$(cd "${BUILD_DIR:-build}/bin" 2>/dev/null && pwd)" || { echo "build first: scripts/build.sh" >&2; exit 1; }
bench="$(cd "$bin/../bench" && pwd)"
for program in "$bin/parlo-cli" "$bin/parlo-vradio" "$bench/bench_prompts"; do
    [ -x "$program" ] || { echo "$program is missing: build first (scripts/build.sh)" >&2; exit 1; }
done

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

if [ "$smoke" -eq 1 ]; then
    prompt_bytes=200
    radio_options=()
else
    # 16 prompts of 32000 bytes: a package of 512 KiB less its tables.
    prompt_bytes=32000
    radio_options=(--link-speed usb-fs)
fi

# 16 prompt files of random audio.
"$bench/bench_prompts" --noise "$work" "$prompt_bytes" English
pkg="$work/package.bin"
if ! "$bin/parlo-cli" convert --language "English=$work/English" -o "$pkg" >"$work/convert.txt" 2>&1; then
    echo "parlo-cli convert failed:" >&2
    cat "$work/convert.txt" >&2
    exit 1
fi

# The flash as a new radio has it, all bytes FF; written over a running
# radio's file in place, since the radio keeps the file mapped.
erased_flash() { # FILE
    head -c 1048576 /dev/zero | tr '\0' '\377' | dd of="$1" conv=notrunc status=none
}

radios=0
start_radio() { # the next radio, on port USB<n>
    local n=$((radios + 1))
    erased_flash "$work/flash$n.bin"
    "$bin/parlo-vradio" --flash "$work/flash$n.bin" --port-number "$n" "${radio_options[@]}" \
        >"$work/radio$n.txt" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        if [ -e "$PARLO_DEVICE_DIR/ttyACM$n" ]; then
            radios=$n
            return
        fi
        sleep 0.05
    done
    echo "radio $n did not start:" >&2
    cat "$work/radio$n.txt" >&2
    exit 1
}

# Writes the package into every radio running, each erased first; the
# seconds it took go into $seconds.
seconds=
time_write() {
    local n t0 t1
    for ((n = 1; n <= radios; n++)); do erased_flash "$work/flash$n.bin"; done
    t0=$(date +%s.%N)
    if ! "$bin/parlo-cli" write "$pkg" --all-ports >"$work/out.txt" 2>&1; then
        echo "parlo-cli write --all-ports into $radios radios failed:" >&2
        cat "$work/out.txt" >&2
        exit 1
    fi
    t1=$(date +%s.%N)
    for ((n = 1; n <= radios; n++)); do
        cmp -s -n "$(stat -c %s "$pkg")" "$pkg" "$work/flash$n.bin" || {
            echo "radio $n does not hold the package after the write" >&2
            exit 1
        }
    done
    seconds=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')
}

echo "package: $(stat -c %s "$pkg") bytes; radios at $([ "$smoke" -eq 1 ] && echo "full speed" || echo "USB full speed")"
start_radio
time_write
one=$seconds
printf '%-10s %8s %7s\n' radios seconds ratio
printf '%-10s %8.3f %7s\n' 1 "$one" ""
for count in "${counts[@]}"; do
    while [ "$radios" -lt "$count" ]; do start_radio; done
    if [ "$radios" -gt "$count" ]; then
        echo "radios are only added: give the counts in rising order" >&2
        exit 2
    fi
    time_write
    awk -v n="$count" -v s="$seconds" -v one="$one" \
        'BEGIN { printf "%-10s %8.3f %7.2f  (goal <= 1.30)%s\n", n, s, s / one, (s / one <= 1.30 ? "" : "  over") }'
done
echo
cat "$work/out.txt"
