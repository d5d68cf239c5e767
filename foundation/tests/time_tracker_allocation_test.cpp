// Counts heap allocations on the main thread to show that a running TimeTracker allocates
// nothing per tick. Replaces the global allocation functions of this test executable with ones
// that count and forward to malloc.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "engine/runtime/date_time.h"
#include "engine/testing/headless_app.h"
#include "foundation/time_tracker.h"

namespace {
thread_local bool t_counting = false;
thread_local long t_allocations = 0;

void* CountedAlloc(std::size_t size) {
  if (t_counting) ++t_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
}  // namespace

// The counting operator new below forwards to malloc and its delete to free; optimised
// builds inline them and mistake the pair for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
  return CountedAlloc(size);
}
void* operator new[](std::size_t size) {
  return CountedAlloc(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return CountedAlloc(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return operator new(size, std::nothrow);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}

namespace Quarn {
namespace {

struct Counter {
  int ticks = 0;
  void OnTick() { ++ticks; }
};

TEST(TimeTrackerAllocationTest, RunningTrackerAllocatesNothingPerTick) {
  engine::HeadlessApp app;
  TimeTracker tracker(engine::DateTime::Now());
  Counter counter;
  tracker.OnTimerInterval.Add(&counter, &Counter::OnTick);
  app.Step(8, 0.25);  // warm up: the first ticks may size the engine's containers
  ASSERT_EQ(counter.ticks, 2);

  t_allocations = 0;
  t_counting = true;
  for (int i = 0; i < 40; ++i) app.Step(1, 0.25);
  t_counting = false;

  EXPECT_EQ(counter.ticks, 12);
  EXPECT_EQ(t_allocations, 0);
}

}  // namespace
}  // namespace Quarn
