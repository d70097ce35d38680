#!/usr/bin/env bash
# README's multi-host recipe for real: two hosts in network namespaces of
# this machine, each running its own sshd on its own address with a host key
# made here, and GNU parallel sending blocks of a portfolio to both over
# ssh with a client key made here. The result must be the single-process
# run's, byte for byte: once with the built command's absolute path (the
# hosts share this machine's files) and once with the command sent along by
# --basefile into each host's own home folder and removed by --cleanup.
#
# The three namespaces (the client and the two hosts) are joined by veth
# pairs and have no route anywhere else: nothing leaves this machine, and
# the machine's own network is not touched. The namespaces, keys and sshd
# processes are removed on every exit, a failed one too.
#
# Needs root, ip, sshd, ssh, rsync and parallel (tools/install-deps.sh);
# without them it says why and exits 77, which ctest counts as skipped.
# usage: tests/portfolio_hosts_test.sh BIN_FOLDER
set -euo pipefail
bin=$1
skip() {
  echo "SKIPPED: $*"
  exit 77
}
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

[ "$(id -u)" -eq 0 ] || skip "network namespaces need root"
for tool in ip /usr/sbin/sshd ssh ssh-keygen rsync parallel unshare; do
  command -v "$tool" >/dev/null || skip "$tool is missing (tools/install-deps.sh installs it)"
done

scratch=$(mktemp -d)
# Names of this run alone: other builds may run the test at the same time.
client=qx-client-$$
hosts=(qx-host1-$$ qx-host2-$$)
addresses=(10.17.1.2 10.17.2.2)
cleanup() {
  local namespace pid
  for namespace in "${hosts[@]}" "$client"; do
    # sshd and whatever it started there; only this run's namespaces.
    for pid in $(ip netns pids "$namespace" 2>/dev/null); do kill "$pid" 2>/dev/null || true; done
    ip netns del "$namespace" 2>/dev/null || true
  done
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# The network: the client's eth1 and eth2 lead to host 1 and host 2.
ip netns add "$client"
ip -n "$client" link set lo up
for index in 0 1; do
  host=${hosts[$index]}
  net=10.17.$((index + 1))
  ip netns add "$host"
  ip -n "$host" link set lo up
  ip -n "$client" link add "eth$((index + 1))" type veth peer name eth0 netns "$host"
  ip -n "$client" addr add "$net.1/24" dev "eth$((index + 1))"
  ip -n "$client" link set "eth$((index + 1))" up
  ip -n "$host" addr add "$net.2/24" dev eth0
  ip -n "$host" link set eth0 up
done

# The keys: one host key per host, one client key they both accept.
ssh-keygen -q -t ed25519 -N '' -C qx-client -f "$scratch/client_key"
cp "$scratch/client_key.pub" "$scratch/authorized_keys"
: >"$scratch/known_hosts"
for index in 0 1; do
  ssh-keygen -q -t ed25519 -N '' -C "qx-host$((index + 1))" -f "$scratch/host$((index + 1))_key"
  echo "${addresses[$index]} $(cut -d' ' -f1,2 "$scratch/host$((index + 1))_key.pub")" >>"$scratch/known_hosts"
done

# Each sshd in its host's namespace with a mount namespace of its own: a
# fresh /run for its privilege separation folder and a home folder of the
# host's own, where --basefile puts what it sends.
for index in 0 1; do
  name=host$((index + 1))
  mkdir -m 700 "$scratch/$name-home"
  cat >"$scratch/$name-sshd_config" <<EOF
ListenAddress ${addresses[$index]}:22
HostKey $scratch/${name}_key
AuthorizedKeysFile $scratch/authorized_keys
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
PidFile none
MaxStartups 64:30:128
LogLevel ERROR
EOF
  ip netns exec "${hosts[$index]}" unshare --mount --propagation private sh -c '
      mount -t tmpfs -o mode=755 qx-run /run && mkdir -m 755 /run/sshd &&
      mount --bind "$1" /root && exec /usr/sbin/sshd -D -e -f "$2"' \
    sh "$scratch/$name-home" "$scratch/$name-sshd_config" 2>>"$scratch/$name-sshd.log" &
done

cat >"$scratch/ssh_config" <<EOF
Host *
  User root
  IdentityFile $scratch/client_key
  IdentitiesOnly yes
  UserKnownHostsFile $scratch/known_hosts
  GlobalKnownHostsFile /dev/null
  StrictHostKeyChecking yes
  BatchMode yes
  ConnectTimeout 5
EOF
ssh_command="ssh -F $scratch/ssh_config"
in_client() { ip netns exec "$client" "$@"; }

# Each host answers with its own key before the runs start (sshd needs a moment).
for address in "${addresses[@]}"; do
  for attempt in $(seq 50); do
    in_client $ssh_command "$address" true 2>/dev/null && break
    [ "$attempt" -lt 50 ] || fail "no ssh to $address: $(cat "$scratch"/host*-sshd.log)"
    sleep 0.1
  done
done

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
