#include "engine/runtime/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/runtime/exceptions.h"

namespace engine {
namespace {

TEST(RoundingTest, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double value;
    int digits;
    double expected;
  };
  const Case cases[] = {
      {2.5, 0, 2.0},
      {3.5, 0, 4.0},
      {-2.5, 0, -2.0},
      {2.51, 0, 3.0},
      {0.125, 2, 0.12},
      {0.375, 2, 0.38},
      {-0.125, 2, -0.12},
      {0.126, 2, 0.13},
      {2.675, 2, 2.68},  // stored just below 2.675, but scaled it comes to exactly 267.5
      {1.005, 2, 1.0},   // scaled it stays below 100.5
      {0.5, 2, 0.5},
      {1.23456789, 4, 1.2346},
      {0.994, 2, 0.99},
      {0.995, 2, 1.0},  // 0.995 * 100 comes to exactly 99.5: the even neighbour is 100
      {12345.678, 15, 12345.678},
      {1e16 + 2, 2, 1e16 + 2},  // beyond the range that has decimals: unchanged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " to " + std::to_string(c.digits));
    EXPECT_DOUBLE_EQ(RoundHalfToEven(c.value, c.digits), c.expected);
  }
  EXPECT_TRUE(std::isnan(RoundHalfToEven(std::nan(""), 2)));
  EXPECT_EQ(RoundHalfToEven(std::numeric_limits<double>::infinity(), 2),
            std::numeric_limits<double>::infinity());
  EXPECT_THROW(RoundHalfToEven(1.0, -1), ArgumentOutOfRangeException);
  EXPECT_THROW(RoundHalfToEven(1.0, 16), ArgumentOutOfRangeException);
}

}  // namespace
}  // namespace engine
