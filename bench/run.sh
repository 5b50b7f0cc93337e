#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them: bench/run.sh [ROWS] [COLUMNS]
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
source tools/stages.sh
rowmend_install_for run
jobs=$(rowmend_jobs)
build=${ROWMEND_BENCH_BUILD_DIR:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target bench_open bench_commands
QT_QPA_PLATFORM=offscreen "$build/bench/bench_open" "$@"
# The widest log there may be: every step under a second.
if [ $# -eq 0 ]; then
    QT_QPA_PLATFORM=offscreen "$build/bench/bench_open" 20 16384
fi
"$build/bench/bench_commands" "$@"
