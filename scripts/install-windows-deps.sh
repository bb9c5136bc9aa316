#!/bin/sh
# Installs what the Windows build and its tests need on Debian 12: the mingw-w64 cross compilers
# (i686 and x86_64) and Wine for both, 32-bit Wine from the i386 architecture.
# Quick and silent when everything is already there; run it as root or with sudo available.
set -eu

packages="mingw-w64 wine wine32:i386 wine64"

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
  echo "install-windows-deps: run as root (or install sudo) to install: $packages" >&2
  exit 1
fi

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y $packages
