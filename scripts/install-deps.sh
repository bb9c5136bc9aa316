#!/bin/sh
# Installs what the native build and its tests need on Debian 12, only what is missing; with
# package names, those instead. Runs as root (or with sudo available).
# Usage: scripts/install-deps.sh [PACKAGE ...]
#
# A package lock that another package manager holds (the system's automatic updates, say) is
# waited for, up to DURVEX_LOCK_WAIT seconds (default 300, checked every DURVEX_LOCK_POLL
# seconds, default 5); then the install stops with a message that says what holds it.
set -eu

packages="cmake ninja-build g++ pkg-config googletest libgtest-dev libgmock-dev libssl-dev
nlohmann-json3-dev libcli11-dev libcurl4-openssl-dev binutils python3 libbenchmark-dev
clang-format-14 clang-tidy-14"
[ $# -eq 0 ] || packages="$*"
wait_limit=${DURVEX_LOCK_WAIT:-300}
poll=${DURVEX_LOCK_POLL:-5}

missing=""
for package in $packages; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done
[ -n "$missing" ] || exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# apt-get with these arguments, again while another holds the lock, within the wait.
apt_get() {
  started=$(date +%s)
  told=0
  errors=$(mktemp)
  while :; do
    if $sudo env DEBIAN_FRONTEND=noninteractive apt-get "$@" 2>"$errors"; then
      rm -f "$errors"
      return 0
    fi
    if ! grep -qi 'could not get lock\|unable to acquire\|unable to lock' "$errors"; then
      cat "$errors" >&2
      rm -f "$errors"
      return 1
    fi
    holder=$(sed -n 's/.*[Ii]t is held by \(process [0-9]* ([^)]*)\).*/\1/p' "$errors" | head -n 1)
    waited=$(($(date +%s) - started))
    if [ "$waited" -ge "$wait_limit" ]; then
      echo "install: the package lock is still held${holder:+ by $holder} after ${waited} s:" \
        "let that install or update finish, then run this again" \
        "(DURVEX_LOCK_WAIT=SECONDS waits longer)" >&2
      rm -f "$errors"
      return 1
    fi
    if [ "$told" -eq 0 ]; then
      echo "install: another package manager holds the lock${holder:+ ($holder)};" \
        "waiting for it, at most ${wait_limit} s" >&2
      told=1
    fi
    sleep "$poll"
  done
}

echo "installing:$missing"
apt_get update -q
# shellcheck disable=SC2086  # one word per package
apt_get install -y -q $missing
