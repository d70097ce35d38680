#!/usr/bin/env bash
# The suite as installed: `cmake --install` of the build folder into a
# scratch DESTDIR, the installed quorvalex command run from another folder
# with a scripted calculation, the man page rendered without warnings, and
# make uninstall leaving nothing behind.
# usage: tests/install_test.sh BUILD_FOLDER
set -euo pipefail
build=$(cd "$1" && pwd)
source_folder=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
# The build's manifest is that of the operator's own make install: kept.
manifest=$build/install_manifest.txt
[ ! -f "$manifest" ] || cp "$manifest" "$scratch/manifest"
restore() {
  if [ -f "$scratch/manifest" ]; then cp "$scratch/manifest" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$scratch"
}
trap restore EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

DESTDIR=$scratch/root cmake --install "$build" --prefix /usr/local >/dev/null
root=$scratch/root/usr/local

expected="bin/quorvalex
lib/quorvalex/QX000
lib/quorvalex/QX001
lib/quorvalex/QX002
lib/quorvalex/QX003
lib/quorvalex/QX004
lib/quorvalex/QX005
lib/quorvalex/quorvalex
lib/quorvalex/quorvalex-draw.so
lib/quorvalex/quorvalex-pdf.so
lib/quorvalex/quorvalex-serve.so
lib/systemd/system/quorvalex.service
share/doc/quorvalex/LICENSE
share/doc/quorvalex/README.md
share/man/man1/quorvalex.1.gz"
installed=$(cd "$root" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort)
[ "$installed" = "$expected" ] || fail "installed files differ:
$(diff <(echo "$expected") <(echo "$installed"))"
[ "$(readlink "$root/bin/quorvalex")" = "../lib/quorvalex/quorvalex" ] \
  || fail "bin/quorvalex is not a link to lib/quorvalex/quorvalex"

# From a folder of its own, with no build folder on the PATH: the menu, the
# payment calculator it hands over to, and the menu again.
mkdir "$scratch/office"
cd "$scratch/office"
status=0
printf 'E100000\r.12\r30\r12\rNX' \
  | QUORVALEX_STATE_DIR="$scratch/state" PATH=/usr/bin:/bin "$root/bin/quorvalex" \
      >"$scratch/out" 2>"$scratch/err" || status=$?
[ "$status" -eq 0 ] || fail "the installed suite exited with status $status: $(cat "$scratch/err")"
[ ! -s "$scratch/err" ] || fail "diagnostics: $(cat "$scratch/err")"
grep -q 'THE PAYMENT IS:    \$1,028.61' "$scratch/out" || fail "no payment in: $(tail -20 "$scratch/out")"
grep -q 'END OF QUORVALEX RUN' "$scratch/out" || fail "the run did not end at the menu"
[ "$(ls -A "$scratch/office")" = "" ] || fail "files left in the working folder"

# A text printout starts without cairo; a PDF loads the drawing installed
# beside the programs.
! ldd "$root/lib/quorvalex/QX002" | grep -q cairo || fail "QX002 links cairo"
! ldd "$root/lib/quorvalex/QX004" | grep -q cairo || fail "QX004 links cairo"
printf '\rJONES\rSTREET\rCITY\r.22\r100000\r.12\r1\r1\r1990\r1\rX' \
  | QUORVALEX_STATE_DIR="$scratch/state" QUORVALEX_PRINTER=pdf:jones.pdf PATH=/usr/bin:/bin \
      "$root/lib/quorvalex/QX002" >/dev/null 2>"$scratch/err" || fail "QX002 with a PDF: $(cat "$scratch/err")"
pdfinfo jones.pdf | grep -q '^Title: *QX002 - JONES$' || fail "no PDF printout from the installed QX002"
rm jones.pdf

# The command links neither the drawing nor the server; a chart through the
# link in bin/ loads the drawing installed beside the command.
for library in cairo pango microhttpd; do
  ! ldd "$root/lib/quorvalex/quorvalex" | grep -q "$library" || fail "the command links $library"
done
QUORVALEX_STATE_DIR="$scratch/state" "$root/bin/quorvalex" schedule --amount 100000 --rate 6 --years 30 \
  --first-month 1 --first-year 2026 --format svg >chart.svg 2>"$scratch/err" || fail "no chart: $(cat "$scratch/err")"
grep -q '<svg' chart.svg || fail "the installed command drew no chart"
rm chart.svg

# The programs answer for the installed version.
version=$("$root/lib/quorvalex/QX005" --version)
[[ "$version" == "QX005 (QUORVALEX) "[0-9]* ]] || fail "version: $version"

warnings=$(MANWIDTH=80 man -l --warnings "$root/share/man/man1/quorvalex.1.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man page warnings: $warnings"
page=$(MANWIDTH=80 man -l "$root/share/man/man1/quorvalex.1.gz" 2>/dev/null)
grep -q 'printouts.log' <<<"$page" || fail "the man page does not render"
# The page and the programs name the same version.
grep -q "QUORVALEX ${version##* } " <<<"$page" || fail "the man page is not of version ${version##* }"

# mandoc's checks, its style notes included, find nothing to say.
lint=$(mandoc -Tlint "$root/share/man/man1/quorvalex.1.gz" 2>&1 || true)
[ -z "$lint" ] || fail "mandoc -Tlint: $lint"

make -s -C "$source_folder" uninstall BUILD="$build" DESTDIR="$scratch/root" >/dev/null
left=$(cd "$scratch/root" && find . -mindepth 1 ! -type d -o -type d -name quorvalex)
[ -z "$left" ] || fail "left after make uninstall: $left"
echo "installed suite ran from $scratch/office and was removed"
