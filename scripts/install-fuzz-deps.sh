#!/bin/sh
# Installs what the fuzz build needs on Debian 12: clang and its runtime libraries (libFuzzer,
# the sanitizers), then checks that clang++ links a libFuzzer program. Quick and silent when
# everything is already there; fails when the fuzz build cannot be made here.
set -eu

"$(dirname "$0")/install-deps.sh" clang libclang-rt-14-dev

probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf '%s\n' '#include <cstddef>' '#include <cstdint>' \
  'extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }' >"$probe/probe.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" 2>"$probe/log"; then
  echo "install-fuzz-deps: clang++ does not link a libFuzzer program:" >&2
  cat "$probe/log" >&2
  exit 1
fi
