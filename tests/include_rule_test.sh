#!/usr/bin/env bash
# The include rule holds at every build, not only at the configure: in a
# configured scratch copy of the sources, an include of cli/ added to
# schedule/ stops `cmake --build` of the schedule library, and taking it out
# again lets the build go on. Only that library is built.
# usage: tests/include_rule_test.sh SOURCE_FOLDER
set -euo pipefail
source=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

mkdir "$scratch/src"
tar -C "$source" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$scratch/src" -xf -
cmake -S "$scratch/src" -B "$scratch/build" -DBUILD_TESTING=OFF >"$scratch/configure.log" 2>&1 \
  || fail "the copy does not configure: $(cat "$scratch/configure.log")"
cmake --build "$scratch/build" --target quorvalex_schedule_includes >"$scratch/clean.log" 2>&1 \
  || fail "the check refuses the tree as it is: $(cat "$scratch/clean.log")"

file=$scratch/src/schedule/amortization.cpp
cp "$file" "$scratch/amortization.cpp"
printf '#include "cli/loan_fields.h"\n' >>"$file"
if cmake --build "$scratch/build" --target quorvalex_schedule >"$scratch/refused.log" 2>&1; then
  fail "the build went through with schedule/ including a header of cli/"
fi
grep -q "schedule/amortization.cpp includes a header of cli/, which schedule/ does not depend on" \
  "$scratch/refused.log" || fail "the build failed without naming the include: $(cat "$scratch/refused.log")"

cp "$scratch/amortization.cpp" "$file"
cmake --build "$scratch/build" --target quorvalex_schedule_includes >"$scratch/again.log" 2>&1 \
  || fail "the check still refuses once the include is gone: $(cat "$scratch/again.log")"
echo "a forbidden include stops the build"
