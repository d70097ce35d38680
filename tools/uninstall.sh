#!/usr/bin/env bash
# Removes what `make install` put in, as CMake's install manifest lists it,
# then the suite's own folders once they are empty. The manifest names the
# files without DESTDIR: give the same DESTDIR as to the install.
# usage: [DESTDIR=...] tools/uninstall.sh BUILD_FOLDER
set -euo pipefail
manifest=$1/install_manifest.txt
if [ ! -f "$manifest" ]; then
  echo "uninstall: $manifest not found; nothing was installed from $1" >&2
  exit 1
fi
folders=()
root=${DESTDIR:-}
# The manifest's last line has no line end.
while IFS= read -r listed || [ -n "$listed" ]; do
  [ -n "$listed" ] || continue
  file=$root$listed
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
