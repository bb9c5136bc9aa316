#!/bin/sh
# Builds and runs the benchmarks of bench/ on the release build, natively and, when the Windows
# toolchain and Wine can be installed, as the Windows i686 build under Wine, one after the other
# in the same run; then prints every median beside the Windows one, with their ratio, and checks
# the goals. BENCH_REPETITIONS (default 5) and BENCH_MIN_TIME (seconds, default 0.2) tune a run;
# the raw results stay in build/bench/.
set -eu
cd "$(dirname "$0")/.."

scripts/install-deps.sh
repetitions=${BENCH_REPETITIONS:-5}
min_time=${BENCH_MIN_TIME:-0.2}
out=build/bench
mkdir -p "$out"
rm -f "$out"/native.json "$out"/windows.json

cmake --preset release >/dev/null
cmake --build --preset release --target durvex_bench

windows=""
if scripts/install-windows-deps.sh && scripts/fetch-benchmark-source.sh; then
  cmake --preset mingw-i686-bench >/dev/null
  cmake --build --preset mingw-i686-bench --target durvex_bench
  windows=build/mingw-i686-bench
else
  echo "bench: no Windows toolchain and Wine here; the Windows figures are left out" >&2
fi

flags="--benchmark_repetitions=$repetitions --benchmark_enable_random_interleaving=true
--benchmark_min_time=$min_time --benchmark_report_aggregates_only=true"
# shellcheck disable=SC2086
build/release/host/durvex_bench $flags --benchmark_out="$out/native.json" \
  --benchmark_out_format=json
if [ -n "$windows" ]; then
  # shellcheck disable=SC2086
  WINEDEBUG=-all cmake/win32/wine-run.sh "$windows/wineprefix" win32 \
    "$windows/host/durvex_bench.exe" $flags --benchmark_out="Z:$(pwd)/$out/windows.json" \
    --benchmark_out_format=json
fi

python3 scripts/bench_report.py "$out/native.json" "$out/windows.json"
