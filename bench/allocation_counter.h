// Counts the heap allocations of one timed loop and reports them per iteration as "allocs". The
// executable that uses it writes ORLIN_DEFINE_COUNTING_ALLOCATOR() once (it replaces the global
// allocation functions).
#pragma once

#include <benchmark/benchmark.h>

#include "engine/testing/counting_allocator.h"

namespace orlin_bench {

class AllocationCounter {
 public:
  explicit AllocationCounter(benchmark::State& state) : state_(state) {
    engine::test::StartCountingAllocations();
  }
  ~AllocationCounter() {
    const auto allocations = engine::test::StopCountingAllocations();
    state_.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  }
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

 private:
  benchmark::State& state_;
};

}  // namespace orlin_bench
