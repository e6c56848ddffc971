#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times `parlo-cli write` (backup, differential, verify) against today's
# sequence (`--full --no-backup`, verify on) on a virtual radio with a USB
# full-speed link and typical NOR flash timing, side by side, for four
# cases, with a 10-language package of 512 KiB:
#   identical    the radio holds the same package            goal <= 0.35
#   erased       the radio's package area is erased          goal <= 1.00
#   last block   only the package's last 0x20000 bytes differ goal <= 0.60
#   different    the radio holds a completely different one  goal <= 1.35
# Usage: bench/backup_write_bench.sh [BUILD_DIR]   (default: build)
# PACKAGE_SIZE=BYTES tries another package size (even; 512 KiB at most).
set -euo pipefail
cd "$(dirname "$0")/.."
bin="$(cd "${1:-build}/bin" && pwd)"
work=$(mktemp -d)
radio_pid=
cleanup() {
    if [ -n "$radio_pid" ]; then kill "$radio_pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM
export PARLO_DEVICE_DIR="$work/dev"
# The backups go into the benchmark's own folder.
export XDG_DATA_HOME="$work/data"
mkdir -p "$PARLO_DEVICE_DIR"

package_size=${PACKAGE_SIZE:-524288}
block=131072
languages=(English Chinese Korean Russian German French Greek Polish Portuguese Spanish)

le() { # VALUE BYTES: the value as little-endian bytes
    local v=$1 i
    for ((i = 0; i < $2; i++)); do printf "\\$(printf '%03o' $(((v >> (8 * i)) & 255)))"; done
}

wav() { # FILE AUDIO_BYTES: 8000 Hz, 16-bit, mono, random audio
    local header="$work/header-$2"
    if [ ! -e "$header" ]; then
        {
            printf 'RIFF'; le $((36 + $2)) 4; printf 'WAVEfmt '; le 16 4; le 1 2; le 1 2
            le 8000 4; le 16000 4; le 2 2; le 16 2; printf 'data'; le "$2" 4
        } >"$header"
    fi
    { cat "$header"; head -c "$2" /dev/urandom; } >"$1"
}

# Prompt folders of `prompt` bytes each, the very last one `last` bytes.
prompts() { # FOLDER PROMPT LAST
    local lang p
    for lang in "${languages[@]}"; do
        mkdir -p "$1/$lang"
        for p in $(seq 16); do wav "$1/$lang/$p.wav" "$2"; done
    done
    wav "$1/${languages[9]}/16.wav" "$3"
}

convert() { # FOLDER OUTPUT
    local args=() lang
    for lang in "${languages[@]}"; do args+=(--language "$lang=$1/$lang"); done
    "$bin/parlo-cli" convert "${args[@]}" -o "$2" >/dev/null
}

# A package of exactly package_size bytes: the last prompt takes up what is left.
make_package() { # FOLDER OUTPUT
    local prompt=$(((package_size - 4000) / 160 / 2 * 2))
    prompts "$1" "$prompt" "$prompt"
    convert "$1" "$2"
    local rest=$((package_size - $(stat -c %s "$2")))
    wav "$1/${languages[9]}/16.wav" $((prompt + rest))
    convert "$1" "$2"
    [ "$(stat -c %s "$2")" -eq "$package_size" ] || { echo "package is not $package_size bytes" >&2; exit 1; }
}

make_package "$work/a" "$work/A.bin"
make_package "$work/c" "$work/C.bin"
# B: A with its last 0x20000 bytes replaced (audio only, so still a package).
{ head -c $((package_size - block)) "$work/A.bin"; head -c "$block" /dev/urandom; } >"$work/B.bin"

flash_of() { # PACKAGE OUTPUT: the radio's flash holding the package (or erased)
    head -c 1048576 /dev/zero | tr '\0' '\377' >"$2"
    if [ -n "$1" ]; then dd if="$1" of="$2" conv=notrunc status=none; fi
}
flash_of "" "$work/erased.flash"
flash_of "$work/A.bin" "$work/A.flash"

"$bin/parlo-vradio" --flash "$work/flash.bin" --link-speed usb-fs --flash-timing typical >/dev/null &
radio_pid=$!
for _ in $(seq 100); do [ -e "$PARLO_DEVICE_DIR/ttyACM0" ] && break; sleep 0.05; done

time_write() { # START_FLASH PACKAGE [OPTIONS...]: seconds for one write
    local start=$1 package=$2 t0 t1
    shift 2
    dd if="$start" of="$work/flash.bin" conv=notrunc status=none
    t0=$(date +%s.%N)
    "$bin/parlo-cli" write "$@" "$package" >"$work/out.txt" 2>&1 || { cat "$work/out.txt"; exit 1; }
    t1=$(date +%s.%N)
    cmp -s -n "$package_size" "$package" "$work/flash.bin" || { echo "flash differs" >&2; exit 1; }
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }'
}

printf '%-12s %10s %10s %7s %6s\n' case full-s write-s ratio goal
run_case() { # NAME GOAL START_FLASH PACKAGE
    local full diff
    full=$(time_write "$3" "$4" --full --no-backup)
    diff=$(time_write "$3" "$4")
    awk -v n="$1" -v f="$full" -v d="$diff" -v g="$2" \
        'BEGIN { printf "%-12s %10.3f %10.3f %7.2f %6.2f%s\n", n, f, d, d / f, g, (d / f <= g ? "" : "  over") }'
}
run_case identical 0.35 "$work/A.flash" "$work/A.bin"
run_case erased 1.00 "$work/erased.flash" "$work/A.bin"
run_case "last block" 0.60 "$work/A.flash" "$work/B.bin"
run_case different 1.35 "$work/A.flash" "$work/C.bin"
