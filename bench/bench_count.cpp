/*
 * Keeps the counters that Counted updates by reference, and pairs callgrind's figures with them as
 * the library reports each run.
 */
#include "bench_count.h"

#include <string>

#if defined(DURVEX_BENCH_COUNTS)
#include <valgrind/valgrind.h>
#endif

namespace durvex::bench {

std::uint64_t& CountedIterations() {
  static std::uint64_t iterations = 0;
  return iterations;
}

std::uint64_t& IterationsLeft() {
  static std::uint64_t left = 0;
  return left;
}

#if defined(DURVEX_BENCH_COUNTS)
namespace {

class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // An aggregate, such as a mean, ran no iterations itself.
      if (run.run_type == Run::RT_Aggregate) continue;
      const std::string what = run.benchmark_name() + "|" + std::to_string(CountedIterations());
      CALLGRIND_DUMP_STATS_AT(what.c_str());
      // The dump zeroes callgrind's counters too, so both figures restart together.
      CountedIterations() = 0;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

benchmark::BenchmarkReporter* CountingReporter() {
  // Compiled in but run natively: null leaves the library its default reporter.
  if (RUNNING_ON_VALGRIND == 0) return nullptr;
  static Reporter reporter;
  return &reporter;
}
#else
benchmark::BenchmarkReporter* CountingReporter() {
  return nullptr;
}
#endif

}  // namespace durvex::bench
