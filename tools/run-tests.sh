#!/usr/bin/env bash
# Runs the tests of one build folder. All passing: ctest's summary alone.
# Any failing: the whole output of each failing test and the list of them.
# usage: tools/run-tests.sh BUILD_FOLDER [JOBS]
set -uo pipefail
build=$1
jobs=${2:-2}
mkdir -p "$build/Testing"
log=$build/Testing/run-tests.log

if ctest --test-dir "$build" --output-on-failure -j "$jobs" >"$log" 2>&1; then
  grep -E '^[0-9]+% tests passed|^Total Test time' "$log"
  exit 0
fi
grep -v -E '^Internal ctest changing|^Test project |^ +Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed ' "$log"
echo "(the whole run: $log)"
exit 1
