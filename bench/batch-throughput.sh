#!/usr/bin/env bash
# Portfolio throughput of `quorvalex schedule --loans - --format csv`: 10,000
# thirty-year loans, timed against `cat` of the very bytes the command writes
# (the cost of just moving the output). Runs alternate so that both see the
# same machine; the medians are compared.
#
#   bench/batch-throughput.sh [path/to/quorvalex] [runs]
set -euo pipefail

command=${1:-build/bin/quorvalex}
runs=${2:-7}
loans=10000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk -v n="$loans" 'BEGIN {
  print "id,amount,rate,years,first-month,first-year,tax"
  for (i = 1; i <= n; i++)
    printf "L%d,%d,.%02d,30,%d,%d,.22\n", i, 50000 + i * 37, 4 + i % 12, 1 + i % 12, 1990 + i % 30
}' >"$work/loans.csv"

run_command() { "$command" schedule --loans - --format csv --date 01-01-2026 <"$work/loans.csv"; }
run_command >"$work/schedules.csv"
echo "$loans loans in, $(($(wc -l <"$work/schedules.csv") - 1)) payment rows and $(wc -c <"$work/schedules.csv") bytes out"

nanoseconds() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: >"$work/command.times"
: >"$work/cat.times"
for ((i = 0; i < runs; i++)); do
  start=$(nanoseconds); run_command >/dev/null; end=$(nanoseconds)
  echo $((end - start)) >>"$work/command.times"
  start=$(nanoseconds); cat "$work/schedules.csv" >/dev/null; end=$(nanoseconds)
  echo $((end - start)) >>"$work/cat.times"
done

command_ns=$(median <"$work/command.times")
cat_ns=$(median <"$work/cat.times")
awk -v c="$command_ns" -v k="$cat_ns" -v n="$loans" 'BEGIN {
  printf "quorvalex: %.3f s median, %.0f schedules/s\n", c / 1e9, n / (c / 1e9)
  printf "cat:       %.3f s median\n", k / 1e9
  printf "ratio:     %.1fx cat\n", c / k
}'
