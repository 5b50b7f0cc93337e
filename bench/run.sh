#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them: bench/run.sh [ROWS] [COLUMNS]
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
rowmend_install_deps
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j2 --target bench_open bench_commands
QT_QPA_PLATFORM=offscreen build-bench/bench/bench_open "$@"
# The widest log there may be: every step under a second.
if [ $# -eq 0 ]; then
    QT_QPA_PLATFORM=offscreen build-bench/bench/bench_open 20 16384
fi
build-bench/bench/bench_commands "$@"
