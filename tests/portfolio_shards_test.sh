#!/usr/bin/env bash
# README's recipe of shards that stay on their hosts, for real: four hosts
# in network namespaces of this machine (tests/ssh_hosts.sh) share one file
# of 200,000 loans; host K runs `quorvalex schedule --shard K/4` on it and
# writes its own output. Only the cash flows by month come back (parallel
# --return), merged by `quorvalex merge`: byte for byte the single
# process's. Then the by-loan rows come back through ssh: sorted, the single
# run's rows. The bytes that reached the head node are told.
#
# Needs root, ip, sshd, ssh, rsync and parallel (tools/install-deps.sh);
# without them it says why and exits 77, which ctest counts as skipped.
# usage: tests/portfolio_shards_test.sh BIN_FOLDER
set -euo pipefail
bin=$(realpath "$1")
source "$(dirname "$0")/ssh_hosts.sh"
require_ssh_hosts || skip "$ssh_hosts_missing"
scratch=$(mktemp -d)
make_ssh_hosts 4 "$scratch" || fail "the hosts did not start"

# 200,000 loans of both kinds and four prepayment speeds, no id column (the
# row number is the id, in each shard as in the whole file).
awk 'BEGIN {
  print "kind,amount,rate,years,first-month,first-year,payment-rate,amortized-years,cpr,psa"
  for (i = 0; i < 200000; ++i) {
    rate = (3 + i % 9) "." (i % 10) "%"; month = 1 + i % 12; year = 2000 + i % 26
    speed = i % 4 == 0 ? ",," : i % 4 == 1 ? ",6%," : i % 4 == 2 ? ",,150%" : ",,300"
    if (i % 7 == 0) printf "balloon,%d,%s,%d,%d,%d,%s,30%s\n", 20000 + 37 * i, rate, 5 + i % 6, month, year, rate, speed
    else printf ",%d,%s,%d,%d,%d,,%s\n", 20000 + 37 * i, rate, 10 + i % 31, month, year, speed
  }
}' >"$scratch/loans.csv"

export PARALLEL_HOME=$scratch/parallel TMPDIR=$scratch QUORVALEX_STATE_DIR=$scratch
# A sanitizer build's leak checker on the hosts reads the same settings.
export LSAN_OPTIONS="${LSAN_OPTIONS:-}:print_suppressions=0"
logins=$(printf '1/%s,' "${host_addresses[@]}")
logins=${logins%,}
on_hosts() {
  in_client timeout 240 parallel --will-cite --ssh "$ssh_command" --env LSAN_OPTIONS --env QUORVALEX_STATE_DIR \
    --sshlogin "$logins" "$@"
}
# Each of the four hosts ran one shard, by parallel's own log of the jobs.
expect_every_host() {
  local address
  for address in "${host_addresses[@]}"; do
    [ "$(awk -F'\t' -v host="$address" 'NR > 1 && $2 ~ host' "$1" | wc -l)" -eq 1 ] \
      || fail "$2: host $address did not run one shard"
  done
}

"$bin/quorvalex" schedule --loans "$scratch/loans.csv" --format csv --by-month >"$scratch/single-months.csv"
"$bin/quorvalex" schedule --loans "$scratch/loans.csv" --format csv --by-loan --no-header \
  | LC_ALL=C sort >"$scratch/single-loans.csv"
[ "$(wc -l <"$scratch/single-loans.csv")" -eq 200000 ] || fail "the single run wrote $(wc -l <"$scratch/single-loans.csv") loans"

# Each host writes its months to a file in its own home; --return brings the
# file to the head node's folder, --cleanup removes it from the host.
mkdir "$scratch/head"
cd "$scratch/head"
received=$(client_received_bytes)
on_hosts --joblog "$scratch/months.log" --return 'months-{}.csv' --cleanup \
  "$bin/quorvalex" schedule --loans "$scratch/loans.csv" --shard '{}/4' --format csv --by-month -o 'months-{}.csv' \
  ::: 1 2 3 4 || fail "the shards by month exited with $?"
month_bytes=$(($(client_received_bytes) - received))
expect_every_host "$scratch/months.log" "by month"
for index in 1 2 3 4; do
  [ -z "$(ls -A "$scratch/host$index-home")" ] || fail "left on host $index: $(ls -A "$scratch/host$index-home")"
done
"$bin/quorvalex" merge months-1.csv months-2.csv months-3.csv months-4.csv -o merged.csv
cmp -s "$scratch/single-months.csv" merged.csv || fail "the merged months differ from the single run's"

# The by-loan rows through ssh, as parallel collects the shards' output.
received=$(client_received_bytes)
on_hosts --joblog "$scratch/loans.log" \
  "$bin/quorvalex" schedule --loans "$scratch/loans.csv" --shard '{}/4' --format csv --by-loan --no-header \
  ::: 1 2 3 4 >shard-loans.csv || fail "the shards by loan exited with $?"
loan_bytes=$(($(client_received_bytes) - received))
expect_every_host "$scratch/loans.log" "by loan"
LC_ALL=C sort shard-loans.csv | cmp -s "$scratch/single-loans.csv" - || fail "the shards' loans differ from the single run's"

echo "200000 loans in 4 shards over ${host_addresses[*]}: merged months and sorted loans equal to the single run"
echo "bytes that reached the head node: $month_bytes for the months ($(cat months-?.csv | wc -c) of them files)," \
  "$loan_bytes for the loans ($(wc -c <shard-loans.csv) of them rows)"
