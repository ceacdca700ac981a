#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/, or FUZZ_BUILD_DIR) and
# runs each for FUZZ_SECONDS (default 60) from the seeds that make_seeds.py
# writes. Fails when any target finds a crash, a leak or a timeout; the inputs
# that did are kept in <build>/fuzz-findings/<kind>/ (add them to
# tests/data/fuzz-regressions/ once mended).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
build=${FUZZ_BUILD_DIR:-build-fuzz}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DPM_FUZZ=ON -DPM_SANITIZE=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_bmp fuzz_tif fuzz_jpg

seeds="$build/fuzz-seeds"
rm -rf "$seeds"
/usr/bin/python3 fuzz/make_seeds.py "$seeds"

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
for kind in bmp tif jpg; do
  corpus="$build/fuzz-corpus/$kind"
  findings="$build/fuzz-findings/$kind"
  mkdir -p "$corpus" "$findings"
  echo "== fuzz_$kind for ${seconds}s"
  if ! "$build/fuzz/readers/fuzz_$kind" -max_total_time="$seconds" -timeout=20 \
      -rss_limit_mb=4096 -dict="fuzz/readers/$kind.dict" -artifact_prefix="$findings/" \
      -print_final_stats=1 \
      "$corpus" "$seeds/$kind" >"$build/fuzz-$kind.log" 2>&1; then
    failed+=("$kind")
    tail -n 60 "$build/fuzz-$kind.log"
  else
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ +DONE)' \
      "$build/fuzz-$kind.log" || true
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzzing found problems in: ${failed[*]} (inputs in $build/fuzz-findings/)" >&2
  exit 1
fi
echo "fuzzing found nothing"
