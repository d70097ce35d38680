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

# A sanitizer build's leak checker stops every thread of a process at its
# exit to scan memory; on a loaded machine its tracer itself sometimes
# crashes ("LeakSanitizer has encountered a fatal error"), which fails the
# test whatever the suite did. Such a test is run once more.
checker_crashed() {
  awk -v name="$1" '
    $0 ~ /^[0-9]+\/[0-9]+ Testing: / { within = (substr($0, index($0, ": ") + 2) == name) }
    within && /LeakSanitizer has encountered a fatal error/ { found = 1; exit }
    END { exit !found }
  ' "$build/Testing/Temporary/LastTest.log"
}

summary() {
  grep -E '^[0-9]+% tests passed|^Total Test time' "$log"
  # ctest counts a skipped test among those passed: each is named, and why.
  skipped=$(sed -n 's/^\t *[0-9]* - \(.*\) (Skipped)$/\1/p' "$log")
  if [ -n "$skipped" ]; then
    echo "$(grep -c . <<<"$skipped") skipped (README, \"Tests skipped\", tells how to run each):"
    while read -r name; do
      echo "  $name: $(skip_reason "$name")"
    done <<<"$skipped"
  fi
}

failed_whole_run() {
  grep -v -E '^Internal ctest changing|^Test project |^ +Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed ' "$1"
  echo "(the whole run: $1)"
  exit 1
}

if ctest --test-dir "$build" --output-on-failure -j "$jobs" >"$log" 2>&1; then
  summary
  exit 0
fi
failed=$(sed -n '/^The following tests FAILED:/,$s/^\t *[0-9]* - \(.*\) ([A-Za-z ]*)$/\1/p' "$log")
[ -n "$failed" ] || failed_whole_run "$log"
while read -r name; do
  checker_crashed "$name" || failed_whole_run "$log"
done <<<"$failed"
summary
echo "$(grep -c . <<<"$failed") failed by the leak checker's own crash alone (its output: $log); run once more:"
sed 's/^/  /' <<<"$failed"
rerun=$build/Testing/rerun-tests.log
ctest --test-dir "$build" --rerun-failed --output-on-failure -j "$jobs" >"$rerun" 2>&1 || failed_whole_run "$rerun"
grep -E '^[0-9]+% tests passed' "$rerun" | sed 's/^/  /'
exit 0
