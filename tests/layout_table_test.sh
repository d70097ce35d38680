#!/usr/bin/env bash
# README's Layout table says what each folder uses: its "Uses" column must
# name exactly the folders of the folder's CMakeLists.txt, the DEPENDS of
# its quorvalex_subsystem() or, where the folder builds no library of its
# own (bench/, tests/), its `set(<folder>_uses ...)`. Every folder with a
# CMakeLists.txt has a row.
# usage: tests/layout_table_test.sh SOURCE_FOLDER
set -euo pipefail
source=$1
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# The words of a folder's CMakeLists.txt after `DEPENDS` up to the next
# keyword or `)`, or those of its `set(<folder>_uses ...)`; one a line, sorted.
declared() {
  local folder=$1
  tr '\n' ' ' <"$source/$folder/CMakeLists.txt" | awk -v folder="$folder" '{
    if (match($0, "quorvalex_subsystem\\(" folder "[ )][^)]*")) {
      call = substr($0, RSTART, RLENGTH)
      n = split(call, words, " ")
      listing = 0
      for (i = 1; i <= n; i++) {
        if (words[i] == "DEPENDS") { listing = 1; continue }
        if (words[i] ~ /^[A-Z_]+$/) listing = 0
        if (listing) print words[i]
      }
    } else if (match($0, "set\\(" folder "_uses [^)]*")) {
      n = split(substr($0, RSTART, RLENGTH), words, " ")
      for (i = 2; i <= n; i++) print words[i]
    } else {
      print "(no DEPENDS found)"
    }
  }' | LC_ALL=C sort
}

table=$(grep -E '^\| `[a-z_]+/` \|' "$source/README.md") || fail "README.md has no Layout table"
listed=""
while IFS= read -r row; do
  folder=$(sed -E 's/^\| `([a-z_]+)\/`.*/\1/' <<<"$row")
  listed+="$folder "
  if [ ! -f "$source/$folder/CMakeLists.txt" ]; then
    fail "README's Layout table lists $folder/, which has no CMakeLists.txt"
    continue
  fi
  uses=$(sed -E 's/.*\| *([^|]*[^| ]|) *\|$/\1/' <<<"$row" | tr -d ' ' | tr ',' '\n' | sed '/^$/d' | LC_ALL=C sort)
  depends=$(declared "$folder")
  if [ "$uses" != "$depends" ]; then
    fail "$folder/: README's Uses column says [$(echo $uses)], $folder/CMakeLists.txt [$(echo $depends)]"
  fi
done <<<"$table"

for list in "$source"/*/CMakeLists.txt; do
  folder=$(basename "$(dirname "$list")")
  [[ " $listed" == *" $folder "* ]] || fail "$folder/ has no row in README's Layout table"
done
[ "$failures" -eq 0 ] || exit 1
echo "README's Layout table names every folder's DEPENDS"
