#!/bin/sh
# install-deps.sh with a stand-in apt-get that finds the package lock held for its first N
# calls: held for a while, it is waited for and the install goes on; held past the wait, the
# install stops and names the holder; another failure is reported at once, with no wait.
# Usage: install_lock_test.sh scripts/install-deps.sh
set -eu
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"

# Nothing is installed; sudo runs what it is given.
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
# apt-get: "locked" for the first $LOCKED calls, then it records its arguments; with FAIL set
# it fails as a broken mirror does.
cat >"$work/bin/apt-get" <<'STUB'
#!/bin/sh
count=$(($(cat "$WORK/count" 2>/dev/null || echo 0) + 1))
echo "$count" >"$WORK/count"
if [ -n "${FAIL:-}" ]; then
  echo "E: Failed to fetch http://deb.example/dists/bookworm/InRelease" >&2
  exit 100
fi
if [ "$count" -le "$LOCKED" ]; then
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (unattended-upgr)" >&2
  echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
  exit 100
fi
echo "$*" >>"$WORK/calls"
STUB
chmod +x "$work/bin/dpkg-query" "$work/bin/sudo" "$work/bin/apt-get"

failures=0
fail() {
  echo "FAIL: $1" >&2
  sed 's/^/  | /' "$work/err" >&2
  failures=$((failures + 1))
}
# run LOCKED WAIT [FAIL]: the script's status; its standard error in $work/err.
run() {
  rm -f "$work/count" "$work/calls"
  status=0
  env PATH="$work/bin:$PATH" WORK="$work" LOCKED="$1" DURVEX_LOCK_WAIT="$2" \
    DURVEX_LOCK_POLL=0.05 FAIL="${3:-}" sh "$script" cmake ninja-build >/dev/null 2>"$work/err" ||
    status=$?
  return 0
}

# 1: held for three calls, then free: one message, and the update and the install run.
run 3 30
[ "$status" -eq 0 ] || fail "a lock held for a while: status $status"
[ "$(grep -c 'another package manager holds the lock (process 4242 (unattended-upgr))' \
  "$work/err")" -eq 1 ] || fail "a lock held for a while: not said once"
[ "$(cat "$work/calls" 2>/dev/null)" = "$(printf 'update -q\ninstall -y -q cmake ninja-build')" ] ||
  fail "a lock held for a while: apt-get ran $(cat "$work/calls" 2>/dev/null)"

# 2: held past a wait of one second: stops, names the holder, within a few seconds.
started=$(date +%s)
run 1000000 1
took=$(($(date +%s) - started))
[ "$status" -ne 0 ] || fail "a lock held past the wait: status 0"
grep -q 'the package lock is still held by process 4242 (unattended-upgr) after [0-9]* s' \
  "$work/err" || fail "a lock held past the wait: no message naming the holder"
[ "$took" -le 5 ] || fail "a lock held past the wait: took $took s"
[ ! -e "$work/calls" ] || fail "a lock held past the wait: apt-get went on"

# 3: another failure: reported as it is, at once, with no wait.
run 0 30 yes
[ "$status" -ne 0 ] || fail "a failed fetch: status 0"
grep -q 'Failed to fetch' "$work/err" || fail "a failed fetch: its error is not shown"
! grep -q 'waiting' "$work/err" || fail "a failed fetch: waited for a lock"
[ "$(cat "$work/count")" -eq 1 ] || fail "a failed fetch: apt-get ran $(cat "$work/count") times"

[ "$failures" -eq 0 ] && echo "install: every lock case passed"
