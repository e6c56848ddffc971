#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and starts Parlo.
#
#   scripts/run.sh          start the window
#   scripts/run.sh --demo   start a virtual radio first, so the port list shows
#                           a radio and every job can be tried without hardware,
#                           and open the window with the demo project loaded
#
# With no display, both run the demo jobs in the terminal instead: convert the
# demo project, write it to a virtual radio, read it back, verify, and say
# where the files are. The virtual radio is stopped on exit and on Ctrl-C.
# PARLO_NO_BUILD=1 skips set-up and build; PARLO_BIN_DIR names the folder of
# the programs (default build/bin).
set -euo pipefail
cd "$(dirname "$0")/.."

demo=0
args=()
for a in "$@"; do
    case "$a" in
        --demo) demo=1 ;;
        *) args+=("$a") ;;
    esac
done

if [ "${PARLO_NO_BUILD:-0}" != 1 ]; then
    scripts/build.sh >/dev/null
fi
bin=$(cd "${PARLO_BIN_DIR:-build/bin}" && pwd)
demo_src=$PWD/examples/demo

have_display() { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }

if have_display && [ "$demo" = 0 ]; then
    exec "$bin/parlo" "${args[@]}"
fi

# Everything of the demo lives in one fresh folder that is kept for the user;
# only the virtual radio's device folder goes when the script ends.
work=$(mktemp -d "${TMPDIR:-/tmp}/parlo-demo.XXXXXX")
vradio_pid=""
cleanup() {
    if [ -n "$vradio_pid" ]; then
        kill -TERM "$vradio_pid" 2>/dev/null || true
        wait "$vradio_pid" 2>/dev/null || true
    fi
    rm -rf "${work:?}/dev"
}
trap cleanup EXIT
trap 'echo; echo "run: interrupted" >&2; exit 130' INT
trap 'exit 143' TERM

# Starts parlo-vradio on port USB1 in a private device folder and waits (at
# most 10 s) for the device path on its first line. Extra arguments go to
# parlo-vradio.
start_vradio() {
    mkdir -p "$work/dev"
    export PARLO_DEVICE_DIR=$work/dev
    "$bin/parlo-vradio" --flash "$work/radio-flash.bin" --port-number 1 "$@" \
        >"$work/vradio.log" 2>&1 &
    vradio_pid=$!
    for _ in $(seq 100); do
        if [ -s "$work/vradio.log" ] && [ -e "$(head -n 1 "$work/vradio.log")" ]; then
            return 0
        fi
        if ! kill -0 "$vradio_pid" 2>/dev/null; then break; fi
        sleep 0.1
    done
    echo "run: the virtual radio did not start:" >&2
    cat "$work/vradio.log" >&2
    exit 1
}

# Runs one job of the demo under a heading; a failing job ends the demo.
step() {
    echo "== $1"
    shift
    local status=0
    "$@" || status=$?
    if [ "$status" != 0 ]; then
        echo "run: the demo stopped here (exit code $status); its files are in $work" >&2
        exit "$status"
    fi
}

# Runs in the project's folder: its prompt paths are relative to it.
convert_demo() {
    (cd "$demo_src" && "$bin/parlo-cli" convert demo.ipc -o "$work/package.bin")
}

# Sorted checksums of the audio of every WAV file under the given folders.
audio_sums() {
    find "$@" -name '*.wav' -print0 | while IFS= read -r -d '' f; do
        tail -c +45 "$f" | md5sum
    done | sort
}

terminal_demo() {
    local cli=$bin/parlo-cli
    step "Converting the demo project (examples/demo/demo.ipc: English and Chinese)" convert_demo
    step "Writing it to the virtual radio on USB1" "$cli" write "$work/package.bin" --port USB1
    step "Reading it back and extracting the prompts" \
        "$cli" read -o "$work/image.bin" --port USB1 --extract
    echo "== Verifying"
    local size
    size=$(stat -c %s "$work/package.bin")
    if ! cmp -s -n "$size" "$work/package.bin" "$work/image.bin"; then
        echo "run: the package read back differs from the one written" >&2
        exit 1
    fi
    # The prompts taken out of the image must hold the demo prompts' audio
    # (the samples after the 44-byte header). Compared as sets of checksums,
    # since the folder names follow the interface language.
    local prompts
    prompts=$(find "$work/Resource" -name '*.wav' | wc -l)
    if [ "$(audio_sums "$demo_src/English" "$demo_src/Chinese")" != "$(audio_sums "$work/Resource")" ]; then
        echo "run: the prompts read back differ from those in examples/demo" >&2
        exit 1
    fi
    echo "The $size-byte package read back from the radio matches the one written," \
        "and so do all $prompts prompts taken out of it."
    echo
    echo "Files are in $work:"
    echo "  package.bin       the voice package built from examples/demo"
    echo "  image.bin         the flash image read back from the radio"
    echo "  Resource/         the prompts taken out of the image, one folder per language"
    echo "  image.ipc         their project file, for the window's Import File"
    echo "  radio-flash.bin   the virtual radio's flash"
}

if have_display; then
    # At the speed of a real radio, so the window's progress shows as it would.
    start_vradio --link-speed usb-fs
    echo "run: virtual radio on port USB1 ($(head -n 1 "$work/vradio.log")); demo project $demo_src/demo.ipc"
    # The demo project is open unless another project file was named.
    if [ "${#args[@]}" = 0 ]; then
        args=("$demo_src/demo.ipc")
    fi
    "$bin/parlo" "${args[@]}"
else
    echo "run: no display found (DISPLAY is not set), so the demo runs in the terminal instead."
    start_vradio
    echo "Demo files go to $work"
    terminal_demo
fi
