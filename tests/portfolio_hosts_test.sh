#!/usr/bin/env bash
# README's multi-host recipe for real: two hosts in network namespaces of
# this machine (tests/ssh_hosts.sh), and GNU parallel sending blocks of a
# portfolio to both over ssh. The result must be the single-process run's,
# byte for byte: once with the built command's absolute path (the hosts
# share this machine's files) and once with the command sent along by
# --basefile into each host's own home folder and removed by --cleanup.
# The namespaces, keys and sshd processes are removed on every exit, a
# failed one too.
#
# Needs root, ip, sshd, ssh, rsync and parallel (tools/install-deps.sh);
# without them it says why and exits 77, which ctest counts as skipped.
# usage: tests/portfolio_hosts_test.sh BIN_FOLDER
set -euo pipefail
bin=$1
source "$(dirname "$0")/ssh_hosts.sh"
require_ssh_hosts || skip "$ssh_hosts_missing"
scratch=$(mktemp -d)
make_ssh_hosts 2 "$scratch" || fail "the hosts did not start"
addresses=("${host_addresses[@]}")

# 3,000 loans of both kinds, with ids (row numbers restart in each block).
awk 'BEGIN {
  print "id,kind,amount,rate,years,first-month,first-year,tax,payment,payment-rate,amortized-years"
  for (i = 0; i < 3000; ++i) {
    rate = "." (10 + i % 90); month = 1 + i % 12; tax = i % 3 == 0 ? "0" : ".22"
    if (i % 5 == 0) printf "L%d,balloon,%d,%s,%d,%d,1990,%s,,.09,30\n", i, 10000 + 997 * i, rate, 1 + i % 7, month, tax
    else printf "L%d,,%d,%s,%d,%d,1990,%s,,,\n", i, 10000 + 997 * i, rate, 1 + i % 10, month, tax
  }
}' >"$scratch/loans.csv"

export PARALLEL_HOME=$scratch/parallel TMPDIR=$scratch QUORVALEX_STATE_DIR=$scratch
# A sanitizer build's leak checker on the hosts reads the same settings.
export LSAN_OPTIONS="${LSAN_OPTIONS:-}:print_suppressions=0"
logins=4/${addresses[0]},4/${addresses[1]}

# Both hosts ran blocks, by parallel's own log of the jobs.
expect_both_hosts() {
  local address
  for address in "${addresses[@]}"; do
    awk -F'\t' -v host="$address" 'NR > 1 && $2 ~ host { found = 1 } END { exit !found }' "$1" \
      || fail "$2: no block ran on $address"
  done
}

# The absolute path of the built command, JSON Lines as in README.
"$bin/quorvalex" schedule --loans - --format json --date 01-02-2026 <"$scratch/loans.csv" >"$scratch/single.jsonl"
in_client timeout 50 parallel --will-cite --ssh "$ssh_command" --env LSAN_OPTIONS --env QUORVALEX_STATE_DIR \
  --pipe --header : --keep-order --block 20k --sshlogin "$logins" --joblog "$scratch/json.log" \
  "$bin/quorvalex" schedule --loans - --format json --date 01-02-2026 \
  <"$scratch/loans.csv" >"$scratch/hosts.jsonl" || fail "parallel over the hosts (JSON) exited with $?"
cmp -s "$scratch/single.jsonl" "$scratch/hosts.jsonl" || fail "JSON over the hosts differs from the single run"
expect_both_hosts "$scratch/json.log" JSON

# The command sent along to each host's home, CSV without the header.
mkdir "$scratch/ship"
cp "$bin/quorvalex" "$scratch/ship/quorvalex"
"$bin/quorvalex" schedule --loans - --format csv --by-year --date 01-02-2026 <"$scratch/loans.csv" >"$scratch/single.csv"
head -n 1 "$scratch/single.csv" >"$scratch/hosts.csv"
(cd "$scratch/ship" && in_client timeout 50 parallel --will-cite --ssh "$ssh_command" --env LSAN_OPTIONS \
  --env QUORVALEX_STATE_DIR --basefile quorvalex --cleanup --pipe --header : --keep-order --block 20k \
  --sshlogin "$logins" --joblog "$scratch/csv.log" \
  ./quorvalex schedule --loans - --format csv --by-year --no-header --date 01-02-2026 \
  <"$scratch/loans.csv" >>"$scratch/hosts.csv") || fail "parallel over the hosts (CSV) exited with $?"
cmp -s "$scratch/single.csv" "$scratch/hosts.csv" || fail "CSV over the hosts differs from the single run"
expect_both_hosts "$scratch/csv.log" CSV
# Each home started empty, so ./quorvalex ran only as sent; --cleanup took it away.
for index in 1 2; do
  [ -z "$(ls -A "$scratch/host$index-home")" ] || fail "left on host $index: $(ls -A "$scratch/host$index-home")"
done
echo "3000 loans over ${addresses[*]}: JSON and CSV equal to the single run"
