# SPDX-License-Identifier: GPL-3.0-or-later
# What the benchmark scripts share; sourced by each *_bench.sh, never run.
#
#   bench_setup PROGRAM...   finds the build (BUILD_DIR, default build), sets
#                            $bin and $bench to its bin/ and bench/ folders,
#                            checks that every PROGRAM (a name in either)
#                            is built, and makes the scratch folder $work,
#                            removed at exit with every process started by
#                            bench_start_radio
#   bench_fail MESSAGE [FILE]  prints MESSAGE and FILE (a command's output)
#                            to standard error and ends the benchmark
#   bench_radio_counts ARGS...  reads the arguments [--smoke] [N...] of a
#                            benchmark of N radios into $smoke (0 or 1) and
#                            $counts (the Ns in rising order; 4 by default,
#                            2 for a smoke run); a wrong one ends it with
#                            status 2
#   bench_run OUTPUT COMMAND...  runs COMMAND with its output into OUTPUT; on
#                            failure shows that output and ends the benchmark
#   bench_cpu_run OUTPUT COMMAND...  bench_run that also puts the seconds of
#                            CPU the command used (user and system, to the
#                            millisecond) into $cpu_seconds
#   bench_start_radio N ARGS...  starts parlo-vradio ARGS... in $work's device
#                            folder and waits for its device ttyACM<N>
#   bench_erased_flash FILE  writes the 1 MiB flash of a new radio (all bytes
#                            FF) into FILE, in place (a running radio keeps
#                            its flash file mapped)
#   bench_now                nanoseconds of a monotonic-enough clock
#   bench_median NUMBER...   the median
#
# Every failure is shown: no command's output is swallowed.

bench_pids=()
work=

bench_cleanup() {
    local p
    for p in "${bench_pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    if [ -n "$work" ]; then rm -rf "$work"; fi
}

bench_fail() { # MESSAGE [FILE]
    echo "$1" >&2
    if [ $# -gt 1 ] && [ -s "$2" ]; then cat "$2" >&2; fi
    exit 1
}

bench_setup() { # PROGRAM...
    bin="$(cd "${BUILD_DIR:-build}/bin" 2>/dev/null && pwd)" ||
        bench_fail "no build in ${BUILD_DIR:-build}: build first (scripts/build.sh)"
    bench="$(cd "$bin/../bench" 2>/dev/null && pwd)" ||
        bench_fail "no benchmarks in ${BUILD_DIR:-build}: build first (scripts/build.sh)"
    local program
    for program in "$@"; do
        if [ -x "$bin/$program" ] || [ -x "$bench/$program" ]; then continue; fi
        bench_fail "$program is missing: build first (scripts/build.sh)"
    done
    work=$(mktemp -d)
    trap bench_cleanup EXIT
    trap 'exit 130' INT TERM
    # Radios appear in the benchmark's own device folder, and the backups
    # taken before writes go into its own data folder.
    export PARLO_DEVICE_DIR="$work/dev"
    export XDG_DATA_HOME="$work/data"
    mkdir -p "$PARLO_DEVICE_DIR"
}

bench_run() { # OUTPUT COMMAND...
    local out=$1 status=0
    shift
    "$@" >"$out" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then bench_fail "${1##*/} ${*:2} failed (exit status $status):" "$out"; fi
}

cpu_seconds=
bench_cpu_run() { # OUTPUT COMMAND...
    local out=$1
    shift
    # The inner shell's only child is the command, so what `times` reports
    # for its children is the command's CPU.
    bench_run "$out" bash -c '"$@"; s=$?; times >&3; exit $s' bench "$@" 3>"$out.cpu"
    cpu_seconds=$(awk 'NR == 2 {
        split($1, u, /[ms]/); split($2, s, /[ms]/)
        printf "%.3f", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$out.cpu")
}

bench_start_radio() { # N ARGS...
    local n=$1 log="$work/radio$1.txt"
    shift
    "$bin/parlo-vradio" "$@" >"$log" 2>&1 &
    bench_pids+=($!)
    local pid=$! i
    for i in $(seq 200); do
        if [ -e "$PARLO_DEVICE_DIR/ttyACM$n" ]; then return 0; fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    bench_fail "radio $n did not start:" "$log"
}

bench_erased_flash() { # FILE
    head -c 1048576 /dev/zero | tr '\0' '\377' | dd of="$1" conv=notrunc status=none
}

bench_now() {
    date +%s%N
}

bench_median() { # NUMBER...
    printf '%s\n' "$@" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'
}

bench_radio_counts() { # ARGS...
    smoke=0
    counts=()
    local arg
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
    mapfile -t counts < <(printf '%s\n' "${counts[@]}" | sort -nu)
}
