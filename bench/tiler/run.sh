#!/usr/bin/env bash
# The tiler's paint benchmark in one command: builds tiler_bench (Release, in
# build-bench/ or BENCH_BUILD_DIR) and prints the gallery paint and the Play
# paint next to their memory floors. BENCH_RUNS sets the runs (default 7).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BENCH_BUILD_DIR:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target tiler_bench >/dev/null
exec "$build/bench/tiler/tiler_bench" "${BENCH_RUNS:-7}"
