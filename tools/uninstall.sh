#!/usr/bin/env bash
# Removes what `make install` put in, as CMake's install manifest lists it
# (DESTDIR included), then the suite's own folders once they are empty.
# usage: tools/uninstall.sh BUILD_FOLDER
set -euo pipefail
manifest=$1/install_manifest.txt
if [ ! -f "$manifest" ]; then
  echo "uninstall: $manifest not found; nothing was installed from $1" >&2
  exit 1
fi
folders=()
while IFS= read -r file; do
  [ -n "$file" ] || continue
  if [ -e "$file" ] || [ -L "$file" ]; then
    rm -f -- "$file"
    echo "removed $file"
  fi
  folder=$(dirname -- "$file")
  [ "$(basename -- "$folder")" = quorvalex ] && folders+=("$folder")
done <"$manifest"
for folder in "${folders[@]}"; do
  [ -d "$folder" ] && rmdir --ignore-fail-on-non-empty -- "$folder"
done
exit 0
