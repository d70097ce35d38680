#!/bin/bash
# Whether Debian's hardening flags cost speed: the same whole-program runs
# timed in a hardened and an unhardened Release build, in turns, so both
# see the same machine. Builds nothing:
#
#   bench/hardening-cost.sh HARDENED_BIN PLAIN_BIN [ROUNDS]   (default 9)
#
# Each figure is the median of ROUNDS runs. A run fails when a hardened
# figure is more than 5% slower and the gap is wider than the spread of
# its own runs.
set -euo pipefail

HARDENED=$(realpath "$1")
PLAIN=$(realpath "$2")
ROUNDS=${3:-9}
for bin in "$HARDENED" "$PLAIN"; do
  for program in QX000 QX005 quorvalex; do
    [[ -x $bin/$program ]] || { echo "no $bin/$program: build it first" >&2; exit 2; }
  done
done

WORK=$(mktemp -d /tmp/qx-hardening-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
export QUORVALEX_STATE_DIR=$WORK/state TZ=UTC
unset QUORVALEX_PRINTER

{
  echo "id,amount,rate,years,first-month,first-year,tax"
  for ((i = 0; i < 5000; i++)); do echo "L$i,$((50000 + i * 37)),.$((5 + i % 10)),30,$((1 + i % 12)),1990,.22"; done
} >"$WORK/loans.csv"
head -201 "$WORK/loans.csv" >"$WORK/loans-200.csv"

# name|command line, BIN standing for the build's folder
FIGURES=(
  "5,000 loans, csv|BIN/quorvalex schedule --loans $WORK/loans.csv --format csv >/dev/null"
  "5,000 loans, json|BIN/quorvalex schedule --loans $WORK/loans.csv --format json >/dev/null"
  "200 loans, pdf|BIN/quorvalex schedule --loans $WORK/loans-200.csv --format pdf >/dev/null"
  "menu, QX005, menu x50|for n in {1..50}; do printf 'E100000\\r.12\\r30\\r12\\rNX' | BIN/QX000 >/dev/null; done"
)

now() { echo "${EPOCHREALTIME/./}"; }
timed() {
  local start end
  start=$(now)
  eval "$1"
  end=$(now)
  echo $((end - start))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
spread() { sort -n | awk '{ v[NR] = $1 } END { print v[NR] - v[1] }'; }

printf '%-24s %12s %12s %8s\n' "figure" "hardened ms" "plain ms" "change"
failed=0
for figure in "${FIGURES[@]}"; do
  name=${figure%%|*}
  line=${figure#*|}
  : >"$WORK/h"
  : >"$WORK/p"
  for ((round = 0; round < ROUNDS; round++)); do
    timed "${line//BIN/$HARDENED}" >>"$WORK/h"
    timed "${line//BIN/$PLAIN}" >>"$WORK/p"
  done
  h=$(median <"$WORK/h")
  p=$(median <"$WORK/p")
  noise=$(spread <"$WORK/h")
  change=$(awk -v h="$h" -v p="$p" 'BEGIN { printf "%+.1f%%", 100 * (h - p) / p }')
  awk -v n="$name" -v h="$h" -v p="$p" -v c="$change" 'BEGIN { printf "%-24s %12.1f %12.1f %8s\n", n, h / 1000, p / 1000, c }'
  if awk -v h="$h" -v p="$p" -v n="$noise" 'BEGIN { exit !(h > 1.05 * p && h - p > n) }'; then
    echo "  the hardened build is measurably slower here" >&2
    failed=1
  fi
done
exit $failed
