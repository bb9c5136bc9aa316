// The benchmark program: the host directory and its files are made before the benchmarks are
// registered, and removed when the run ends.
#include <benchmark/benchmark.h>

#include "bench_host.h"

namespace durvex::bench {
void RegisterProfileBenchmarks();
void RegisterManagerBenchmarks();
void RegisterRegistryBenchmarks();
}  // namespace durvex::bench

int main(int argc, char** argv) {
  durvex::bench::Host();
  durvex::bench::RegisterProfileBenchmarks();
  durvex::bench::RegisterManagerBenchmarks();
  durvex::bench::RegisterRegistryBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
