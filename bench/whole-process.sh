#!/bin/bash
# Times whole programs of a build, as the office runs them from a scripted
# pipe, and prints one table: figure, before, after, target. Builds nothing:
#
#   bench/whole-process.sh [BIN_DIR] [BEFORE_BIN_DIR] [ROUNDS]
#
# BIN_DIR (default build-bench/bin) is "after"; BEFORE_BIN_DIR, when given,
# holds the programs of an earlier commit (bench/baseline.sh), timed in the
# same run. Each figure is the median of ROUNDS runs (default 9; ten times
# as many for the short ones); the two builds and the `cat` each is set
# against run in turns, so all see the same machine.
set -euo pipefail

AFTER=$(realpath "${1:-build-bench/bin}")
BEFORE=${2:+$(realpath "$2")}
ROUNDS=${3:-9}
BUILDS=(after)
[[ -n $BEFORE ]] && BUILDS=(before after)
for dir in $AFTER $BEFORE; do
  for program in QX000 QX001 QX002 QX004 QX005 quorvalex; do
    [[ -x $dir/$program ]] || { echo "no $dir/$program: build it first" >&2; exit 2; }
  done
done
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is missing (apt-get install time)" >&2; exit 2; }

WORK=$(mktemp -d /tmp/qx-whole-process-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
export QUORVALEX_STATE_DIR=$WORK/state TZ=UTC
unset QUORVALEX_PRINTER
bin() { if [[ $1 == before ]]; then echo "$BEFORE"; else echo "$AFTER"; fi; }

# QX002 started as the menu starts it; the X ends the menu it hands back to.
qx002_keys() { echo "\\rNAME\\rSTREET\\rCITY\\r.22\\r100000\\r.12\\r$1\\r1\\r1990\\r$2\\rX"; }
QX002_KEYS=$(qx002_keys 40 99)
QX002_SHORT_KEYS=$(qx002_keys 30 1)
# 41 screens of the 40-year schedule, RETURN at its end, then the menu's exit.
QX001_KEYS=".22\r100000\r.12\r40\r1\r1990\r$(printf 'P%.0s' {1..41})\rX"
MENU_ONLY='X'
MENU_PAYMENT_MENU='E100000\r.12\r30\r12\rNX'

# The keys of each run, read from a file as a scripted run reads them (and
# as cat reads its bytes): a pipe from printf would add a fork to every run.
printf "$QX002_KEYS" >"$WORK/qx002.keys"
printf "$QX002_SHORT_KEYS" >"$WORK/qx002-short.keys"
printf "$QX001_KEYS" >"$WORK/qx001.keys"
printf "$MENU_ONLY" >"$WORK/menu.keys"
printf "$MENU_PAYMENT_MENU" >"$WORK/menu-payment.keys"

now() { echo "${EPOCHREALTIME/./}"; }  # microseconds, without a fork

# Microseconds of one run of the shell command "$@".
# A portfolio run or its cat writes hundreds of megabytes: the dirty pages
# the runs before it left are written out first, so that no run waits on
# another's writeback (the kernel holds back a writer while much is dirty).
timed() {
  local start end
  [[ $1 == batch* || $1 == cat_batch* ]] && sync
  start=$(now)
  "$@"
  end=$(now)
  echo $((end - start))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Peak resident set of program "$3" of build "$1" and what it hands over to,
# keys "$2" from a file, in KiB; the environment after the program. Run
# straight under time, so no shell's own memory is counted; the median of
# ROUNDS runs, as where the libraries land moves it by a few pages.
peak_kib() {
  printf "$2" >"$WORK/keys"
  for ((round = 0; round < ROUNDS; ++round)); do
    env "${@:4}" /usr/bin/time -v -o "$WORK/time.txt" "$(bin "$1")/$3" <"$WORK/keys" >/dev/null 2>&1 || true
    awk -F': ' '/Maximum resident set size/ { print $2 }' "$WORK/time.txt"
  done | median
}

# Each run takes the build, "before" or "after", and leaves its output in $WORK.
qx002_to_file() {
  rm -f "$WORK/print.txt"
  QUORVALEX_PRINTER=$WORK/print.txt "$(bin "$1")/QX002" <"$WORK/qx002.keys" >/dev/null
}
qx002_short_to_file() {
  rm -f "$WORK/short.txt"
  QUORVALEX_PRINTER=$WORK/short.txt "$(bin "$1")/QX002" <"$WORK/qx002-short.keys" >/dev/null
}
qx001_to_pipe() { "$(bin "$1")/QX001" <"$WORK/qx001.keys" | cat >/dev/null; }
qx002_pdf() {
  rm -f "$WORK/print.pdf"
  QUORVALEX_PRINTER=pdf:$WORK/print.pdf "$(bin "$1")/QX002" <"$WORK/qx002.keys" >/dev/null
}
menu_only() { "$(bin "$1")/QX000" <"$WORK/menu.keys" >/dev/null; }
menu_payment_menu() { "$(bin "$1")/QX000" <"$WORK/menu-payment.keys" >/dev/null; }
batch() {
  "$(bin "$1")/quorvalex" schedule --loans - --format csv --date 01-01-2026 <"$WORK/loans.csv" >"$WORK/batch.csv"
}
batch_json() {
  "$(bin "$1")/quorvalex" schedule --loans - --format json --date 01-01-2026 <"$WORK/loans.csv" >"$WORK/batch.json"
}
# The same portfolio in exact cents, for the builds that have them.
batch_exact() {
  "$(bin "$1")/quorvalex" schedule --loans - --format csv --date 01-01-2026 --arithmetic exact \
    <"$WORK/loans.csv" >"$WORK/batch-exact.csv"
}
batch_json_exact() {
  "$(bin "$1")/quorvalex" schedule --loans - --format json --date 01-01-2026 --arithmetic exact \
    <"$WORK/loans.csv" >"$WORK/batch-exact.json"
}

# The payment calculator as a script calls it, and a static program that
# does nothing, whose execve and exit are the least a start can cost (and a
# dynamically linked C++ hello-world, for scale). Both made here.
payment() { "$(bin "$1")/quorvalex" payment --amount 100000 --rate .12 --years 30 >/dev/null; }
printf 'int main(void) { return 0; }\n' >"$WORK/static.c"
printf '#include <iostream>\nint main() { std::cout << "hello\\n"; }\n' >"$WORK/hello.cpp"
cc -O2 -static -o "$WORK/static" "$WORK/static.c"
c++ -O2 -o "$WORK/hello" "$WORK/hello.cpp"
cat_static() { "$WORK/static"; }
cat_hello() { "$WORK/hello" >/dev/null; }
# The client report of a 30-year loan, and the printer program's PDF of the
# same loan (the line printer's pages), through the command.
LOAN_30=(--amount 100000 --rate 6 --years 30 --first-month 1 --first-year 2026 --name "JOHN Q. SAMPLE" --date 01-02-2026)
client_report() { "$(bin "$1")/quorvalex" schedule "${LOAN_30[@]}" --format report -o "$WORK/report.pdf.$1" --force; }
printer_pdf() { "$(bin "$1")/quorvalex" schedule "${LOAN_30[@]}" --format pdf -o "$WORK/printer.pdf.$1" --force; }
# The builds that write the client report.
REPORT_BUILDS=()
for build in "${BUILDS[@]}"; do client_report "$build" 2>/dev/null && REPORT_BUILDS+=("$build"); done
has_report() { [[ " ${REPORT_BUILDS[*]} " == *" $1 "* ]]; }

# The same bytes through cat.
cat_printout() { cat "$WORK/print.txt.ref" >"$WORK/copy.txt"; }
cat_short() { cat "$WORK/short.txt.ref" >"$WORK/copy.txt"; }
cat_screen() { cat "$WORK/screen.ref" | cat >/dev/null; }
cat_batch() { cat "$WORK/batch.csv.ref" >"$WORK/copy.csv"; }
cat_batch_json() { cat "$WORK/batch.json.ref" >"$WORK/copy.json"; }

# A portfolio of 10,000 thirty-year loans through the quorvalex command.
LOANS=10000
awk -v n="$LOANS" 'BEGIN {
  print "id,amount,rate,years,first-month,first-year,tax"
  for (i = 1; i <= n; i++)
    printf "L%d,%d,.%02d,30,%d,%d,.22\n", i, 50000 + i * 37, 4 + i % 12, 1 + i % 12, 1990 + i % 30
}' >"$WORK/loans.csv"

# The builds that take --arithmetic exact.
EXACT_BUILDS=()
for build in "${BUILDS[@]}"; do
  if head -2 "$WORK/loans.csv" | "$(bin "$build")/quorvalex" schedule --loans - --format csv \
    --date 01-01-2026 --arithmetic exact >/dev/null 2>&1; then
    EXACT_BUILDS+=("$build")
  fi
done
has_exact() { [[ " ${EXACT_BUILDS[*]} " == *" $1 "* ]]; }

# The bytes the cat runs copy; the builds must agree on every one of them.
for build in "${EXACT_BUILDS[@]}"; do
  batch_exact "$build" && mv "$WORK/batch-exact.csv" "$WORK/batch-exact.csv.$build"
  batch_json_exact "$build" && mv "$WORK/batch-exact.json" "$WORK/batch-exact.json.$build"
done
if ((${#EXACT_BUILDS[@]} == 2)); then
  for output in batch-exact.csv batch-exact.json; do
    cmp -s "$WORK/$output.before" "$WORK/$output.after" || { echo "the builds differ in $output" >&2; exit 1; }
  done
fi
for build in "${BUILDS[@]}"; do
  qx002_to_file "$build" && mv "$WORK/print.txt" "$WORK/print.txt.$build"
  qx002_short_to_file "$build" && mv "$WORK/short.txt" "$WORK/short.txt.$build"
  printf "$QX001_KEYS" | "$(bin "$build")/QX001" >"$WORK/screen.$build"
  batch "$build" && mv "$WORK/batch.csv" "$WORK/batch.csv.$build"
  batch_json "$build" && mv "$WORK/batch.json" "$WORK/batch.json.$build"
done
# JSON took snake_case keys, a payoff and the total interest after the
# first commits; a before build that writes the older keys is not compared.
same_json_form() { head -1 "$WORK/batch.json.before" | grep -q '"total_interest"'; }
for output in print.txt short.txt screen batch.csv batch.json; do
  cp "$WORK/$output.after" "$WORK/$output.ref"
  if [[ $output == batch.json && -n $BEFORE ]] && ! same_json_form; then
    echo "batch.json: the before build writes the older JSON keys; not compared" >&2
    continue
  fi
  if [[ -n $BEFORE ]] && ! cmp -s "$WORK/$output.before" "$WORK/$output.after"; then
    echo "the builds differ in $output" >&2
    exit 1
  fi
done
[[ -n $BEFORE ]] && echo "before and after: the same bytes (md5):" &&
  (cd "$WORK" && md5sum print.txt.ref short.txt.ref batch.csv.ref batch.json.ref &&
    for build in "${EXACT_BUILDS[@]}"; do md5sum batch-exact.csv.$build batch-exact.json.$build; done)

declare -A runs
# Runs each of "$@" once a round, a build after the other; `cat_*` once.
rounds() {
  local count=$1 name build
  shift
  for ((round = 0; round < count; ++round)); do
    for name in "$@"; do
      if [[ $name == cat_* ]]; then
        runs[$name]+="$(timed $name) "
      elif [[ $name == *_exact ]]; then
        for build in "${EXACT_BUILDS[@]}"; do runs[$name.$build]+="$(timed $name "$build") "; done
      else
        for build in "${BUILDS[@]}"; do runs[$name.$build]+="$(timed $name "$build") "; done
      fi
    done
  done
}
rounds "$ROUNDS" qx002_to_file cat_printout qx002_pdf
# The portfolio runs move with the machine as much as the short ones: as
# many rounds as the printouts.
rounds "$ROUNDS" batch cat_batch batch_json cat_batch_json batch_exact batch_json_exact
# The short runs vary most with the machine's load: ten times as many.
rounds $((10 * ROUNDS)) qx002_short_to_file cat_short qx001_to_pipe cat_screen menu_only menu_payment_menu
rounds $((10 * ROUNDS)) payment cat_static cat_hello
rounds "$ROUNDS" printer_pdf
for ((round = 0; round < ROUNDS; ++round)); do
  for build in "${REPORT_BUILDS[@]}"; do runs[client_report.$build]+="$(timed client_report "$build") "; done
done
med() { tr ' ' '\n' <<<"${runs[$1]}" | grep . | median; }

ms() { awk -v us="$1" 'BEGIN { printf "%.2f ms", us / 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1fx cat", a / b }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f MiB", k / 1024 }'; }
per_second() { awk -v n="$LOANS" -v us="$1" 'BEGIN { printf "%.0f schedules/s", n / (us / 1e6) }'; }

# One row: figure, target, and a command that prints the figure of the
# build named after its arguments.
row() {
  local figure=$1 target=$2 before=- after
  shift 2
  [[ -n $BEFORE ]] && before=$("$@" before)
  after=$("$@" after)
  printf '%-52s %-22s %-22s %s\n' "$figure" "$before" "$after" "$target"
}
against_cat() { ratio "$(med "$1.$3")" "$(med "$2")"; }
time_of() { echo "$(ms "$(med "$1.$3")") = $(against_cat "$1" "$2" "$3")"; }
pdf_time() { ms "$(med "qx002_pdf.$1")"; }
# QX000 -> QX005 -> QX000 is two hand-overs more than QX000 alone.
hand_over() { ms $((($(med "menu_payment_menu.$1") - $(med "menu_only.$1")) / 2)); }
menu_rss() { mib "$(peak_kib "$1" "$MENU_ONLY" QX000)"; }
# No keys: the program stops at its first question.
first_screen_rss() { mib "$(peak_kib "$2" "" "$1")"; }
pdf_rss() { mib "$(peak_kib "$1" "$QX002_KEYS" QX002 QUORVALEX_PRINTER=pdf:$WORK/rss.pdf)"; }
batch_rate() { per_second "$(med "$1.$2")"; }
# Exact cents against single precision, the same portfolio and format.
against_single() {
  if has_exact "$3"; then
    awk -v a="$(med "$1.$3")" -v b="$(med "$2.$3")" 'BEGIN { printf "%.2fx single", a / b }'
  else
    echo -
  fi
}

# The command's start and memory, and the client report against the PDF
# printout of the same loan.
payment_start() { echo "$(ms "$(med "payment.$1")") = $(awk -v a="$(med "payment.$1")" -v b="$(med cat_static)" \
  'BEGIN { printf "%.2fx static", a / b }')"; }
payment_rss() {
  /usr/bin/time -f %M -o "$WORK/payment-rss" "$(bin "$1")/quorvalex" payment --amount 100000 --rate .12 --years 30 \
    >/dev/null
  mib "$(cat "$WORK/payment-rss")"
}
# The libraries the loader maps for a run (each one's initialiser called),
# the program itself not counted.
libraries_loaded() {
  local build=$1
  shift
  LD_DEBUG=libs "$(bin "$build")/quorvalex" "$@" 2>&1 >/dev/null | grep -c 'calling init:' || true
}
payment_libraries() { libraries_loaded "$1" payment --amount 100000 --rate .12 --years 30; }
csv_libraries() { libraries_loaded "$1" schedule "${LOAN_30[@]}" --format csv; }
json_libraries() { libraries_loaded "$1" schedule "${LOAN_30[@]}" --format json; }
chart_libraries() { libraries_loaded "$1" schedule "${LOAN_30[@]}" --format svg; }
report_time() {
  if has_report "$1"; then
    echo "$(ms "$(med "client_report.$1")") = $(awk -v a="$(med "client_report.$1")" -v b="$(med "printer_pdf.$1")" \
      'BEGIN { printf "%.2fx its PDF", a / b }')"
  else
    echo -
  fi
}
static_start() { ms "$(med cat_static)"; }
hello_start() { echo "$(ms "$(med cat_hello)") = $(awk -v a="$(med cat_hello)" -v b="$(med cat_static)" \
  'BEGIN { printf "%.2fx static", a / b }')"; }
if ((${#REPORT_BUILDS[@]} == 2)); then
  cmp -s "$WORK/report.pdf.before" "$WORK/report.pdf.after" && echo "the client report: the same bytes in both builds" \
    || echo "the client report: the builds differ in its bytes" >&2
fi

printf '%-52s %-22s %-22s %s\n' figure before after target
row "QX002 99 x 40 to a file ($(wc -c <"$WORK/print.txt.ref") bytes)" "3x cat" time_of qx002_to_file cat_printout
row "QX002 1 x 30 to a file ($(wc -c <"$WORK/short.txt.ref") bytes)" "2x cat" time_of qx002_short_to_file cat_short
row "QX001 40 years to a pipe ($(wc -c <"$WORK/screen.ref") bytes)" "3x cat" time_of qx001_to_pipe cat_screen
row "QX002 99 x 40 PDF, time" "1000 ms" pdf_time
row "QX002 99 x 40 PDF, peak RSS" "12 MiB" pdf_rss
row "one hand-over (QX000 -> QX005 or back)" "1.0 ms" hand_over
row "QX000 peak RSS" "3 MiB" menu_rss
row "QX002 peak RSS at the first screen" "3 MiB" first_screen_rss QX002
row "QX004 peak RSS at the first screen" "3 MiB" first_screen_rss QX004
row "portfolio of $LOANS loans as CSV, one core" "10000 schedules/s" batch_rate batch
row "the same against cat ($(wc -c <"$WORK/batch.csv.ref") bytes)" "4x cat" against_cat batch cat_batch
row "the same as JSON Lines against cat ($(wc -c <"$WORK/batch.json.ref") bytes)" "4x cat" \
  against_cat batch_json cat_batch_json
row "the same CSV in exact arithmetic, against single" "1.2x single" against_single batch_exact batch
row "JSON Lines in exact arithmetic, against single" "1.2x single" \
  against_single batch_json_exact batch_json
row "a static program's execve to its exit" "-" static_start
row "a C++ hello-world, dynamically linked" "-" hello_start
row "quorvalex payment, start to exit" "2.5x static" payment_start
row "quorvalex payment, peak RSS" "4 MiB" payment_rss
row "libraries loaded: quorvalex payment" "ld.so, libc, libm" payment_libraries
row "libraries loaded: a schedule as CSV" "ld.so, libc, libm" csv_libraries
row "libraries loaded: a schedule as JSON" "ld.so, libc, libm" json_libraries
row "libraries loaded: the chart (SVG)" "-" chart_libraries
row "client report, 30 years ($(pdfinfo "$WORK/report.pdf.after" 2>/dev/null | awk '/^Pages/ { print $2 }') pages)" \
  "2x its PDF" report_time
