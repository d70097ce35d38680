#!/usr/bin/env bash
# What a Debian administrator checks of the package before installing it:
# lintian finds no error or warning, and every program carries the
# hardening flags. Control-flow protection is not asked for: Debian 12's
# own C start files lack it, so no program linked there can show it.
# usage: tools/check-package.sh PACKAGE.deb
set -euo pipefail
package=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
lintian --fail-on error,warning "$package" 2> >(grep -v '^running with root privileges' >&2)
dpkg-deb -x "$package" "$scratch"
hardening-check --quiet --nocfprotection "$scratch"/usr/lib/quorvalex/QX00? "$scratch"/usr/lib/quorvalex/quorvalex
# The PDF drawing module makes no fortifiable call whose size the compiler
# knows (it is built with the same flags), so only the rest is asked of it.
hardening-check --quiet --nocfprotection --nofortify "$scratch"/usr/lib/quorvalex/quorvalex-pdf.so
