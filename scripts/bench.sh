#!/bin/sh
# Builds and runs the benchmarks of bench/ on the release build, natively and, when the Windows
# toolchain and Wine can be installed, as the Windows i686 build under Wine; then reports each
# operation as a ratio to its floor (reference code that does the least the operation needs,
# run in the same process), the median of the ratios of the rounds with their range, and checks
# the goals. The rounds interleave: native, Windows, native, Windows..., and within a round the
# benchmarks run in a random order. The Windows rows are reported again in real time beside
# their Windows floors, with whole runs of lobby.exe (scripts/bench_windows_report.py).
#
# Then the native program runs once more under callgrind, which counts the instructions of
# each iteration of each operation and of its floor (bench/bench_count.h): a second figure
# that the machine's load cannot move, printed beside the time ratio.
#
# BENCH_ROUNDS (default 7), BENCH_MIN_TIME (seconds a benchmark runs in a round, default 0.1)
# and BENCH_JOBS (build jobs, default nproc; fewer on a machine that others share) tune a run;
# BENCH_WINDOWS=0 leaves the Windows rounds out, BENCH_COUNT=0 the count under callgrind
# (BENCH_COUNT_MIN_TIME: seconds a benchmark runs there, default 0.2). The raw results stay
# in build/bench/. The exit status is 1 when a floor does too much (the module beats it).
set -eu
cd "$(dirname "$0")/.."

scripts/install-deps.sh
[ "${BENCH_COUNT:-1}" = 0 ] || scripts/install-deps.sh valgrind
rounds=${BENCH_ROUNDS:-7}
min_time=${BENCH_MIN_TIME:-0.1}
jobs=${BENCH_JOBS:-$(nproc)}
out=build/bench
mkdir -p "$out"
rm -f "$out"/native-*.json "$out"/windows-*.json "$out"/lobbyexe-*.json

cmake --preset release >/dev/null
cmake --build --preset release --target durvex_bench -j "$jobs"

windows=""
if [ "${BENCH_WINDOWS:-1}" != 0 ] && scripts/install-windows-deps.sh &&
  scripts/fetch-benchmark-source.sh; then
  cmake --preset mingw-i686-bench >/dev/null
  cmake --build --preset mingw-i686-bench --target durvex_bench lobby -j "$jobs"
  windows=build/mingw-i686-bench
else
  echo "bench: no Windows rounds here; the Windows figures are left out" >&2
fi

flags="--benchmark_repetitions=1 --benchmark_enable_random_interleaving=true
--benchmark_min_time=${min_time} --benchmark_format=console"
round=1
while [ "$round" -le "$rounds" ]; do
  echo "bench: round $round of $rounds" >&2
  # shellcheck disable=SC2086
  build/release/host/durvex_bench $flags --benchmark_out="$out/native-$round.json" \
    --benchmark_out_format=json >/dev/null
  if [ -n "$windows" ]; then
    # shellcheck disable=SC2086
    WINEDEBUG=-all cmake/win32/wine-run.sh "$windows/wineprefix" win32 \
      "$windows/host/durvex_bench.exe" $flags \
      --benchmark_out="Z:$(pwd)/$out/windows-$round.json" --benchmark_out_format=json >/dev/null
    # Whole lobby.exe runs, timed from outside: the Windows goals are read in real time.
    python3 scripts/bench_lobby_runs.py "$windows/host" "$windows/wineprefix" \
      "$out/lobbyexe-$round.json"
  fi
  round=$((round + 1))
done

rm -rf "$out/callgrind"
if [ "${BENCH_COUNT:-1}" != 0 ]; then
  echo "bench: counting instructions under callgrind" >&2
  mkdir -p "$out/callgrind"
  # Symbols bound at load: a first call's lookup is no cost of the operation.
  LD_BIND_NOW=1 valgrind --tool=callgrind --collect-atstart=no \
    --callgrind-out-file="$out/callgrind/counts" build/release/host/durvex_bench \
    --benchmark_min_time="${BENCH_COUNT_MIN_TIME:-0.2}" --benchmark_repetitions=1 \
    >/dev/null 2>"$out/callgrind/log"
fi

python3 scripts/bench_report.py "$out"
if [ -n "$windows" ]; then
  python3 scripts/bench_windows_report.py "$out"
fi
