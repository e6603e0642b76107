#!/usr/bin/env bash
# The window cases of talvor3d_bench (registration of a 6k and a 1M pair, distances and
# smoothing on 1M points, through the real drivers in a shown main window) on the quiet machine
# and beside background loads of twice as many busy threads as processors:
#   1. quiet (no load of the benchmark's own),
#   2. busy threads inside the benchmark process (they share its scheduling group),
#   3. busy processes in a session of their own, as other programs on a busy machine are (with
#      the kernel's autogroups, each session gets its share of the processors).
# Every load stops by itself (after at most 10 minutes). Lines "window <case>, <load>: <ms> ms".
# Usage: bench/windowLoad.sh [build directory, default ./build] [repetitions, default 1]
# The build needs -DTALVOR_BUILD_BENCHMARKS=ON.
set -euo pipefail
build="${1:-build}"
repetitions="${2:-1}"
bench="$build/bin/talvor3d_bench"
busy=$((2 * $(nproc)))
run() {
    xvfb-run -a -s "-screen 0 1280x1024x24" "$bench" --benchmark_filter="$1" \
        --benchmark_repetitions="$repetitions" 2>&1 | grep -E "^window|^OpenMP"
}
echo "# load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
run 'BM_Window/[0-3]/[01]'
echo "# $busy busy processes in a session of their own"
setsid sh -c "for i in \$(seq $busy); do timeout 600 sh -c 'while :; do :; done' & done; wait" &
load=$!
sleep 1
TALVOR_BENCH_LOAD="beside $busy busy processes of another session" run 'BM_Window/[0-3]/0' || true
kill -- -"$(ps -o pgid= -p "$load" | tr -d ' ')" 2>/dev/null || true
wait "$load" 2>/dev/null || true
echo "# load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
