#!/usr/bin/env bash
# The big-folder benchmark in one command: builds folder_bench and prints the
# viewer's picture list of a folder of 32767 files, made at run time in a
# temporary directory, next to `ls -f` of the same folder. BENCH_RUNS sets
# the runs (default 9).
set -euo pipefail
source "$(dirname "$0")/../support/build.sh" folder_bench
exec "$build/bench/folder/folder_bench" "${BENCH_RUNS:-9}"
