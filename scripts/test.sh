#!/bin/sh
# Builds the module, the stand-in host and the tools, and runs every test through CTest:
# the native suite, then the same suite under AddressSanitizer and UndefinedBehaviorSanitizer
# (on fewer than four cores the latter only),
# then the demo and, on four cores or more, the rest of the release build and its suite, then,
# when clang with libFuzzer can be installed, each fuzz target for 20 seconds on its
# corpus, then, when the Windows toolchain and Wine can be installed, the Windows builds for
# i686 and x86_64 with their suites under Wine and the release DLLs with the C host. The C host
# runs in each of them: natively, under the sanitizers and under Wine.
set -eu
cd "$(dirname "$0")/.."

# How long each step took, said at the end, also when a step fails.
started=$(date +%s)
step_started=$started
steps=""
step() {
  now=$(date +%s)
  steps="$steps, $1 $((now - step_started)) s"
  step_started=$now
}
say_times() {
  echo "test: $(($(date +%s) - started)) s on $(nproc) cores${steps:+: ${steps#, }}" >&2
}

scripts/install-deps.sh
step "install"

run() {
  for preset in "$@"; do
    cmake --preset "$preset"
    cmake --build --preset "$preset"
    ctest --preset "$preset"
    step "$preset"
  done
}

# The fuzz smoke is a build of its own; on a machine of fewer than four cores it is left out to
# keep the whole run under twenty minutes (DURVEX_ALL_FUZZ=1 runs it anyway). The dev and asan
# suites replay every fuzz corpus either way.
want_fuzz=1
if [ "$(nproc)" -lt 4 ] && [ "${DURVEX_ALL_FUZZ:-0}" != 1 ]; then
  echo "test: $(nproc) cores: the fuzz smoke is not run; the suites replay the fuzz corpora" >&2
  want_fuzz=0
fi

# The browser, the fuzz and the Windows toolchains install while the native suites build and
# run: on a new machine the installs take minutes, mostly waiting on the network and the disk.
# One install after the other, as the package manager takes one at a time. The browser (for
# the lobby's report test, skipped with its reason where it could not be installed) comes
# first, so that it is there when the native suites reach that test.
installs=$(mktemp -d)
# A run that stops early still lets an install finish: a package manager stopped halfway leaves
# the machine's packages broken.
trap 'if [ -n "${installing:-}" ]; then wait "$installing" || true; fi; rm -rf "$installs"; say_times' EXIT
(
  # The browser alone, without what Debian recommends beside it (printing and desktop
  # services: more to fetch than the browser itself).
  printf 'APT::Install-Recommends "false";\n' >"$installs/apt.conf"
  APT_CONFIG="$installs/apt.conf" scripts/install-deps.sh chromium || true
  if [ "$want_fuzz" = 1 ]; then
    scripts/install-fuzz-deps.sh && echo ok >"$installs/fuzz"
  fi
  scripts/install-windows-deps.sh && echo ok >"$installs/windows"
) >"$installs/log" 2>&1 </dev/null &
installing=$!

# The native suite, without and then with the sanitizers. On a machine of fewer than four cores
# it runs once, under the sanitizers only, which check all that the plain build does and more
# (DURVEX_ALL_DEV=1 runs the plain build's suite too); the plain build is still configured
# there, for the static analysis below.
if [ "$(nproc)" -ge 4 ] || [ "${DURVEX_ALL_DEV:-0}" = 1 ]; then
  run dev asan
else
  echo "test: $(nproc) cores: the native suite runs under the sanitizers only" >&2
  cmake --preset dev >/dev/null
  run asan
fi

# The Quick start as a newcomer runs it: the demo (which builds the part of the release build
# that its tour needs), then, on a machine of four cores or more, the rest of that release build
# and its suite, so that a warning or a failure of the optimised build is seen here first
# (DURVEX_ALL_RELEASE=1 asks for them anyway); the dev and asan suites run the same tests.
scripts/demo/demo.sh
step "demo"
if [ "$(nproc)" -ge 4 ] || [ "${DURVEX_ALL_RELEASE:-0}" = 1 ]; then
  # The demo configured the release build without its suites; the preset brings them back.
  cmake --preset release >/dev/null
  cmake --build --preset release
  ctest --preset release
  step "release"
else
  echo "test: $(nproc) cores: the rest of the release build and its suite are left out" >&2
fi

# The formatting and the static analysis of the project's code, over the dev build's compile
# commands.
scripts/check-code.sh build/dev
step "check-code"

wait "$installing" || true
installing=""
cat "$installs/log" >&2
step "waiting for the installs"

presets=""
if [ -f "$installs/fuzz" ]; then
  presets="fuzz"
elif [ "$want_fuzz" = 1 ]; then
  echo "test: no clang with libFuzzer here; the fuzz targets only replay their corpora" >&2
fi
if [ -f "$installs/windows" ]; then
  # The i686 DLL is what a host ships; on a small machine the x86_64 suite is left to a bigger
  # one (DURVEX_ALL_WINDOWS=1 runs it anyway), to keep the whole run under twenty minutes.
  presets="$presets mingw-i686"
  if [ "$(nproc)" -ge 4 ] || [ "${DURVEX_ALL_WINDOWS:-0}" = 1 ]; then
    presets="$presets mingw-x64"
  else
    echo "test: $(nproc) cores: the x86_64 Windows suite is not run" >&2
  fi
  # The release DLLs as a host ships them, each checked and driven by the C host: small builds
  # without the suites. The i686 one is what a host ships, so it runs on every machine.
  presets="$presets mingw-i686-release"
  if [ "$(nproc)" -ge 4 ] || [ "${DURVEX_ALL_WINDOWS:-0}" = 1 ]; then
    presets="$presets mingw-x64-release"
  fi
else
  echo "test: no Windows toolchain and Wine here; the Windows suites are not run" >&2
fi

# shellcheck disable=SC2086
run $presets
