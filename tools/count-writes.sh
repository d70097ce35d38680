#!/usr/bin/env bash
# Counts the write() calls each program makes for a whole QX001 run of 40
# year pages, keystrokes from a pipe and the screen to /dev/null:
#   tools/count-writes.sh [BIN_DIR]     (default build/bin; needs strace)
set -euo pipefail

bin=$(cd "${1:-build/bin}" && pwd)
command -v strace >/dev/null || { echo "needs strace: apt-get install strace" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

{ printf 'A0\r100000\r.12\r40\r1\r1990\r'; printf 'P%.0s' $(seq 60); printf '\rX'; } > "$work/keys"
(cd "$work" && QUORVALEX_STATE_DIR="$work" strace -f -e trace=write,execve -o "$work/trace" \
   "$bin/QX000" < "$work/keys" > "$work/screen" 2>/dev/null) || true  # the script ends the input

pages=$(grep -c 'YEAR ' "$work/screen" || true)
echo "screen: $(wc -c < "$work/screen") bytes, $pages year rows"
awk '/execve\(/ { match($0, /execve\("[^"]*"/); program = substr($0, RSTART + 8, RLENGTH - 9)
                  sub(/.*\//, "", program) }
     /write\(1,/ { writes[program]++ }
     END { for (p in writes) printf "%s: %d writes\n", p, writes[p] }' "$work/trace" | sort
