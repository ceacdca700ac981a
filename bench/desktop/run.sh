#!/usr/bin/env bash
# The desktop benchmarks in one command: builds the viewer, its first-paint
# benchmark, the X pixel poller and the present benchmark (Release, in
# build-bench/ or BENCH_BUILD_DIR) and runs run.py, which makes the
# pictures, starts private Xvfb servers, runs feh and nsxiv beside the
# viewer and prints each ratio next to its goal.
# BENCH_RUNS sets the rounds (default 5); --only peers|formats|present one part.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BENCH_BUILD_DIR:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j4 --target quilvo viewer_paint_bench desk_screen_poll desk_present_bench >/dev/null
exec /usr/bin/python3 bench/desktop/run.py --build "$build" "$@"
