#!/bin/bash
# Load on `quorvalex serve` over the loopback: 2,000 requests for the JSON of
# a 30-year schedule from 100 connections at once (ApacheBench), in two
# halves, with the server's resident memory after each. Prints one table;
# fails on an error reply or memory that grows from the first half to the
# second. Builds nothing:
#
#   bench/serve-load.sh [BIN_DIR]     (default build-bench/bin)
set -euo pipefail

BIN=$(realpath "${1:-build-bench/bin}")
[[ -x $BIN/quorvalex ]] || { echo "no $BIN/quorvalex: build it first" >&2; exit 2; }
command -v ab >/dev/null || { echo "ab is missing (apt-get install apache2-utils)" >&2; exit 2; }

WORK=$(mktemp -d /tmp/qx-serve-load-XXXXXX)
export QUORVALEX_STATE_DIR=$WORK TZ=UTC
unset QUORVALEX_PRINTER
"$BIN/quorvalex" serve --listen 127.0.0.1:0 >"$WORK/listening" 2>"$WORK/errors" &
SERVER=$!
trap 'kill -TERM $SERVER 2>/dev/null; wait $SERVER 2>/dev/null; rm -rf "$WORK"' EXIT
for _ in $(seq 100); do
  [[ -s $WORK/listening ]] && break
  sleep 0.05
done
URL=$(sed -n 's/^listening on //p' "$WORK/listening")
[[ -n $URL ]] || { echo "the server did not start: $(cat "$WORK/errors")" >&2; exit 1; }
QUERY='amount=100000&rate=.12&years=30&first-month=1&first-year=1986&tax=.22&name=JOHN%20Q.%20SAMPLE&date=12-20-2026'

rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$SERVER/status"; }

printf '%-34s %12s %10s %10s %12s\n' "requests (100 at once)" "req/s" "p99 ms" "failed" "RSS KiB"
declare -a rss
for half in first second; do
  ab -q -n 1000 -c 100 "${URL}schedule.json?$QUERY" >"$WORK/ab-$half" 2>&1 || { cat "$WORK/ab-$half" >&2; exit 1; }
  rate=$(awk '/^Requests per second:/ { print $4 }' "$WORK/ab-$half")
  p99=$(awk '$1 == "99%" { print $2 }' "$WORK/ab-$half")
  failed=$(awk '/^Failed requests:/ { print $3 }' "$WORK/ab-$half")
  non2xx=$(awk '/^Non-2xx responses:/ { print $3 }' "$WORK/ab-$half")
  memory=$(rss_kib)
  rss+=("$memory")
  printf '%-34s %12s %10s %10s %12s\n' "$half 1,000 of schedule.json" "$rate" "$p99" "$failed" "$memory"
  if [[ $failed != 0 || -n $non2xx ]]; then
    echo "error replies in the $half half: $failed failed, ${non2xx:-0} not 2xx" >&2
    exit 1
  fi
done
# Flat: the second thousand adds at most a tenth to what the first left.
if (( rss[1] > rss[0] + rss[0] / 10 )); then
  echo "memory grew from ${rss[0]} KiB to ${rss[1]} KiB over the second 1,000" >&2
  exit 1
fi
