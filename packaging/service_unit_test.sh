#!/usr/bin/env bash
# The systemd unit of `quorvalex serve` as installed: systemd-analyze verify
# finds nothing wrong in it (which also checks that its ExecStart is the
# installed command), and it holds what an administrator relies on.
# Exit 77 (skipped) where systemd-analyze is missing or cannot run.
# usage: packaging/service_unit_test.sh BUILD_FOLDER
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
command -v systemd-analyze >/dev/null || { echo "skipped: no systemd-analyze (tools/install-deps.sh test)"; exit 77; }

# The unit alone (its own install component, so the build's manifest of a
# make install stays as it is), under a prefix of its own whose command is
# the build's: its ExecStart names a command that exists, and /usr is not
# touched.
prefix=$scratch/usr
cmake --install "$build" --prefix "$prefix" --component service >/dev/null
rm -f "$build/install_manifest_service.txt"
mkdir -p "$prefix/bin" "$prefix/share/man/man1"
ln -s "$build/bin/quorvalex" "$prefix/bin/quorvalex"
cp "$build/doc/quorvalex.1.gz" "$prefix/share/man/man1/"
unit=$prefix/lib/systemd/system/quorvalex.service
[ -f "$unit" ] || fail "no $unit"

# systemd-analyze runs without a running systemd as root; where it cannot
# run at all (no /run/systemd and no privilege to make its runtime folder)
# the test is skipped with its words.
# Its Documentation= is checked with man, which finds the page installed with it.
if ! out=$(MANPATH=$prefix/share/man systemd-analyze verify "$unit" 2>&1); then
  if grep -qiE 'Failed to (initialize|setup|set up) (manager|runtime)|Permission denied|Operation not permitted' <<<"$out"; then
    echo "skipped: systemd-analyze cannot run here: $out"
    exit 77
  fi
  fail "systemd-analyze verify: $out"
fi
# Other units of the machine may be warned about; this one must not be.
if grep -F "quorvalex.service" <<<"$out"; then fail "systemd-analyze verify warned: $out"; fi

expect() {
  grep -qxF "$1" "$unit" || fail "the unit has no line $1"
}
expect "ExecStart=$prefix/bin/quorvalex serve --listen \${QUORVALEX_LISTEN} \$QUORVALEX_SERVE_OPTIONS"
expect "Environment=QUORVALEX_LISTEN=127.0.0.1:8080"
expect "Environment=QUORVALEX_STATE_DIR=%S/quorvalex XDG_CACHE_HOME=%C/quorvalex"
for line in DynamicUser=yes StateDirectory=quorvalex ProtectSystem=strict NoNewPrivileges=yes \
            Restart=on-failure StandardError=journal WantedBy=multi-user.target; do
  expect "$line"
done

# The unit's own command line, as systemd expands it (${VAR} one word, $VAR
# split at blanks), with an override's address and settings: the server
# listens there with them, and stops on SIGTERM with status 0.
command_line=$(sed -n 's/^ExecStart=//p' "$unit")
export QUORVALEX_STATE_DIR=$scratch/state QUORVALEX_LISTEN=127.0.0.1:0 \
       QUORVALEX_SERVE_OPTIONS="--threads 2 --access-log off"
bash -c "exec $command_line" >"$scratch/listening" 2>"$scratch/errors" &
server=$!
for _ in $(seq 100); do
  [ -s "$scratch/listening" ] && break
  sleep 0.05
done
grep -q '^listening on http://127\.0\.0\.1:[0-9]*/$' "$scratch/listening" || fail "did not listen: $(cat "$scratch/errors")"
threads=$(ls "/proc/$server/task" | wc -l)
kill -TERM "$server"
wait "$server" || fail "the server stopped with status $?"
[ ! -s "$scratch/errors" ] || fail "it wrote on stderr with the access log off: $(cat "$scratch/errors")"
# The main thread, the head-deadline watch and two workers (the default
# would make up to 8).
(( threads <= 5 )) || fail "$threads threads for --threads 2: the options did not reach the server"
echo "the service unit verifies"
