#!/usr/bin/env bash
# What README shows a newcomer holds: its piped run of the menu ends with
# status 0 and nothing on stderr, and each .deb it names is the file
# `make package` makes (CPack's DEB-DEFAULT name, from the build's
# CPackConfig.cmake and this machine's architecture).
# usage: tests/readme_test.sh SOURCE_FOLDER BIN_FOLDER BUILD_FOLDER
set -uo pipefail
source=$1
bin=$2
build=$3
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

mapfile -t examples < <(grep -E "^    printf '[^']*' \| build/bin/QX000$" "$source/README.md")
[ ${#examples[@]} -gt 0 ] || fail "README shows no piped run of build/bin/QX000"
for example in "${examples[@]}"; do
  keys=$(sed -E "s/^    printf '([^']*)' .*/\1/" <<<"$example")
  (cd "$scratch" && printf "$keys" | QUORVALEX_STATE_DIR=$scratch TERM=dumb "$bin/QX000" >out 2>err)
  status=$?
  [ "$status" -eq 0 ] || fail "${example# *}: status $status: $(cat "$scratch/err")"
  [ ! -s "$scratch/err" ] || fail "${example# *}: said on stderr: $(cat "$scratch/err")"
  grep -q "END OF QUORVALEX RUN" "$scratch/out" || fail "${example# *}: the run did not end at the menu"
done

setting() { sed -n "s/^set($1 \"\\(.*\\)\")\$/\\1/p" "$build/CPackConfig.cmake"; }
made="$(setting CPACK_PACKAGE_NAME)_$(setting CPACK_PACKAGE_VERSION)-$(setting CPACK_DEBIAN_PACKAGE_RELEASE)_$(dpkg --print-architecture).deb"
mapfile -t named < <(grep -o -E 'quorvalex_[A-Za-z0-9.~+_-]*\.deb' "$source/README.md")
[ ${#named[@]} -gt 0 ] || fail "README names no .deb"
for name in "${named[@]}"; do
  [ "$name" = "$made" ] || fail "README names $name; make package makes $made"
done

[ "$failures" -eq 0 ] || exit 1
echo "README's piped run ends with status 0; its ${#named[@]} .deb names are $made"
