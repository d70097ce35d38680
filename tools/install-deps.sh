#!/usr/bin/env bash
# Installs the Debian packages of the named groups, when missing:
#   tools/install-deps.sh GROUP...      (no group: build)
# As root it runs apt-get, waiting for another package run to let go of the
# package manager's lock; otherwise it names the command and stops.
set -euo pipefail

declare -A groups=(
  # building the suite and its tests, and running it (the PDF font)
  # (Pango for the chart and the client report, libmicrohttpd for quorvalex serve)
  [build]="g++ cmake make pkg-config libgtest-dev libvterm-dev libcairo2-dev libutf8proc-dev libcli11-dev
           nlohmann-json3-dev libcsv-dev libfontconfig-dev fonts-dejavu-core libpango1.0-dev libmicrohttpd-dev"
  # what the tests start: the PDF reader, GNU parallel, man for the installed page,
  # sshd and namespaces for the portfolio across two hosts, systemd-analyze for
  # the service unit
  [test]="poppler-utils parallel man-db mandoc fonts-wqy-microhei libtext-csv-perl
          openssh-server iproute2 rsync systemd"
  # make package
  [package]="dpkg-dev file lintian devscripts"
  # make fuzz
  [fuzz]="clang-14 libclang-rt-14-dev"
  # the test of quorvalex serve in a real browser: headless Chromium through Selenium,
  # and axe-core from npm (browser_npm below)
  [browser]="chromium chromium-driver python3-selenium"
  # make bench (ab and wrk load quorvalex serve beside nginx serving the same
  # bytes, on a port and with a configuration of the bench's own), and
  # tools/count-writes.sh
  [bench]="libbenchmark-dev time strace valgrind apache2-utils wrk nginx"
)
# How long apt-get waits for the lock held by another run, in seconds.
lock_timeout=${QUORVALEX_APT_LOCK_TIMEOUT:-600}

[ $# -eq 0 ] && set -- build
wanted=()
for group in "$@"; do
  [ -n "${groups[$group]+set}" ] || { echo "install-deps.sh: no group \"$group\" (${!groups[*]})" >&2; exit 2; }
  read -r -a listed <<<"${groups[$group]//$'\n'/ }"
  wanted+=("${listed[@]}")
done

# Present whatever its trigger state: installed (ii), triggers pending (it)
# or awaited (iW) all work.
missing=()
for package in "${wanted[@]}"; do
  state=$(dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null || true)
  [[ $state =~ ^.[itW] ]] || missing+=("$package")
done
# The browser test's npm packages (axe-core), pinned by web/tests/package-lock.json
# and installed into web/tests/node_modules, with npm from Debian when there is none.
browser_npm() {
  local folder version
  folder="$(cd "$(dirname "$0")/.." && pwd)/web/tests"
  version=$(sed -n 's/.*"axe-core": *"\([^"]*\)".*/\1/p' "$folder/package.json")
  grep -qs "\"version\": *\"$version\"" "$folder/node_modules/axe-core/package.json" && return 0
  if ! command -v npm >/dev/null; then
    if [ "$(id -u)" -ne 0 ]; then
      echo "Missing npm. Run: sudo apt-get install -y npm" >&2
      return 1
    fi
    DEBIAN_FRONTEND=noninteractive apt-get -o "DPkg::Lock::Timeout=$lock_timeout" install -y npm
  fi
  echo "Installing the browser test's npm packages into $folder"
  npm ci --prefix "$folder" --no-audit --no-fund --loglevel=error
}
wants_browser=false
for group in "$@"; do [ "$group" = browser ] && wants_browser=true; done

if [ ${#missing[@]} -eq 0 ]; then
  if $wants_browser; then browser_npm; fi
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run: sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt=(apt-get -o "DPkg::Lock::Timeout=$lock_timeout" -o "Acquire::Lock::Timeout=$lock_timeout")
"${apt[@]}" install -y "${missing[@]}" || { "${apt[@]}" update && "${apt[@]}" install -y "${missing[@]}"; }
if $wants_browser; then browser_npm; fi
