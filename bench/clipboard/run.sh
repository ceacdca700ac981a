#!/usr/bin/env bash
# The clipboard benchmark in one command: builds clipboard_bench and the
# viewer (Release, in build-bench/ or BENCH_BUILD_DIR) and runs run.py, which
# makes a 12-megapixel colour picture and prints the figures against the
# goals. BENCH_RUNS sets the runs per figure (default 5).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BENCH_BUILD_DIR:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target clipboard_bench quilvo >/dev/null
exec /usr/bin/python3 bench/clipboard/run.py --build "$build" "$@"
