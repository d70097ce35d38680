# Hosts for GNU parallel's --sshlogin, made on this machine: each in a
# network namespace of its own, running its own sshd on its own address with
# a host key made here, and a client namespace that reaches them all with a
# client key made here. Sourced by the multi-host tests and benchmarks:
#
#   source tests/ssh_hosts.sh
#   require_ssh_hosts || skip "$ssh_hosts_missing"   # root and the tools
#   make_ssh_hosts 4 "$scratch"                     # hosts 1 to 4
#   in_client parallel --ssh "$ssh_command" --sshlogin "1/${host_addresses[0]}" ...
#
# The client's eth1 ... ethN lead to host 1 ... host N (10.17.N.2) over veth
# pairs; nothing has a route anywhere else, so nothing leaves this machine
# and its own network is not touched. Each sshd has a mount namespace of its
# own: a fresh /run for its privilege separation folder and a home folder
# of the host's own (SCRATCH/hostN-home), where --basefile puts what it
# sends. The namespaces and the sshd processes are removed by
# remove_ssh_hosts, which make_ssh_hosts sets to run at exit.

# A test's end: skipped (77, as ctest counts it) or failed, with the reason.
skip() {
  echo "SKIPPED: $*"
  exit 77
}
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# Whether this machine can make the hosts; why not in $ssh_hosts_missing.
require_ssh_hosts() {
  ssh_hosts_missing=
  if [ "$(id -u)" -ne 0 ]; then
    ssh_hosts_missing="network namespaces need root"
    return 1
  fi
  local tool
  for tool in ip /usr/sbin/sshd ssh ssh-keygen rsync parallel unshare; do
    if ! command -v "$tool" >/dev/null; then
      ssh_hosts_missing="$tool is missing (tools/install-deps.sh installs it)"
      return 1
    fi
  done
}

# Names of this run alone: other builds may run at the same time.
ssh_client=qx-client-$$
ssh_hosts=()
host_addresses=()
ssh_hosts_scratch=

remove_ssh_hosts() {
  local namespace pid
  for namespace in "${ssh_hosts[@]}" "$ssh_client"; do
    # sshd and whatever it started there; only this run's namespaces.
    for pid in $(ip netns pids "$namespace" 2>/dev/null); do kill "$pid" 2>/dev/null || true; done
    ip netns del "$namespace" 2>/dev/null || true
  done
  [ -z "$ssh_hosts_scratch" ] || rm -rf "$ssh_hosts_scratch"
}

in_client() { ip netns exec "$ssh_client" "$@"; }

# make_ssh_hosts COUNT SCRATCH: COUNT hosts answering ssh, their addresses in
# host_addresses, the client's ssh command line in ssh_command. SCRATCH is
# the folder of the keys and settings, removed at exit with the hosts.
make_ssh_hosts() {
  local count=$1 index name host net
  ssh_hosts_scratch=$2
  trap remove_ssh_hosts EXIT
  trap 'exit 1' INT TERM HUP
  ip netns add "$ssh_client"
  ip -n "$ssh_client" link set lo up
  ssh-keygen -q -t ed25519 -N '' -C qx-client -f "$ssh_hosts_scratch/client_key"
  cp "$ssh_hosts_scratch/client_key.pub" "$ssh_hosts_scratch/authorized_keys"
  : >"$ssh_hosts_scratch/known_hosts"
  for ((index = 0; index < count; ++index)); do
    name=host$((index + 1))
    host=qx-$name-$$
    net=10.17.$((index + 1))
    ssh_hosts+=("$host")
    host_addresses+=("$net.2")
    ip netns add "$host"
    ip -n "$host" link set lo up
    ip -n "$ssh_client" link add "eth$((index + 1))" type veth peer name eth0 netns "$host"
    ip -n "$ssh_client" addr add "$net.1/24" dev "eth$((index + 1))"
    ip -n "$ssh_client" link set "eth$((index + 1))" up
    ip -n "$host" addr add "$net.2/24" dev eth0
    ip -n "$host" link set eth0 up
    ssh-keygen -q -t ed25519 -N '' -C "qx-$name" -f "$ssh_hosts_scratch/${name}_key"
    echo "$net.2 $(cut -d' ' -f1,2 "$ssh_hosts_scratch/${name}_key.pub")" >>"$ssh_hosts_scratch/known_hosts"
    mkdir -m 700 "$ssh_hosts_scratch/$name-home"
    cat >"$ssh_hosts_scratch/$name-sshd_config" <<EOF
ListenAddress $net.2:22
HostKey $ssh_hosts_scratch/${name}_key
AuthorizedKeysFile $ssh_hosts_scratch/authorized_keys
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
PidFile none
MaxStartups 64:30:128
LogLevel ERROR
EOF
    ip netns exec "$host" unshare --mount --propagation private sh -c '
        mount -t tmpfs -o mode=755 qx-run /run && mkdir -m 755 /run/sshd &&
        mount --bind "$1" /root && exec /usr/sbin/sshd -D -e -f "$2"' \
      sh "$ssh_hosts_scratch/$name-home" "$ssh_hosts_scratch/$name-sshd_config" \
      2>>"$ssh_hosts_scratch/$name-sshd.log" &
  done
  cat >"$ssh_hosts_scratch/ssh_config" <<EOF
Host *
  User root
  IdentityFile $ssh_hosts_scratch/client_key
  IdentitiesOnly yes
  UserKnownHostsFile $ssh_hosts_scratch/known_hosts
  GlobalKnownHostsFile /dev/null
  StrictHostKeyChecking yes
  BatchMode yes
  ConnectTimeout 5
EOF
  ssh_command="ssh -F $ssh_hosts_scratch/ssh_config"
  # Each host answers with its own key before the runs start (sshd needs a moment).
  local address attempt
  for address in "${host_addresses[@]}"; do
    for attempt in $(seq 50); do
      in_client $ssh_command "$address" true 2>/dev/null && break
      if [ "$attempt" -eq 50 ]; then
        echo "no ssh to $address: $(cat "$ssh_hosts_scratch"/host*-sshd.log)" >&2
        return 1
      fi
      sleep 0.1
    done
  done
}

# The bytes the client has received from the hosts so far, over all its
# links: what reached the head node, ssh and TCP included.
client_received_bytes() {
  local total=0 index
  for ((index = 1; index <= ${#ssh_hosts[@]}; ++index)); do
    total=$((total + $(in_client cat "/sys/class/net/eth$index/statistics/rx_bytes")))
  done
  echo "$total"
}
