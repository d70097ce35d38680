#!/bin/bash
# Times whole programs of a build, as the office runs them from a scripted
# pipe, and prints one table: figure, measured, target. Builds nothing:
#
#   bench/whole-process.sh [BIN_DIR] [ROUNDS]     (default build-bench/bin, 9)
#
# Each figure is the median of ROUNDS runs (ten times as many for the short
# ones); a program and the `cat` it is set against run in turns, so both
# see the same machine.
set -euo pipefail

BIN=$(realpath "${1:-build-bench/bin}")
ROUNDS=${2:-9}
for program in QX000 QX001 QX002 QX005; do
  [[ -x $BIN/$program ]] || { echo "no $BIN/$program: build it first" >&2; exit 2; }
done
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is missing (apt-get install time)" >&2; exit 2; }

WORK=$(mktemp -d /tmp/qx-whole-process-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
export QUORVALEX_STATE_DIR=$WORK/state TZ=UTC
unset QUORVALEX_PRINTER

# QX002 started as the menu starts it; the X ends the menu it hands back to.
QX002_KEYS='\rNAME\rSTREET\rCITY\r.22\r100000\r.12\r40\r1\r1990\r99\rX'
# 41 screens of the 40-year schedule, RETURN at its end, then the menu's exit.
QX001_KEYS=".22\r100000\r.12\r40\r1\r1990\r$(printf 'P%.0s' {1..41})\rX"
MENU_ONLY='X'
MENU_PAYMENT_MENU='E100000\r.12\r30\r12\rNX'

now() { echo "${EPOCHREALTIME/./}"; }  # microseconds, without a fork

# Microseconds of one run of the shell command "$1".
timed() {
  local start end
  start=$(now)
  eval "$1"
  end=$(now)
  echo $((end - start))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Peak resident set of program "$2" and what it hands over to, keys "$1"
# from a file, in KiB; the environment after the program. Run straight under time, so
# no shell's own memory is counted.
peak_kib() {
  printf "$1" >"$WORK/keys"
  env "${@:3}" /usr/bin/time -v -o "$WORK/time.txt" "$BIN/$2" <"$WORK/keys" >/dev/null 2>&1 || true
  awk -F': ' '/Maximum resident set size/ { print $2 }' "$WORK/time.txt"
}

qx002_to_file() {
  rm -f "$WORK/print.txt"
  printf "$QX002_KEYS" | QUORVALEX_PRINTER=$WORK/print.txt "$BIN/QX002" >/dev/null
}
cat_printout() { cat "$WORK/print.txt.ref" >"$WORK/copy.txt"; }

qx001_to_pipe() { printf "$QX001_KEYS" | "$BIN/QX001" | cat >/dev/null; }
cat_screen() { cat "$WORK/screen.ref" | cat >/dev/null; }

qx002_pdf() {
  rm -f "$WORK/print.pdf"
  printf "$QX002_KEYS" | QUORVALEX_PRINTER=pdf:$WORK/print.pdf "$BIN/QX002" >/dev/null
}
menu_only() { printf "$MENU_ONLY" | "$BIN/QX000" >/dev/null; }
menu_payment_menu() { printf "$MENU_PAYMENT_MENU" | "$BIN/QX000" >/dev/null; }

# The bytes the cat runs copy.
qx002_to_file && mv "$WORK/print.txt" "$WORK/print.txt.ref"
printf "$QX001_KEYS" | "$BIN/QX001" >"$WORK/screen.ref"

# A portfolio of 10,000 thirty-year loans through the quorvalex command.
LOANS=10000
awk -v n="$LOANS" 'BEGIN {
  print "id,amount,rate,years,first-month,first-year,tax"
  for (i = 1; i <= n; i++)
    printf "L%d,%d,.%02d,30,%d,%d,.22\n", i, 50000 + i * 37, 4 + i % 12, 1 + i % 12, 1990 + i % 30
}' >"$WORK/loans.csv"
batch() { "$BIN/quorvalex" schedule --loans - --format csv --date 01-01-2026 <"$WORK/loans.csv" >"$WORK/batch.csv"; }
cat_batch() { cat "$WORK/batch.csv.ref" >"$WORK/copy.csv"; }
have_batch=$([[ -x $BIN/quorvalex ]] && echo yes || echo no)
if [[ $have_batch == yes ]]; then batch && mv "$WORK/batch.csv" "$WORK/batch.csv.ref"; fi

declare -A runs
for ((round = 0; round < ROUNDS; ++round)); do
  for name in qx002_to_file cat_printout qx002_pdf; do
    runs[$name]+="$(timed $name) "
  done
done
if [[ $have_batch == yes ]]; then
  for ((round = 0; round < (ROUNDS + 2) / 3; ++round)); do
    for name in batch cat_batch; do
      runs[$name]+="$(timed $name) "
    done
  done
fi
# The short runs vary most with the machine's load: ten times as many.
for ((round = 0; round < 10 * ROUNDS; ++round)); do
  for name in qx001_to_pipe cat_screen menu_only menu_payment_menu; do
    runs[$name]+="$(timed $name) "
  done
done
med() { tr ' ' '\n' <<<"${runs[$1]}" | grep . | median; }

ms() { awk -v us="$1" 'BEGIN { printf "%.2f ms", us / 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1fx cat", a / b }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f MiB", k / 1024 }'; }

qx002=$(med qx002_to_file) cat_print=$(med cat_printout)
qx001=$(med qx001_to_pipe) cat_scr=$(med cat_screen)
pdf=$(med qx002_pdf)
# QX000 -> QX005 -> QX000 is two hand-overs more than QX000 alone.
hand_over=$(( ($(med menu_payment_menu) - $(med menu_only)) / 2 ))
pdf_rss=$(peak_kib "$QX002_KEYS" QX002 QUORVALEX_PRINTER=pdf:$WORK/rss.pdf)
menu_rss=$(peak_kib "$MENU_ONLY" QX000)

printf '%-44s %-24s %s\n' figure measured target
printf '%-44s %-24s %s\n' \
  "QX002 99 x 40 to a file ($(wc -c <"$WORK/print.txt.ref") bytes)" \
  "$(ms "$qx002") = $(ratio "$qx002" "$cat_print")" "4x cat" \
  "QX001 40 years to a pipe ($(wc -c <"$WORK/screen.ref") bytes)" \
  "$(ms "$qx001") = $(ratio "$qx001" "$cat_scr")" "3x cat" \
  "QX002 99 x 40 PDF, time" "$(ms "$pdf")" "1000 ms" \
  "QX002 99 x 40 PDF, peak RSS" "$(mib "$pdf_rss")" "12 MiB" \
  "one hand-over (QX000 -> QX005 or back)" "$(ms "$hand_over")" "1.5 ms" \
  "QX000 peak RSS" "$(mib "$menu_rss")" "3 MiB"
if [[ $have_batch == yes ]]; then
  batch_us=$(med batch)
  printf '%-44s %-24s %s\n' \
    "portfolio of $LOANS loans as CSV, one core" \
    "$(awk -v n="$LOANS" -v us="$batch_us" 'BEGIN { printf "%.0f schedules/s", n / (us / 1e6) }')" "10000 schedules/s" \
    "the same against cat ($(wc -c <"$WORK/batch.csv.ref") bytes)" "$(ratio "$batch_us" "$(med cat_batch)")" "4x cat"
fi
