#!/usr/bin/env bash
# The tiler's paint benchmark in one command: builds tiler_bench and prints
# the gallery paints and the Play paint next to their memory floors.
# BENCH_RUNS sets the runs (default 7).
set -euo pipefail
source "$(dirname "$0")/../support/build.sh" tiler_bench
exec "$build/bench/tiler/tiler_bench" "${BENCH_RUNS:-7}"
