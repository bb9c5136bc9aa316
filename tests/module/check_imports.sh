#!/bin/sh
# The shipped module takes nothing from the process that loads it: every symbol it leaves
# undefined is defined by a library it names itself (the C and C++ runtimes, the host's
# localization module that it imports by name, a sanitizer's runtime), and it names none of the
# process's own functions to look up at run time (a test hook). Usage: check_imports.sh MODULE
set -eu
module="$1"
if [ ! -f "$module" ]; then
  echo "no module at $module" >&2
  exit 1
fi
status=0
defined="${TMPDIR:-/tmp}/durvex-defined.$$"
trap 'rm -f "$defined"' EXIT

# What the libraries it needs define, as the loader finds them, the loader itself included.
for library in $(ldd "$module" | awk '$2 == "=>" && $3 ~ /^\// { print $3 } $1 ~ /^\// { print $1 }'); do
  nm -D --defined-only "$library" | awk '{ sub(/@.*/, "", $3); print $3 }'
done | sort -u >"$defined"
foreign=$(nm -D --undefined-only "$module" | awk '$1 == "U" { sub(/@.*/, "", $2); print $2 }' |
  sort -u | comm -23 - "$defined")
if [ -n "$foreign" ]; then
  echo "$module resolves symbols that no library it needs defines:" >&2
  echo "$foreign" >&2
  status=1
fi

# No function of the process looked up by name: a host's desktop watches and answers through the
# observed build's observer, so the shipped module holds no DurvexDesktop_ name at all.
hooks=$(strings "$module" | grep -o 'DurvexDesktop_[A-Za-z0-9_]*' | sort -u || true)
if [ -n "$hooks" ]; then
  echo "$module looks up functions of the process that loads it:" >&2
  echo "$hooks" >&2
  status=1
fi
exit $status
