#!/bin/bash
# The peak memory of a portfolio run at 100,000, 1,000,000 and 10,000,000
# loans, each with an id of its own (what the repeated-id check keeps), as
# CSV by loan to /dev/null; with BEFORE_BIN_DIR, the same of that build
# beside it. The inputs are made here and removed at the end. The runs of
# one size go at once, each on a core of its own (the largest takes a
# minute or two). Only the after build runs without BEFORE_BIN_DIR.
#
#   bench/portfolio-memory.sh [BIN_DIR] [BEFORE_BIN_DIR]
set -euo pipefail

AFTER=$(realpath "${1:-build-bench/bin}")
BEFORE=${2:+$(realpath "$2")}
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is missing (apt-get install time)" >&2; exit 2; }
WORK=$(mktemp -d /tmp/qx-memory-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
export QUORVALEX_STATE_DIR=$WORK TMPDIR=$WORK

# The peak resident set in KiB of one run of build "$1" ("before" or
# "after") over file "$2", left in $WORK/peak-BUILD.
peak_kib() {
  local bin=$AFTER
  [[ $1 == before ]] && bin=$BEFORE
  /usr/bin/time -f %M -o "$WORK/peak-$1" "$bin/quorvalex" schedule --loans "$2" --format csv --by-loan >/dev/null
}
mib() { awk -v k="$1" 'BEGIN { printf "%.1f MiB", k / 1024 }'; }
# What a loan adds: the peak above that of 1,000 loans, over the loans added.
per_loan() { awk -v k="$1" -v base="$2" -v n="$3" 'BEGIN { printf "%.1f", (k - base) * 1024 / (n - 1000) }'; }

# The loans, each with an id of its own (15 bytes).
make_loans() {
  awk -v n="$1" 'BEGIN {
    print "id,amount,rate,years,first-month,first-year"
    for (i = 1; i <= n; i++) printf "LOAN-%010d,%d,%d.%d%%,30,%d,%d\n", i, 50000 + i % 900000, 3 + i % 5, i % 10, 1 + i % 12, 2000 + i % 26
  }' >"$2"
}
# Both builds over one file at once; their peaks in $WORK/peak-BUILD.
peaks() {
  peak_kib after "$1" &
  [[ -z $BEFORE ]] || peak_kib before "$1" &
  wait
}
make_loans 1000 "$WORK/loans-1000.csv"
peaks "$WORK/loans-1000.csv"
base_after=$(cat "$WORK/peak-after")
base_before=$([[ -z $BEFORE ]] || cat "$WORK/peak-before")

printf '%-40s %-36s %-36s %s\n' "peak memory, CSV by loan (bytes a loan)" before after target
for loans in 100000 1000000 10000000; do
  file=$WORK/loans-$loans.csv
  make_loans "$loans" "$file"
  peaks "$file"
  after=$(cat "$WORK/peak-after")
  before=-
  if [[ -n $BEFORE ]]; then
    before=$(cat "$WORK/peak-before")
    before="$(mib "$before"), $(per_loan "$before" "$base_before" "$loans") a loan"
  fi
  printf '%-40s %-36s %-36s %s\n' "$loans loans" "$before" \
    "$(mib "$after"), $(per_loan "$after" "$base_after" "$loans") a loan" "16 bytes a loan"
  rm "$file"
done
echo "(1,000 loans: $(mib "$base_after") after$([[ -z $BEFORE ]] || echo ", $(mib "$base_before") before"); a loan's bytes are the peak above that)"
