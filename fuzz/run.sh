#!/usr/bin/env bash
# Builds every libFuzzer target with clang (build-fuzz/, or FUZZ_BUILD_DIR)
# and runs each for FUZZ_SECONDS (default 60), several at a time: the readers' targets from the
# seeds that make_seeds.py writes, every target from the corpus it grew in
# earlier runs, with the dictionary fuzz/<folder>/<kind>.dict where there is
# one. Fails when any target finds a crash, a leak or a timeout; the inputs
# that did are kept in <build>/fuzz-findings/<target>/ (once mended, make
# each a test case beside the tests of the code it broke).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
build=${FUZZ_BUILD_DIR:-build-fuzz}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DPM_FUZZ=ON -DPM_SANITIZE=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_targets >/dev/null

seeds="$build/fuzz-seeds"
rm -rf "$seeds"
/usr/bin/python3 fuzz/make_seeds.py "$seeds"

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export PM_DISPLAY=null
# Runs one target; its result (ok / failed) goes to <build>/<target>.result.
# A program run once per picture kind gets the kind in PM_FUZZ_KIND.
run_target() {
  local folder=$1 target=$2 program=$3 kind=$4
  local corpus="$build/fuzz-corpus/$target"
  local findings="$build/fuzz-findings/$target"
  mkdir -p "$corpus" "$findings"
  local inputs=("$corpus")
  if [ -d "$seeds/$kind" ]; then inputs+=("$seeds/$kind"); fi
  local options=()
  if [ -f "fuzz/$folder/$kind.dict" ]; then options+=(-dict="fuzz/$folder/$kind.dict"); fi
  if PM_FUZZ_KIND=$kind "$program" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
      -artifact_prefix="$findings/" -print_final_stats=1 "${options[@]}" "${inputs[@]}" \
      >"$build/$target.log" 2>&1; then
    echo ok >"$build/$target.result"
  else
    echo failed >"$build/$target.result"
  fi
}

# The targets run side by side, as many at a time as there are processors.
jobs=$(nproc)
targets=()
runs=()
while read -r folder target program kinds; do
  if [ -n "$kinds" ]; then
    while read -r kind; do runs+=("$folder fuzz_$kind $program $kind"); done <"$kinds"
  else
    runs+=("$folder $target $program ${target#fuzz_}")
  fi
done <"$build/fuzz-targets.txt"
for run in "${runs[@]}"; do
  read -r folder target program kind <<<"$run"
  targets+=("$target")
  rm -f "$build/$target.result"
  echo "== $target for ${seconds}s"
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_target "$folder" "$target" "$program" "$kind" &
done
wait

failed=()
for target in "${targets[@]}"; do
  if [ "$(cat "$build/$target.result" 2>/dev/null)" = ok ]; then
    echo "$target:"
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$build/$target.log" || true
  else
    failed+=("$target")
    tail -n 60 "$build/$target.log"
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzzing found problems in: ${failed[*]} (inputs in $build/fuzz-findings/)" >&2
  exit 1
fi
echo "fuzzing found nothing"
