// The benchmarks' second figure: the instructions that each iteration runs, counted by
// callgrind (scripts/bench.sh runs the program under it once, collection off at the start,
// symbols bound at load). An iteration counts from its Counted to the end of its body, the
// parts where the timing is paused left out: the host's setting up and releasing of a
// manager, never the operation. Only the last run of a benchmark counts, the one whose
// figures are reported, and not its first iteration, which makes what later ones find made;
// a run of one iteration counts that one. Outside callgrind the client requests are a few
// instructions that do nothing.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#if !defined(_WIN32) && __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define DURVEX_BENCH_COUNTS 1
#endif

namespace durvex::bench {

// Iterations counted since the last benchmark was reported, and those left of its run.
std::uint64_t& CountedIterations();
std::uint64_t& IterationsLeft();

// The instructions of one iteration: from here to the end of the scope.
class Counted {
 public:
  explicit Counted(const benchmark::State& state) {
    std::uint64_t& left = IterationsLeft();
    if (left == 0) {
      // A new run of the benchmark: the earlier one's count goes.
      Zero();
      CountedIterations() = 0;
      left = static_cast<std::uint64_t>(state.max_iterations);
      if (left > 1) {
        --left;
        counts_ = false;
        return;
      }
    }
    --left;
    ++CountedIterations();
    Toggle();
  }
  ~Counted() { Toggle(); }
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;

  // The timing and the count stop, and go on.
  void Pause(benchmark::State& state) const {
    Toggle();
    state.PauseTiming();
  }
  void Resume(benchmark::State& state) const {
    state.ResumeTiming();
    Toggle();
  }

 private:
  void Toggle() const {
#if defined(DURVEX_BENCH_COUNTS)
    if (counts_) CALLGRIND_TOGGLE_COLLECT;
#endif
  }
  static void Zero() {
#if defined(DURVEX_BENCH_COUNTS)
    CALLGRIND_ZERO_STATS;
#endif
  }
  bool counts_ = true;
};

// The reporter of a run under callgrind: after each benchmark, the instructions counted since
// the last one are written out under its name and the iterations counted ("NAME|N").
// Under callgrind only; else nullptr.
benchmark::BenchmarkReporter* CountingReporter();

}  // namespace durvex::bench
