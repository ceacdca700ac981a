#!/usr/bin/env bash
# The load benchmark in one command: builds load_bench (Release, in
# build-bench/ or BENCH_BUILD_DIR) and runs run.py, which fetches the
# photographs, converts them and prints the figures against the goals.
# BENCH_RUNS sets the loads per file (default 7); --work DIR keeps the pictures.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BENCH_BUILD_DIR:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target load_bench >/dev/null
exec /usr/bin/python3 bench/load/run.py --program "$build/bench/load/load_bench" "$@"
