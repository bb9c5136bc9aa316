#!/bin/sh
# Lists the functions that the shared module defines in its dynamic symbol table; the only
# one of ours must be CreateObject.
set -eu
module="$1"
functions=$(nm -D --defined-only "$module" | awk '$2 == "T" || $2 == "W" || $2 == "i" { print $3 }')
if [ "$functions" != "CreateObject" ]; then
  echo "exported functions of $module:" >&2
  echo "$functions" >&2
  exit 1
fi
