#!/usr/bin/env bash
# The viewer's first-paint benchmark in one command: builds viewer_paint_bench
# (Release, in build-bench/ or BENCH_BUILD_DIR), makes 12-megapixel pictures
# (colour JPEG and 24-bit BMP) unless --pictures DIR names a folder that holds
# colour.jpg and rgb24.bmp (the load benchmark's --work folder does), and
# prints, per file, the start of the viewer to its first finished paint next
# to the load alone, against the goal of at most 20 % more.
# BENCH_RUNS sets the runs per file (default 5).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BENCH_BUILD_DIR:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target viewer_paint_bench >/dev/null
exec /usr/bin/python3 bench/viewer/run.py --program "$build/bench/viewer/viewer_paint_bench" "$@"
