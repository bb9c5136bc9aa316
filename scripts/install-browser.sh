#!/bin/sh
# Installs the headless browser that the lobby's report test opens its page in: Debian's
# chromium. Quick and silent when it is already there; run it as root or with sudo available.
# Without it the report test is skipped, with its reason.
set -eu

packages="chromium"

have_all() {
  for p in $packages; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || return 1
  done
}

if have_all; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  sudo=""
elif command -v sudo >/dev/null 2>&1; then
  sudo="sudo"
else
  echo "install-browser: run as root (or install sudo) to install: $packages" >&2
  exit 1
fi

# Another install may hold the package lock for a while: wait for it rather than fail.
$sudo apt-get -o DPkg::Lock::Timeout=600 update
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y \
  --no-install-recommends $packages
