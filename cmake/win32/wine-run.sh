#!/bin/sh
# Runs a Windows program under Wine in a prefix made for the build:
#   wine-run.sh PREFIX ARCH PROGRAM [ARGUMENT...]
# Without a program it only makes the prefix.
# ARCH is win32 or win64. The prefix is made on first use (once, under a lock, so that tests
# started in parallel wait for it) without the crash dialog, so that a crashing test fails
# instead of waiting for a click, and with the null graphics driver, so that top-level windows
# exist without a display. With DURVEX_WINEPREFIX_TEMPLATE naming a prefix made so, a new prefix
# is a copy of it: the same prefix in a fraction of a second, where making one takes many. The
# copy links the template's programs and libraries, which no test changes, and copies the
# registry and the profiles, which Wine writes (about 600 MB less on the disk for each).
# The program's exit code is this script's.
set -eu

prefix=$(realpath -m "$1")
arch=$2
shift 2

export WINEPREFIX="$prefix"
export WINEARCH="$arch"
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko installers, no desktop menu entries.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}"

if [ ! -f "$prefix/.ready" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$prefix/.ready" ]; then
      rm -rf "${prefix:?}"
      template=${DURVEX_WINEPREFIX_TEMPLATE:-}
      if [ -n "$template" ] && [ -f "$template/.ready" ]; then
        # A prefix holds no path of its own, so a copy is one; .ready comes with it.
        rm -rf "${prefix:?}.new"
        cp -al "$template" "$prefix.new"
        find "$prefix.new" -type f \( -name '*.reg' -o -iname '*.ini' \) \
          -exec sh -c 'for f; do cp -p "$f" "$f.own" && mv "$f.own" "$f"; done' sh {} +
        mv "$prefix.new" "$prefix"
        exit 0
      fi
      wine wineboot --init >/dev/null 2>&1
      wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
        >/dev/null 2>&1
      # Windows without a display: the null graphics driver still makes, finds and shows them.
      wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
      wineserver --wait
      touch "$prefix/.ready"
    fi
  ) 9>"$prefix.lock"
fi

if [ $# -eq 0 ]; then
  exit 0
fi

# Under load Wine now and then fails to start the program at all ("Application could not be
# started", on either stream); that is the emulator, not the test, so such a start is tried
# again, four times at most, a moment apart (tries at once failed together). The program's own
# output, passed on when it ends, and its exit code pass through unchanged.
output=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$output" "$errors"' EXIT
for attempt in 1 2 3 4 5; do
  status=0
  wine "$@" >"$output" 2>"$errors" || status=$?
  if [ "$status" -ne 0 ] && [ "$attempt" -lt 5 ] &&
     grep -q "Application could not be started" "$output" "$errors"; then
    sleep "$attempt"
    continue
  fi
  cat "$output"
  cat "$errors" >&2
  exit "$status"
done
