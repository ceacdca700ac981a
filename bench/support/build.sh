# Sourced by a benchmark's run.sh with the target to build: goes to the top
# of the tree, builds the target (Release, in build-bench/ or
# BENCH_BUILD_DIR) and leaves that folder in $build.
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
build=${BENCH_BUILD_DIR:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target "$1" >/dev/null
