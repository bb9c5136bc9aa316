#!/bin/sh
# Builds the fuzz targets (preset fuzz: clang, libFuzzer, ASan and UBSan) and runs each one for
# MINUTES (default 10) on its corpus, FUZZ_JOBS (default 4) at a time. New inputs go to
# build/fuzz/fuzz/work/NAME/corpus, the input of a failure to .../artifacts, each run's output to
# .../run.log. Prints each target's executions and time, and fails when any target failed.
# Usage: scripts/fuzz.sh [MINUTES] [NAME ...]    (NAME: profile, registry, ...; default all)
set -eu
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--one" ]; then
  # One target: scripts/fuzz.sh --one NAME SECONDS
  name=$2
  work=build/fuzz/fuzz/work/$name
  mkdir -p "$work/corpus" "$work/artifacts"
  dictionary=""
  [ -f "fuzz/$name/$name.dict" ] && dictionary="-dict=fuzz/$name/$name.dict"
  # A copy runs, so that a rebuild during a long run changes nothing under it.
  cp "build/fuzz/host/fuzz_$name" "$work/program"
  status=0
  # shellcheck disable=SC2086
  "$work/program" -max_total_time="$3" -timeout=60 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/" $dictionary \
    "$work/corpus" "fuzz/$name/corpus" >"$work/run.log" 2>&1 || status=$?
  echo "$status" >"$work/status"
  exit 0
fi

minutes=${1:-10}
[ $# -gt 0 ] && shift
scripts/install-fuzz-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

names="$*"
if [ -z "$names" ]; then
  for program in build/fuzz/host/fuzz_*; do
    names="$names ${program##*/fuzz_}"
  done
fi

echo "fuzz: $names, $minutes minutes each, ${FUZZ_JOBS:-4} at a time"
for name in $names; do rm -f "build/fuzz/fuzz/work/$name/status"; done
printf '%s\n' $names | xargs -P "${FUZZ_JOBS:-4}" -I{} "$0" --one {} $((minutes * 60))

failed=0
printf '%-16s %14s %10s %8s  %s\n' target executions seconds exec/s result
for name in $names; do
  work=build/fuzz/fuzz/work/$name
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/run.log" | tail -1)
  seconds=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$work/run.log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/run.log" | tail -1)
  result="ok"
  if [ "$(cat "$work/status" 2>/dev/null || echo 1)" != 0 ]; then
    result="FAILED: see $work/run.log and $work/artifacts"
    failed=1
  fi
  printf '%-16s %14s %10s %8s  %s\n' "$name" "${runs:-?}" "${seconds:-?}" "${rate:-?}" "$result"
done
exit $failed
