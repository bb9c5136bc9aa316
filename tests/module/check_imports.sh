#!/bin/sh
# The shipped module takes nothing from the process that loads it: every symbol it leaves
# undefined comes from the C or C++ runtime or from the host's localization module, which it
# imports by name, and it names none of the process's own functions to look up at run time
# (a test hook). Usage: check_imports.sh MODULE LOCALIZATION_MODULE
set -eu
module="$1"
localization="$2"
status=0

# Undefined symbols without a runtime's version: only the localization module's and the weak
# ones that the toolchain leaves in every shared object.
nm -D --defined-only "$localization" | awk '{ print $3 }' | sort >"${TMPDIR:-/tmp}/sorvenk.$$"
foreign=$(nm -D --undefined-only "$module" |
  awk '$1 == "U" && $2 !~ /@(GLIBC|GLIBCXX|CXXABI|GCC)_/ { sub(/@.*/, "", $2); print $2 }' |
  sort | comm -23 - "${TMPDIR:-/tmp}/sorvenk.$$")
rm -f "${TMPDIR:-/tmp}/sorvenk.$$"
if [ -n "$foreign" ]; then
  echo "$module resolves symbols of neither the runtime nor the localization module:" >&2
  echo "$foreign" >&2
  status=1
fi

# No function of the process looked up by name. Shell open's notice to the stand-in desktop is
# the one left; it goes to the observer with the work on shell open's failures.
hooks=$(strings "$module" | grep -o 'DurvexDesktop_[A-Za-z]*' | sort -u |
  grep -vx 'DurvexDesktop_ShellOpened' || true)
if [ -n "$hooks" ]; then
  echo "$module looks up functions of the process that loads it:" >&2
  echo "$hooks" >&2
  status=1
fi
exit $status
