#!/bin/bash
# A portfolio split in shards that stay on their hosts, timed against one
# process: LOANS loans (default 1,000,000) by loan and by month, on 1, 2 and
# 4 hosts made on this machine (tests/ssh_hosts.sh: network namespaces, an
# sshd each). Each host takes SLOTS shards at once (a quarter of this
# machine's cores, at least one), so 4 hosts use 4 x SLOTS of the cores the
# hosts share; each shard reads the whole file (by row number, with no word
# between the hosts) and sends back only its by-loan rows or its months.
# Builds nothing; needs root and the tools of the multi-host tests, else it
# says so and ends.
#
#   bench/portfolio-hosts.sh [BIN_DIR] [LOANS]
set -euo pipefail

BIN=$(realpath "${1:-build-bench/bin}")
LOANS=${2:-1000000}
source "$(dirname "$0")/../tests/ssh_hosts.sh"
if ! require_ssh_hosts; then
  echo "== shards over hosts: skipped, $ssh_hosts_missing"
  exit 0
fi
WORK=$(mktemp -d /tmp/qx-shards-XXXXXX)
make_ssh_hosts 4 "$WORK"
export PARALLEL_HOME=$WORK/parallel TMPDIR=$WORK QUORVALEX_STATE_DIR=$WORK
CORES=$(nproc)
SLOTS=$((CORES / 4 > 0 ? CORES / 4 : 1))

# Thirty-year loans and some shorter ones, a third of them prepaid.
awk -v n="$LOANS" 'BEGIN {
  print "id,amount,rate,years,first-month,first-year,psa"
  for (i = 1; i <= n; i++)
    printf "L%d,%d,%d.%d%%,%d,%d,%d,%s\n", i, 50000 + i % 900000, 3 + i % 5, i % 10, i % 4 == 0 ? 15 : 30,
      1 + i % 12, 2000 + i % 26, i % 3 == 0 ? "150%" : ""
}' >"$WORK/loans.csv"

now() { echo "${EPOCHREALTIME/./}"; }
seconds() { awk -v us="$1" 'BEGIN { printf "%.2f s", us / 1e6 }'; }

# One process: the time of "$@" writing to FILE.
single() {
  local out=$1 start
  shift
  start=$(now)
  "$BIN/quorvalex" schedule --loans "$WORK/loans.csv" "$@" >"$out"
  echo $(($(now) - start))
}
by_loan=(--format csv --by-loan --no-header)
by_month=(--format csv --by-month)
single_loans=$(single "$WORK/single-loans.csv" "${by_loan[@]}")
LC_ALL=C sort -o "$WORK/single-loans.sorted" "$WORK/single-loans.csv"
single_months=$(single "$WORK/single-months.csv" "${by_month[@]}")

# On the first HOSTS hosts, SLOTS shards each at once: "$@" for every shard,
# its output collected on the head node. Prints microseconds and bytes.
on_hosts() {
  local hosts=$1 logins="" index start received
  shift
  for ((index = 0; index < hosts; ++index)); do logins+="$SLOTS/${host_addresses[$index]},"; done
  local shards=$((hosts * SLOTS))
  received=$(client_received_bytes)
  start=$(now)
  in_client parallel --will-cite --ssh "$ssh_command" --env QUORVALEX_STATE_DIR --sshlogin "${logins%,}" \
    "$BIN/quorvalex" schedule --loans "$WORK/loans.csv" --shard "{}/$shards" "$@" ::: $(seq "$shards")
  echo "$(($(now) - start)) $(($(client_received_bytes) - received))" >"$WORK/measure"
}

printf '%-58s %-10s %-9s %s\n' "$LOANS loans over namespace hosts ($CORES cores shared, $SLOTS shards a host)" \
  time speed-up "bytes back to the head"
printf '%-58s %-10s %-9s %s\n' "one process, by loan" "$(seconds "$single_loans")" 1.0x -
printf '%-58s %-10s %-9s %s\n' "one process, by month" "$(seconds "$single_months")" 1.0x -
for hosts in 1 2 4; do
  on_hosts "$hosts" "${by_loan[@]}" >"$WORK/hosts-loans.csv"
  read -r time bytes <"$WORK/measure"
  LC_ALL=C sort "$WORK/hosts-loans.csv" | cmp -s - "$WORK/single-loans.sorted" \
    || { echo "by loan over $hosts hosts: the rows differ from one process's" >&2; exit 1; }
  printf '%-58s %-10s %-9s %s\n' "$hosts host(s), by loan ($((hosts * SLOTS)) shards)" "$(seconds "$time")" \
    "$(awk -v a="$single_loans" -v b="$time" 'BEGIN { printf "%.1fx", a / b }')" \
    "$bytes ($(wc -c <"$WORK/hosts-loans.csv") of rows)"
  # The months of every shard, one after another, merged on the head node.
  start=$(now)
  on_hosts "$hosts" "${by_month[@]}" | "$BIN/quorvalex" merge - >"$WORK/hosts-months.csv"
  time=$(($(now) - start))
  read -r _ bytes <"$WORK/measure"
  cmp -s "$WORK/hosts-months.csv" "$WORK/single-months.csv" \
    || { echo "by month over $hosts hosts: the merged months differ from one process's" >&2; exit 1; }
  printf '%-58s %-10s %-9s %s\n' "$hosts host(s), by month, merged ($((hosts * SLOTS)) shards)" "$(seconds "$time")" \
    "$(awk -v a="$single_months" -v b="$time" 'BEGIN { printf "%.1fx", a / b }')" "$bytes"
done
