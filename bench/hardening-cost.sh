#!/bin/bash
# Whether Debian's hardening flags cost speed: the same whole-program runs
# in a hardened and an unhardened Release build. Builds nothing:
#
#   bench/hardening-cost.sh HARDENED_BIN PLAIN_BIN [ROUNDS]   (default 9)
#
# Two figures per run. The processor time (user and system, the least of
# ROUNDS runs taken in turns) is what a user feels, but other work on the
# machine moves it by more than the flags do. The instructions the program
# carries out (valgrind's callgrind, every program of the run) do not move
# with the load; a run fails when a hardened build needs more than 5% more
# and more than a millisecond's worth (ten million): binding every symbol
# at start costs a program start some tens of microseconds, which no one
# waits for.
set -euo pipefail

HARDENED=$(realpath "$1")
PLAIN=$(realpath "$2")
ROUNDS=${3:-9}
for bin in "$HARDENED" "$PLAIN"; do
  for program in QX000 QX005 quorvalex; do
    [[ -x $bin/$program ]] || { echo "no $bin/$program: build it first" >&2; exit 2; }
  done
done
for tool in /usr/bin/time valgrind; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (tools/install-deps.sh)" >&2; exit 2; }
done

WORK=$(mktemp -d /tmp/qx-hardening-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
export QUORVALEX_STATE_DIR=$WORK/state TZ=UTC
unset QUORVALEX_PRINTER

{
  echo "id,amount,rate,years,first-month,first-year,tax"
  for ((i = 0; i < 1000; i++)); do echo "L$i,$((50000 + i * 37)),.$((5 + i % 10)),30,$((1 + i % 12)),1990,.22"; done
} >"$WORK/loans.csv"
head -21 "$WORK/loans.csv" >"$WORK/loans-20.csv"

# name|command line, BIN standing for the build's folder
FIGURES=(
  "1,000 loans, csv|BIN/quorvalex schedule --loans $WORK/loans.csv --format csv >/dev/null"
  "1,000 loans, json|BIN/quorvalex schedule --loans $WORK/loans.csv --format json >/dev/null"
  "20 loans, pdf|BIN/quorvalex schedule --loans $WORK/loans-20.csv --format pdf >/dev/null"
  "menu, QX005, menu|printf 'E100000\\r.12\\r30\\r12\\rNX' | BIN/QX000 >/dev/null"
)

# Milliseconds of processor time of one run of the shell command "$1".
milliseconds() {
  /usr/bin/time -f '%U %S' -o "$WORK/time" bash -c "$1"
  awk '{ printf "%d\n", ($1 + $2) * 1000 }' "$WORK/time"
}
# Instructions of one run of the command line "$1" with its programs in
# the folder "$2": of each program it starts, not of the shell around them.
instructions() {
  local counted="valgrind --tool=callgrind --trace-children=yes --callgrind-out-file=/dev/null"
  counted+=" --log-file=$WORK/callgrind.%p $2"
  bash -c "${1//BIN/$counted}" >/dev/null 2>&1
  cat "$WORK"/callgrind.* | awk '/Collected :/ { sum += $NF } END { printf "%.0f\n", sum }'
  rm -f "$WORK"/callgrind.*
}
least() { sort -n | head -1; }
change() { awk -v h="$1" -v p="$2" 'BEGIN { printf "%+.1f%%", 100 * (h - p) / (p > 0 ? p : 1) }'; }

printf '%-20s %9s %9s %7s %14s %14s %7s\n' "figure" "hard ms" "plain ms" "change" \
  "hard instr" "plain instr" "change"
failed=0
for figure in "${FIGURES[@]}"; do
  name=${figure%%|*}
  line=${figure#*|}
  : >"$WORK/h"
  : >"$WORK/p"
  for ((round = 0; round < ROUNDS; round++)); do
    milliseconds "${line//BIN/$HARDENED}" >>"$WORK/h"
    milliseconds "${line//BIN/$PLAIN}" >>"$WORK/p"
  done
  h=$(least <"$WORK/h")
  p=$(least <"$WORK/p")
  hi=$(instructions "$line" "$HARDENED")
  pi=$(instructions "$line" "$PLAIN")
  printf '%-20s %9d %9d %7s %14s %14s %7s\n' "$name" "$h" "$p" "$(change "$h" "$p")" "$hi" "$pi" \
    "$(change "$hi" "$pi")"
  if awk -v h="$hi" -v p="$pi" 'BEGIN { exit !(h > 1.05 * p && h - p > 1e7) }'; then
    echo "  the hardened build carries out more than 5% more instructions here" >&2
    failed=1
  fi
done
exit $failed
