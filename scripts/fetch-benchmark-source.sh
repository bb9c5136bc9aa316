#!/bin/sh
# Unpacks the source of Google Benchmark for the Windows build of bench/, which Debian ships
# for Linux only: the source package "benchmark" of the release the machine runs, fetched with
# apt from the distribution's own archive, into build/third_party/benchmark (ignored by git).
# Quick and silent when it is there already; the apt lists it needs go to a temporary
# directory, so the machine's own apt setup is left as it was.
set -eu
cd "$(dirname "$0")/.."

target=build/third_party/benchmark
if [ -f "$target/CMakeLists.txt" ]; then
  exit 0
fi

. /etc/os-release
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists/partial" "$work/download"
cat >"$work/sources.list" <<SOURCES
deb-src http://deb.debian.org/debian ${VERSION_CODENAME} main
SOURCES
options="-o Dir::Etc::SourceList=$work/sources.list -o Dir::Etc::SourceParts=$work/none
-o Dir::State::Lists=$work/lists -o APT::Sandbox::User=root"
# shellcheck disable=SC2086
apt-get $options update -q >/dev/null
# shellcheck disable=SC2086
(cd "$work/download" && apt-get $options source --download-only -q benchmark >/dev/null)

original=$(ls "$work/download"/benchmark_*.orig.tar.* | head -n 1)
mkdir -p "$target"
tar -xf "$original" -C "$target" --strip-components=1
echo "fetch-benchmark-source: $(basename "$original") in $target"
