#!/usr/bin/env bash
# What a Debian administrator checks of the package before installing it:
# lintian finds no error or warning, and every program carries the
# hardening flags. Control-flow protection is not asked for: Debian 12's
# own C start files lack it, so no program linked there can show it.
# usage: tools/check-package.sh PACKAGE.deb BIN_DIR
# BIN_DIR holds the same programs before stripping (the build's bin/).
set -euo pipefail
package=$1
bin_dir=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
lintian --fail-on error,warning "$package" 2> >(grep -v '^running with root privileges' >&2)
dpkg-deb -x "$package" "$scratch"
programs=$scratch/usr/lib/quorvalex
static=() dynamic=()
for program in "$programs"/QX00? "$programs"/quorvalex; do
  if readelf -l "$program" | grep -q 'Requesting program interpreter'; then
    dynamic+=("$program")
  else
    static+=("$program")
  fi
done
hardening-check --quiet --nocfprotection "${dynamic[@]}"
# The PDF drawing module makes no fortifiable call whose size the compiler
# knows (it is built with the same flags), so only the rest is asked of it;
# nor does the chart and report drawing. The server does.
hardening-check --quiet --nocfprotection --nofortify "$programs"/quorvalex-pdf.so "$programs"/quorvalex-draw.so
hardening-check --quiet --nocfprotection "$programs"/quorvalex-serve.so
# hardening-check finds the stack protector of a program by its dynamic
# symbols, which a statically linked one has none of; so the unstripped
# program of the build is asked instead: its own functions must call the
# protector's failure routine.
((${#static[@]} > 0)) && hardening-check --quiet --nocfprotection --nostackprotector "${static[@]}"
for program in "${static[@]}"; do
  name=$(basename "$program")
  protected=$(objdump -d --no-show-raw-insn -C "$bin_dir/$name" | awk '
    /^[0-9a-f]+ <.*>:$/ { function_name = $0 }
    /call.*<__stack_chk_fail/ && function_name ~ /<qx::/ { seen[function_name] = 1 }
    END { print length(seen) }')
  if ((protected == 0)); then
    echo "$name: no function of its own carries the stack protector" >&2
    exit 1
  fi
done
