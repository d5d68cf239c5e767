// Counts heap allocations on the main thread to show that a running TimeTracker allocates
// nothing per tick. Replaces the global allocation functions of this test executable with ones
// that count and forward to malloc.
#include <gtest/gtest.h>

#include "engine/runtime/date_time.h"
#include "engine/testing/counting_allocator.h"
#include "engine/testing/headless_app.h"
#include "foundation/jobs/time_tracker.h"

ORLIN_DEFINE_COUNTING_ALLOCATOR();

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

  engine::test::StartCountingAllocations();
  for (int i = 0; i < 40; ++i) app.Step(1, 0.25);
  const auto allocations = engine::test::StopCountingAllocations();

  EXPECT_EQ(counter.ticks, 12);
  EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace Quarn
