#!/bin/sh
# Checks the project's code without building it: every #include of the module, the stand-in
# host and the tools follows the layer order (scripts/check_layers.py), every C and C++ file
# that git knows follows .clang-format, and the module, the stand-in host, the tools and the
# sample game pass .clang-tidy, using the compile commands of a configured build (build/dev by
# default).
# Usage: scripts/check-code.sh [BUILD_DIR]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/dev}

if ! python3 scripts/check_layers.py; then
  echo "check-code: the includes above stand against the layer order (README, Working on Durvex)" >&2
  exit 1
fi

files=$(git ls-files '*.c' '*.cpp' '*.h')
# shellcheck disable=SC2086
if ! clang-format-14 --dry-run -Werror $files; then
  echo "check-code: run clang-format-14 -i on the files above" >&2
  exit 1
fi

# The test suites are left out: they build with a GCC precompiled header that clang cannot read,
# and what the analysis finds in them matters less than in the code they test. On a machine of
# fewer than four cores only the module and the stand-in host are analysed (measured: 170 s of
# CPU there, under 90 s on two cores; the tools add 90 s more); DURVEX_ALL_TIDY=1 analyses all.
parts="src|crypto|hostsim|tools|samples"
if [ "$(nproc)" -lt 4 ] && [ "${DURVEX_ALL_TIDY:-0}" != 1 ]; then
  echo "check-code: $(nproc) cores: clang-tidy analyses src/ and hostsim/ only" >&2
  parts="src|crypto|hostsim"
fi
run-clang-tidy-14 -quiet -j "$(nproc)" -p "$build" \
  "^$(pwd)/($parts)/.*\.(c|cpp)$" >"$build/clang-tidy.log" 2>&1 || {
  grep -E "(warning|error):" "$build/clang-tidy.log" >&2 || cat "$build/clang-tidy.log" >&2
  echo "check-code: clang-tidy found the faults above (whole log: $build/clang-tidy.log)" >&2
  exit 1
}
