#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time each.
#   fuzz/run.sh BUILD_DIR SECONDS
# Each target starts from its seed corpus in fuzz/corpus/<target>/ and what
# earlier runs found (BUILD_DIR/fuzz-corpus/<target>/); a failing input is
# kept in BUILD_DIR/fuzz-artifacts/<target>/. Fails when any target fails.
set -uo pipefail
build=$1
seconds=$2
source_dir=$(cd "$(dirname "$0")" && pwd)
export LSAN_OPTIONS="suppressions=$source_dir/../testing/leak-suppressions.txt"

failed=()
for seeds in "$source_dir"/corpus/*/; do
  target=$(basename "$seeds")
  found="$build/fuzz-corpus/$target"
  artifacts="$build/fuzz-artifacts/$target"
  mkdir -p "$found" "$artifacts"
  log="$artifacts/last-run.log"
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$artifacts/" "$found" "$seeds" >"$log" 2>&1
  status=$?
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1)
  echo "fuzz_$target: ${runs:-?} inputs in ${seconds}s, ${cov:-cov: ?}$([ $status -ne 0 ] && echo ", FAILED (see $log)")"
  [ $status -ne 0 ] && failed+=("$target")
done
[ ${#failed[@]} -eq 0 ] || { echo "failing fuzz targets: ${failed[*]}" >&2; exit 1; }
