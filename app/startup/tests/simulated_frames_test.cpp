#include "app/startup/simulated_frames.h"

#include <gtest/gtest.h>

#include <limits>

namespace orlin {
namespace {

TEST(SimulatedFramesTest, SecondsGiveTheFramesThatCoverThem) {
  struct Case {
    double seconds;
    std::int64_t frames;
  };
  const Case cases[] = {
      {0, 0},
      {-1, 0},
      {1.0 / 60, 1},
      {0.001, 1},
      {0.5, 30},
      {2, 120},
      {2.05, 123},
      {5, 300},
      {1462, 87720},
      {1462.5, 87750},
      {3600, 216000},
      {7200, 432000},
      {7200.01, 432001},
      {86400, 5184000},
      // The largest count of seconds the options take does not wrap round to a negative count.
      {153722867280912930.0, std::numeric_limits<std::int64_t>::max()},
      {1e300, std::numeric_limits<std::int64_t>::max()},
  };
  for (const Case& c : cases) EXPECT_EQ(FramesForSeconds(c.seconds, 60), c.frames) << c.seconds;
}

}  // namespace
}  // namespace orlin
