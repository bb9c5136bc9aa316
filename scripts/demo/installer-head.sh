#!/bin/sh
# Pine's installer: the game's program follows this script in the same file. It puts the game
# in Games/Pine of the host directory given and leaves the install record in its registry file.
set -eu
host="$1"
self="$0"
mkdir -p "$host/Games/Pine"
lines=$(awk '/^__PAYLOAD__$/ { print NR + 1; exit }' "$self")
tail -n +"$lines" "$self" > "$host/Games/Pine/pine-game"
chmod +x "$host/Games/Pine/pine-game"
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Pine]\r\n"Exe"="Games\\\\Pine\\\\pine-game"\r\n' \
  > "$host/registry.reg"
echo "Pine installed in $host/Games/Pine"
exit 0
__PAYLOAD__
