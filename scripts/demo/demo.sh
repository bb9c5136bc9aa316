#!/bin/sh
# A short tour of the module at work in the lobby simulator: a game that is not installed is
# downloaded from a local mirror (the first mirror dead, the second working), installed, and
# launched; a game that asks for its download directory goes through the dialog; a game's web
# page is opened.
set -eu
cd "$(dirname "$0")/../.."
root=$(pwd)

# The build's output goes to a log; on failure its last lines are shown, and where the rest is.
log="$root/build/demo.log"
mkdir -p "$root/build"
: >"$log"
failed() {
  printf '\n%s failed; the end of %s:\n' "$1" "$log" >&2
  tail -n 40 "$log" >&2
  exit 1
}
quietly() {
  what=$1
  shift
  "$@" >>"$log" 2>&1 || failed "$what"
}
# Ninja's "[done/total]" lines condensed to one line that counts up on a terminal, and to a line
# for every tenth of the way elsewhere.
progress() {
  if [ -t 1 ]; then tty=1; else tty=0; fi
  awk -v tty="$tty" '
    match($0, /^\[[0-9]+\/[0-9]+\]/) {
      split(substr($0, 2, RLENGTH - 2), n, "/")
      if (tty) { printf "\r  %d of %d steps", n[1], n[2]; fflush() }
      else if (int(10 * n[1] / n[2]) > shown) {
        shown = int(10 * n[1] / n[2]); printf "  %d of %d steps\n", n[1], n[2]; fflush()
      }
    }
    END { if (tty) printf "\n" }'
}
# Only what the tour runs: the module, the stand-in host, the lobby, launchblock and the sample
# game (the target host_directory), in the release build.
build() {
  status=$(mktemp)
  echo 0 >"$status"
  { cmake --build --preset release --target host_directory 2>&1 || echo $? >"$status"; } |
    tee -a "$log" | progress
  code=$(cat "$status")
  rm -f "$status"
  [ "$code" -eq 0 ] || failed "The build"
}
# What the tour builds needs only these: not the test suites' GoogleTest, the benchmarks'
# library or the code checks' clang tools, which the test command installs for itself.
tour_packages="cmake ninja-build g++ pkg-config libssl-dev nlohmann-json3-dev libcli11-dev
libcurl4-openssl-dev"
# The install's own lines (what it installs, a wait for a held package lock) reach the terminal
# too; the rest goes to the log.
install() {
  status=$(mktemp)
  echo 0 >"$status"
  # shellcheck disable=SC2086  # one word per package
  { scripts/install-deps.sh $tour_packages 2>&1 || echo $? >"$status"; } |
    tee -a "$log" | { grep --line-buffered '^install' || true; }
  code=$(cat "$status")
  rm -f "$status"
  [ "$code" -eq 0 ] || failed "Installing"
}
echo "Installing what the tour's build needs (only what is missing)..."
install
echo "Configuring the release build (build/release)..."
quietly "Configuring" cmake --preset release -DDURVEX_BUILD_TESTS=OFF -DDURVEX_BUILD_ABI_CHECK=OFF \
  -DDURVEX_BUILD_BENCH=OFF
echo "Building the module, the stand-in host, the lobby, launchblock and the sample game..."
build

demo="$root/build/demo"
host="$demo/host"
mirror="$demo/mirror"
rm -rf "$demo"
quietly "Installing the tour" cmake --install build/release --prefix "$host"
mkdir -p "$mirror/pine" "$host/games"

# The mirror: Pine's installer, with the game inside it.
cat scripts/demo/installer-head.sh "$host/pine-game" > "$mirror/pine/pine-setup.sh"
chmod +x "$mirror/pine/pine-setup.sh"
printf 'Fir, a game that asks where to go\n' > "$mirror/fir-setup.exe"

cat > "$host/games/Pine.ini" <<INI
[Public]
TopKey=Software\\Pine
ExeKey=Exe
IfDown=1
DownURL=file://$mirror/dead/pine-setup.sh
DownURL1=file://$mirror/pine/pine-setup.sh
URL=https://pine.example/
INI
cat > "$host/games/Fir.ini" <<INI
[Public]
TopKey=Software\\Fir
ExeKey=Exe
IfDown=1
IsMosk=1
DownURL=file://$mirror/fir-setup.exe
URL=https://fir.example/news
INI
cat > "$host/games/tree.json" <<JSON
{"items": [
  {"id": 7, "type": 9, "name": "Pine", "config": "Pine.ini"},
  {"id": 7, "type": 8, "name": "Pine"},
  {"id": 7, "type": 10, "name": "Pine Server", "data": "[Server]\\r\\nHost=pine.example\\r\\n"},
  {"id": 9, "type": 9, "name": "Fir", "config": "Fir.ini"},
  {"id": 9, "type": 8, "name": "Fir"}
]}
JSON

lobby="$host/lobby --log-level 0"
step() { printf '\n== %s\n' "$1"; }

step "The game tree"
$lobby list

step "Pine is not installed: a double-click downloads it (the first mirror is dead)"
$lobby doubleclick 7:9

step "Its installer runs, as the host would run it"
sh "$host/Download/pine-setup.sh" "$host"

step "Pine is installed now: its server entry starts the game with the user's launch block"
$lobby --user 4242 --pwdhash 5f4dcc3b5aa765d61d8327deb882cf99 doubleclick 7:10
sleep 1
printf 'Pine wrote in its launches.log:\n'
sed 's/^/  /' "$host/Games/Pine/launches.log"

step "Fir asks where to download: the user browses to a folder and starts"
$lobby --dialog "browse:$demo/My Games,start" doubleclick 9:9

step "Fir's web page opens in the host's browser"
$lobby navigate 9:9

printf '\nThe host directory of this tour is %s\n' "$host"
