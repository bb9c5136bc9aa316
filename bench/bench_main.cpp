// The benchmark program: the host directory and its files are made before the benchmarks are
// registered, and removed when the run ends. Under callgrind each benchmark's instructions
// are written out after it (bench_count.h).
#include <benchmark/benchmark.h>

#include "bench_count.h"
#include "bench_host.h"

namespace durvex::bench {
void RegisterProfileBenchmarks();
void RegisterManagerBenchmarks();
void RegisterRegistryBenchmarks();
#if defined(_WIN32)
void RegisterWindowsFloors();
#endif
}  // namespace durvex::bench

int main(int argc, char** argv) {
  durvex::bench::Host();
  durvex::bench::RegisterProfileBenchmarks();
  durvex::bench::RegisterManagerBenchmarks();
  durvex::bench::RegisterRegistryBenchmarks();
#if defined(_WIN32)
  durvex::bench::RegisterWindowsFloors();
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks(durvex::bench::CountingReporter());
  benchmark::Shutdown();
  return 0;
}
