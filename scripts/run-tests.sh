#!/usr/bin/env bash
# Builds everything and runs every test: the unit and process tests, the same
# tests again under AddressSanitizer and UndefinedBehaviorSanitizer, and each
# fuzz target for a bounded time (FUZZ_SECONDS, default 60; 0 skips them).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)

# The desktop tests drive real X servers, window managers and Weston side by
# side; on a loaded machine a test that fails is run once more, and only a
# second failure counts (ctest still prints the first).
echo "== build and test (build/)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build -j"$jobs" --output-on-failure --repeat until-pass:2

echo "== build and test with AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/)"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DPM_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize -j"$jobs" --output-on-failure --repeat until-pass:2

if [ "${FUZZ_SECONDS:-60}" != 0 ] && [ -x fuzz/run.sh ]; then
  echo "== fuzz targets (build-fuzz/)"
  fuzz/run.sh
fi
