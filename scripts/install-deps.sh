#!/bin/sh
# Installs what the native build and its tests need on Debian 12, only what is missing; with
# package names, those instead. Runs as root (or with sudo available).
# Usage: scripts/install-deps.sh [PACKAGE ...]
set -eu

packages="cmake ninja-build g++ pkg-config googletest libgtest-dev libgmock-dev libssl-dev
nlohmann-json3-dev libcli11-dev libcurl4-openssl-dev binutils python3 libbenchmark-dev
clang-format-14 clang-tidy-14"
[ $# -eq 0 ] || packages="$*"

missing=""
for package in $packages; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done

if [ -n "$missing" ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "installing:$missing"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q $missing
fi
