#!/usr/bin/env bash
# The window cases of talvor3d_bench (registration of a 6k and a 1M pair, distances and
# smoothing on 1M points, through the real drivers in a shown main window) on the quiet machine
# and beside background loads of twice as many busy threads as processors:
#   1. quiet (no load of the benchmark's own),
#   2. busy threads inside the benchmark process (they share its scheduling group),
#   3. busy processes in a session of their own, as other programs on a busy machine are (with
#      the kernel's autogroups, each session gets its share of the processors).
# The load average is printed before each phase. The busy processes end with the third phase,
# and whenever the script ends (also on Ctrl-C, SIGINT or SIGTERM); killed with SIGKILL, the
# script leaves them to stop by themselves after 10 minutes.
# Lines "window <case>, <load>: <ms> ms".
# Usage: bench/windowLoad.sh [build directory, default ./build] [repetitions, default 1]
# The build needs -DTALVOR_BUILD_BENCHMARKS=ON.
set -euo pipefail
build="${1:-build}"
repetitions="${2:-1}"
bench="$build/bin/talvor3d_bench"
busy=$((2 * $(nproc)))

# Every process this script starts in the background is the head of a session and process group
# of its own (a background child of a script without job control is no group leader, so setsid
# makes it one without starting a new process): its id names the whole group, which is ended as
# one. `phase` is the running benchmark, `load` the busy processes.
phase=""
load=""
endGroup() {
    [[ -n "$1" ]] || return 0
    # The process itself too, in case it has not yet become the head of its group.
    kill -TERM -- "-$1" "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}
endAll() {
    if [[ -n "$phase" ]]; then
        # The benchmark first, so that xvfb-run stops its X server and removes its files itself.
        pkill -TERM -g "$phase" -x talvor3d_bench 2>/dev/null || true
        for _ in {1..50}; do
            kill -0 "$phase" 2>/dev/null || break
            sleep 0.1
        done
    fi
    endGroup "$phase"
    phase=""
    endGroup "$load"
    load=""
}
trap endAll EXIT
trap 'endAll; trap - INT; kill -INT $$' INT
trap 'endAll; trap - TERM; kill -TERM $$' TERM

loadAverage() {
    echo "# load average $1: $(cut -d' ' -f1-3 /proc/loadavg)"
}

# Runs the cases matching $1 in a session of its own and waits for them; the script's traps run
# while it waits. Further arguments are environment settings of the benchmark.
run() {
    local filter="$1"
    shift
    env "$@" setsid bash -c 'xvfb-run -a -s "-screen 0 1280x1024x24" "$0" \
        --benchmark_filter="$1" --benchmark_repetitions="$2" 2>&1 | grep -E "^window|^OpenMP"' \
        "$bench" "$filter" "$repetitions" &
    phase=$!
    local status=0
    wait "$phase" || status=$?
    phase=""
    return "$status"
}

loadAverage "before the quiet phase"
run 'BM_Window/[0-3]/0'
loadAverage "before the phase with busy threads inside the benchmark"
run 'BM_Window/[0-3]/1'

echo "# $busy busy processes in a session of their own"
loadAverage "before the busy processes start"
setsid bash -c 'for ((i = 0; i < $0; ++i)); do
        (end=$((SECONDS + 600)); while ((SECONDS < end)); do :; done) &
    done
    wait' "$busy" &
load=$!
sleep 1
loadAverage "before the phase beside busy processes"
run 'BM_Window/[0-3]/0' \
    TALVOR_BENCH_LOAD="beside $busy busy processes of another session" || true
endGroup "$load"
load=""
loadAverage "after the busy processes ended"
