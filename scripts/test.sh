#!/bin/sh
# Builds the module, the stand-in host and the tools, and runs every test through CTest:
# the native suite, then the same suite under AddressSanitizer and UndefinedBehaviorSanitizer,
# then, when the Windows toolchain and Wine can be installed, the Windows builds for i686 and
# x86_64 with their suites under Wine.
set -eu
cd "$(dirname "$0")/.."

scripts/install-deps.sh

presets="dev asan"
if scripts/install-windows-deps.sh; then
  presets="$presets mingw-i686 mingw-x64"
else
  echo "test: no Windows toolchain and Wine here; the Windows suites are not run" >&2
fi

for preset in $presets; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
