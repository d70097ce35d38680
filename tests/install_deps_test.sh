#!/usr/bin/env bash
# tools/install-deps.sh against a package manager of stubs: which packages
# it counts as present, which groups it installs, and that apt-get is told
# to wait for the lock.
#   tests/install_deps_test.sh INSTALL_DEPS
set -euo pipefail

script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# dpkg-query answers from $work/states ("PACKAGE STATE" lines; unlisted: not
# installed), apt-get writes its arguments to $work/apt-get, id says root.
mkdir "$work/bin"
cat >"$work/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
state=$(awk -v p="${!#}" '$1 == p { print $2 }' "$STATES")
[ -n "$state" ] || { echo "dpkg-query: no packages found matching ${!#}" >&2; exit 1; }
case "$*" in
  *Status-Abbrev*) printf '%s ' "$state" ;;
  *) case $state in  # the long form of ${Status}
       ii) echo -n "install ok installed" ;; it) echo -n "install ok triggers-pending" ;;
       iW) echo -n "install ok triggers-awaited" ;; iU) echo -n "install ok unpacked" ;;
       rc) echo -n "deinstall ok config-files" ;;
     esac ;;
esac
STUB
printf '#!/usr/bin/env bash\necho "$*" >>"$APT_LOG"\n' >"$work/bin/apt-get"
printf '#!/usr/bin/env bash\necho 0\n' >"$work/bin/id"
chmod +x "$work/bin/"*
export STATES="$work/states" APT_LOG="$work/apt-get" PATH="$work/bin:$PATH"

# The packages of a group as the script lists them, on one line.
packages_of() {
  awk -v g="[$1]=\"" 'index($0, g) { on = 1; sub(/.*="/, "") } on { done = sub(/".*/, ""); printf "%s ", $0; if (done) exit }' \
    "$script" | tr -s ' ' ' ' | sed 's/^ //; s/ $//'
}
# Every package of every group, in the state given.
every_package() {
  for group in build test browser package fuzz bench; do packages_of "$group"; echo; done | tr ' ' '\n' |
    awk -v s="$1" 'NF { print $1, s }'
}
[ -n "$(packages_of build)" ] || fail "no package group build in $script"

# Trigger states count as installed: nothing to install.
for state in ii it iW; do
  every_package "$state" >"$STATES"
  rm -f "$APT_LOG"
  bash "$script" build test browser package fuzz bench >/dev/null || fail "state $state: the script failed"
  [ ! -e "$APT_LOG" ] || fail "state $state: apt-get was run: $(cat "$APT_LOG")"
done

# Building and running need neither the fuzzing nor the benchmark tools.
every_package ii | grep -v -e clang -e benchmark -e strace -e '^time ' >"$STATES"
rm -f "$APT_LOG"
bash "$script" build >/dev/null || fail "build: the script failed"
[ ! -e "$APT_LOG" ] || fail "build installed $(cat "$APT_LOG")"
bash "$script" >/dev/null || fail "no group: the script failed"
[ ! -e "$APT_LOG" ] || fail "no group installed $(cat "$APT_LOG")"

# make fuzz installs its own, and apt-get waits for the lock.
bash "$script" build fuzz >/dev/null || fail "fuzz: the script failed"
grep -q -- "-o DPkg::Lock::Timeout=[1-9]" "$APT_LOG" || fail "apt-get not told to wait for the lock: $(cat "$APT_LOG")"
grep -q "install -y $(packages_of fuzz)\$" "$APT_LOG" || fail "fuzz installed: $(cat "$APT_LOG")"

# A half-installed or removed package is missing.
every_package ii | sed 's/^make ii$/make iU/; s/^cmake ii$/cmake rc/' >"$STATES"
rm -f "$APT_LOG"
bash "$script" build >/dev/null || fail "half-installed: the script failed"
grep -q "install -y cmake make\$" "$APT_LOG" || fail "half-installed: $(cat "$APT_LOG" 2>/dev/null)"
echo "install-deps.sh: every case passed"
