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
#
# Usage: bench/backup_write_bench.sh [--smoke]
# --smoke writes a package of two blocks into a radio that answers at once,
# which only shows the benchmark works. PACKAGE_SIZE=BYTES tries another
# package size (even; 512 KiB at most); BUILD_DIR=DIR takes the programs
# from DIR/bin (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
package_size=${PACKAGE_SIZE:-524288}
radio_options=(--link-speed usb-fs --flash-timing typical)
smoke=0
for arg in "$@"; do
    case "$arg" in
        --smoke) package_size=262144 radio_options=() smoke=1 ;;
        *) echo "usage: $0 [--smoke]" >&2; exit 2 ;;
    esac
done
. bench/bench_lib.sh
bench_setup parlo-cli parlo-vradio bench_prompts

block=131072
languages=(English Chinese Korean Russian German French Greek Polish Portuguese Spanish)
if [ "$smoke" -eq 1 ]; then languages=(English Chinese); fi

# Prompt files of random audio: 16 for each language, or one (LANGUAGE/P).
wavs() { # FOLDER AUDIO_BYTES NAME...
    bench_run "$work/prompts.txt" "$bench/bench_prompts" --noise "$@"
}

convert() { # FOLDER OUTPUT
    local args=() lang
    for lang in "${languages[@]}"; do args+=(--language "$lang=$1/$lang"); done
    bench_run "$work/convert.txt" "$bin/parlo-cli" convert "${args[@]}" -o "$2"
}

# A package of exactly package_size bytes: the last prompt takes up what is left.
make_package() { # FOLDER OUTPUT
    local prompt=$(((package_size - 4000) / (16 * ${#languages[@]}) / 2 * 2))
    wavs "$1" "$prompt" "${languages[@]}"
    convert "$1" "$2"
    local rest=$((package_size - $(stat -c %s "$2")))
    wavs "$1" $((prompt + rest)) "${languages[-1]}/16"
    convert "$1" "$2"
    [ "$(stat -c %s "$2")" -eq "$package_size" ] || bench_fail "the package is not $package_size bytes"
}

make_package "$work/a" "$work/A.bin"
make_package "$work/c" "$work/C.bin"
# B: A with its last 0x20000 bytes replaced (audio only, so still a package).
{ head -c $((package_size - block)) "$work/A.bin"; head -c "$block" /dev/urandom; } >"$work/B.bin"

flash_of() { # PACKAGE OUTPUT: the radio's flash holding the package (or erased)
    bench_erased_flash "$2"
    if [ -n "$1" ]; then dd if="$1" of="$2" conv=notrunc status=none; fi
}
flash_of "" "$work/erased.flash"
flash_of "$work/A.bin" "$work/A.flash"

bench_start_radio 0 --flash "$work/flash.bin" "${radio_options[@]}"

# One write from the flash START_FLASH; its seconds go into $seconds. A
# failure shows the command's own output and ends the benchmark.
seconds=
time_write() { # START_FLASH PACKAGE [OPTIONS...]
    local start=$1 package=$2 t0 t1
    shift 2
    dd if="$start" of="$work/flash.bin" conv=notrunc status=none
    t0=$(bench_now)
    bench_run "$work/out.txt" "$bin/parlo-cli" write "$@" "$package"
    t1=$(bench_now)
    cmp -s -n "$package_size" "$package" "$work/flash.bin" ||
        bench_fail "the radio does not hold the package after parlo-cli write $*:" "$work/out.txt"
    seconds=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')
}

printf '%-12s %10s %10s %7s %6s\n' case full-s write-s ratio goal
run_case() { # NAME GOAL START_FLASH PACKAGE
    local full diff
    time_write "$3" "$4" --full --no-backup
    full=$seconds
    time_write "$3" "$4"
    diff=$seconds
    awk -v n="$1" -v f="$full" -v d="$diff" -v g="$2" \
        'BEGIN { printf "%-12s %10.3f %10.3f %7.2f %6.2f%s\n", n, f, d, d / f, g, (d / f <= g ? "" : "  over") }'
}
run_case identical 0.35 "$work/A.flash" "$work/A.bin"
run_case erased 1.00 "$work/erased.flash" "$work/A.bin"
run_case "last block" 0.60 "$work/A.flash" "$work/B.bin"
run_case different 1.35 "$work/A.flash" "$work/C.bin"
