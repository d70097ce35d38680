#!/bin/bash
# Builds the programs of an earlier commit, the "before" of the whole-program
# table, once: its files from git into FOLDER/source, a Release build in
# FOLDER/build; prints the folder of its programs.
#
#   bench/baseline.sh COMMIT FOLDER [JOBS]
set -euo pipefail

commit=$1
folder=$2
jobs=${3:-4}
source=$folder/source-$commit
build=$folder/build-$commit
if [[ ! -f $source/CMakeLists.txt ]]; then
  rm -rf "$source"
  mkdir -p "$source"
  git archive "$commit" | tar -x -C "$source"
fi
cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_RULE_MESSAGES=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target QX000 QX001 QX002 QX003 QX004 QX005 quorvalex >/dev/null
echo "$build/bin"
