#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# As root it runs apt-get; otherwise it names the command and stops.
set -euo pipefail

packages=(g++ cmake make pkg-config libgtest-dev libvterm-dev libcairo2-dev libutf8proc-dev
          fonts-dejavu-core poppler-utils libbenchmark-dev libcli11-dev man-db dpkg-dev file
          nlohmann-json3-dev libcsv-dev parallel strace time clang-14 libclang-rt-14-dev)
# The portfolio test across two hosts: sshd in network namespaces, rsync
# for the program parallel sends along.
host_test_packages=(openssh-server iproute2 rsync)
missing=()
for package in "${packages[@]}" "${host_test_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
    || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run: sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get install -y "${missing[@]}" || { apt-get update && apt-get install -y "${missing[@]}"; }
