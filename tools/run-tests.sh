#!/usr/bin/env bash
# Runs the tests of one build folder. All passing: ctest's summary alone.
# Any failing: the whole output of each failing test and the list of them.
# usage: tools/run-tests.sh BUILD_FOLDER [JOBS]
set -uo pipefail
build=$1
jobs=${2:-2}
mkdir -p "$build/Testing"
log=$build/Testing/run-tests.log

# Why a test skipped, from its output in ctest's full log: the line after
# GoogleTest's "Skipped", or a script's "SKIPPED: why".
skip_reason() {
  awk -v name="$1" '
    $0 ~ /^[0-9]+\/[0-9]+ Testing: / { within = (substr($0, index($0, ": ") + 2) == name) }
    within && after { print; exit }
    within && /: Skipped$/ { after = 1 }
    within && /^SKIPPED: / { sub(/^SKIPPED: /, ""); print; exit }
  ' "$build/Testing/Temporary/LastTest.log"
}

if ctest --test-dir "$build" --output-on-failure -j "$jobs" >"$log" 2>&1; then
  grep -E '^[0-9]+% tests passed|^Total Test time' "$log"
  # ctest counts a skipped test among those passed: each is named, and why.
  skipped=$(sed -n 's/^\t *[0-9]* - \(.*\) (Skipped)$/\1/p' "$log")
  if [ -n "$skipped" ]; then
    echo "$(grep -c . <<<"$skipped") skipped (README, \"Tests skipped\", tells how to run each):"
    while read -r name; do
      echo "  $name: $(skip_reason "$name")"
    done <<<"$skipped"
  fi
  exit 0
fi
grep -v -E '^Internal ctest changing|^Test project |^ +Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed ' "$log"
echo "(the whole run: $log)"
exit 1
