#!/bin/bash
# Load on `quorvalex serve` over the loopback, beside nginx serving the same
# bytes from a file, in the same run:
#  - /schedule.json of a 30-year loan over 100 keep-alive connections (wrk),
#    twice, quorvalex and nginx each with the same number of threads: the
#    requests a second, the p99 latency, the errors, and the server's memory
#    before and after each;
#  - the same for the style sheet, which is not computed: the HTTP layer alone;
#  - ApacheBench with -k: the requests that kept their connection;
#  - what one reply costs the server in CPU: /schedule.json and the client
#    report /report.pdf of the same loan.
# Fails on an error reply or memory that grows from the first run to the
# second; the targets (>= 0.7x nginx's requests a second, p99 <= 2 ms) are
# shown met or not. Builds nothing:
#
#   bench/serve-load.sh [BIN_DIR]     (default build-bench/bin)
set -euo pipefail

BIN=$(realpath "${1:-build-bench/bin}")
[[ -x $BIN/quorvalex ]] || { echo "no $BIN/quorvalex: build it first" >&2; exit 2; }
for tool in wrk ab nginx curl; do
  command -v $tool >/dev/null || { echo "$tool is missing (tools/install-deps.sh bench)" >&2; exit 2; }
done
SECONDS_EACH=${SERVE_BENCH_SECONDS:-8}
CONNECTIONS=100
# The server measured and wrk share the machine: a third of its cores for
# each server (1 to 8), as many wrk threads, the rest for the machine.
THREADS=$(( $(nproc) / 3 ))
(( THREADS < 1 )) && THREADS=1
(( THREADS > 8 )) && THREADS=8

WORK=$(mktemp -d /tmp/qx-serve-load-XXXXXX)
chmod 755 "$WORK"
export QUORVALEX_STATE_DIR=$WORK TZ=UTC
unset QUORVALEX_PRINTER
SERVER='' NGINX=''
stop() {
  [[ -n $SERVER ]] && { kill -TERM "$SERVER" 2>/dev/null; wait "$SERVER" 2>/dev/null || true; }
  [[ -n $NGINX ]] && { kill -QUIT "$NGINX" 2>/dev/null; wait "$NGINX" 2>/dev/null || true; }
  rm -rf "$WORK"
}
trap stop EXIT

# quorvalex serve as deployed, its access log on, to a file as the journal would take it.
"$BIN/quorvalex" serve --listen 127.0.0.1:0 --threads "$THREADS" >"$WORK/listening" 2>"$WORK/access.log" &
SERVER=$!
for _ in $(seq 100); do
  [[ -s $WORK/listening ]] && break
  sleep 0.05
done
URL=$(sed -n 's/^listening on //p' "$WORK/listening")
[[ -n $URL ]] || { echo "the server did not start: $(cat "$WORK/access.log")" >&2; exit 1; }
QUERY='amount=100000&rate=.12&years=30&first-month=1&first-year=1986&tax=.22&name=JOHN%20Q.%20SAMPLE&date=12-20-2026'
TARGET="schedule.json?$QUERY"

# nginx from Debian on a port of its own, serving the bytes quorvalex
# answered, with the same safety headers, its access log on too.
mkdir -p "$WORK/www" "$WORK/nginx-temp"
curl -sf "${URL}$TARGET" >"$WORK/www/schedule.json"
NGINX_PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
chmod -R a+rX "$WORK/www"
cat >"$WORK/nginx.conf" <<EOF
daemon off;
worker_processes $THREADS;
pid $WORK/nginx.pid;
error_log $WORK/nginx-error.log;
events { worker_connections 1024; }
http {
  access_log $WORK/nginx-access.log;
  client_body_temp_path $WORK/nginx-temp/body;
  proxy_temp_path $WORK/nginx-temp/proxy;
  fastcgi_temp_path $WORK/nginx-temp/fastcgi;
  uwsgi_temp_path $WORK/nginx-temp/uwsgi;
  scgi_temp_path $WORK/nginx-temp/scgi;
  sendfile on;
  keepalive_timeout 10s;
  keepalive_requests 10000000;
  server {
    listen 127.0.0.1:$NGINX_PORT;
    root $WORK/www;
    default_type application/json;
    add_header Content-Security-Policy "default-src 'none'; style-src 'self'; img-src 'self'; form-action 'self'; base-uri 'none'; frame-ancestors 'none'";
    add_header X-Content-Type-Options nosniff;
    add_header Referrer-Policy no-referrer;
    add_header Cache-Control no-store;
  }
}
EOF
nginx -c "$WORK/nginx.conf" -p "$WORK" -e "$WORK/nginx-error.log" &
NGINX=$!
for _ in $(seq 100); do
  curl -sf -o /dev/null "http://127.0.0.1:$NGINX_PORT/$TARGET" && break
  sleep 0.05
done
NGINX_URL="http://127.0.0.1:$NGINX_PORT/"
cmp -s "$WORK/www/schedule.json" <(curl -sf "${NGINX_URL}$TARGET") || { echo "nginx does not serve the same bytes" >&2; exit 1; }

rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$SERVER/status"; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$SERVER/stat"; }
TICKS=$(getconf CLK_TCK)

# One wrk run: "requests/s p99-ms errors" (p99 in ms whatever unit wrk gives).
load() {
  wrk -t "$THREADS" -c "$CONNECTIONS" -d "${SECONDS_EACH}s" --latency "$1" >"$WORK/wrk" 2>&1 || { cat "$WORK/wrk" >&2; exit 1; }
  awk '
    /^Requests\/sec:/ { rate = $2 }
    $1 == "99%" { v = $2; unit = v; sub(/[0-9.]+/, "", unit); sub(/[a-z]+$/, "", v)
                  p99 = unit == "us" ? v / 1000 : unit == "s" ? v * 1000 : v }
    /Socket errors:/ { gsub(",", ""); errors += $4 + $6 + $8 + $10 }
    /Non-2xx or 3xx responses:/ { errors += $5 }
    END { printf "%.0f %.3f %d\n", rate, p99, errors }' "$WORK/wrk"
}

# A warm-up for each, then each measured twice, alternately.
wrk -t "$THREADS" -c "$CONNECTIONS" -d 2s "${URL}$TARGET" >/dev/null
wrk -t "$THREADS" -c "$CONNECTIONS" -d 2s "${NGINX_URL}$TARGET" >/dev/null
printf '%s: %d threads each, %d keep-alive connections, %d s a run, wrk %d threads\n' \
  "schedule.json ($(stat -c %s "$WORK/www/schedule.json") bytes)" "$THREADS" "$CONNECTIONS" "$SECONDS_EACH" "$THREADS"
printf '%-26s %12s %10s %8s %14s %14s\n' "server" "req/s" "p99 ms" "errors" "RSS before KiB" "RSS after KiB"
declare -a rss quorvalex_rates nginx_rates quorvalex_p99
failed=0
for run in 1 2; do
  before=$(rss_kib)
  read -r rate p99 errors < <(load "${URL}$TARGET")
  after=$(rss_kib)
  rss+=("$after")
  quorvalex_rates+=("$rate")
  quorvalex_p99+=("$p99")
  printf '%-26s %12s %10s %8s %14s %14s\n' "quorvalex serve, run $run" "$rate" "$p99" "$errors" "$before" "$after"
  (( errors == 0 )) || failed=1
  read -r rate p99 errors < <(load "${NGINX_URL}$TARGET")
  nginx_rates+=("$rate")
  printf '%-26s %12s %10s %8s\n' "nginx, run $run" "$rate" "$p99" "$errors"
done
awk -v q1="${quorvalex_rates[0]}" -v q2="${quorvalex_rates[1]}" -v n1="${nginx_rates[0]}" -v n2="${nginx_rates[1]}" \
    -v p1="${quorvalex_p99[0]}" -v p2="${quorvalex_p99[1]}" 'BEGIN {
  ratio = (q1 + q2) / (n1 + n2); p99 = (p1 > p2) ? p1 : p2
  printf "quorvalex / nginx requests a second: %.2f (target >= 0.70: %s); p99 at most %.3f ms (target <= 2: %s)\n",
         ratio, (ratio >= 0.7) ? "met" : "NOT met", p99, (p99 <= 2) ? "met" : "NOT met" }'

# The same pair on the style sheet, which quorvalex answers without
# computing anything: what the HTTP layer costs beside nginx's.
curl -sf "${URL}style.css" >"$WORK/www/style.css"
read -r rate p99 errors < <(load "${URL}style.css")
read -r nginx_rate nginx_p99 nginx_errors < <(load "${NGINX_URL}style.css")
(( errors == 0 )) || failed=1
printf 'style.css (%d bytes): quorvalex %s req/s, p99 %s ms, %s errors; nginx %s req/s, p99 %s ms: %s\n' \
  "$(stat -c %s "$WORK/www/style.css")" "$rate" "$p99" "$errors" "$nginx_rate" "$nginx_p99" \
  "$(awk -v q="$rate" -v n="$nginx_rate" 'BEGIN { printf "%.2fx", q / n }')"

# ApacheBench keeps the connections when asked (-k).
ab -q -k -n 20000 -c "$CONNECTIONS" "${URL}$TARGET" >"$WORK/ab" 2>&1 || { cat "$WORK/ab" >&2; exit 1; }
printf 'ab -k: %s of 20000 requests on kept connections, %s failed\n' \
  "$(awk '/^Keep-Alive requests:/ { print $3 }' "$WORK/ab")" "$(awk '/^Failed requests:/ { print $3 }' "$WORK/ab")"

# The server's CPU time for a number of one route's replies, one connection at a time.
cpu_ms_each() {
  local count=$2 start
  start=$(cpu_ticks)
  ab -q -k -n "$count" -c 1 "${URL}$1" >"$WORK/ab-cpu" 2>&1 || { cat "$WORK/ab-cpu" >&2; exit 1; }
  awk -v ticks=$(( $(cpu_ticks) - start )) -v hz="$TICKS" -v n="$count" 'BEGIN { printf "%.2f", ticks * 1000 / hz / n }'
}
printf 'CPU of one reply: schedule.json %s ms, report.pdf (30 years, 10 pages) %s ms\n' \
  "$(cpu_ms_each "$TARGET" 5000)" "$(cpu_ms_each "report.pdf?$QUERY" 300)"

# Flat: the second run adds at most a tenth to what the first left.
if (( rss[1] > rss[0] + rss[0] / 10 )); then
  echo "memory grew from ${rss[0]} KiB to ${rss[1]} KiB over the second run" >&2
  exit 1
fi
(( failed == 0 )) || { echo "error replies from quorvalex serve" >&2; exit 1; }
