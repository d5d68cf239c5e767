/*
 * Checks the duration text against fixed inputs and the shuffle on empty, one-element and
 * twenty-element lists.
 */
#include "backend/art/utilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace {

using Orlin::Utilities;

TEST(UtilitiesFormatTime, Durations) {
  struct Case {
    double seconds;
    const char* text;
  };
  // -75 gives the text of 75, and 90061 seconds give 1d 01h because the minute and second below
  // the hour are dropped.
  for (const Case c :
       {Case{0, "00s"}, Case{9, "09s"}, Case{59, "59s"}, Case{60, "01m 00s"}, Case{429, "07m 09s"},
        Case{3600, "01h 00m"}, Case{18420, "05h 07m"}, Case{86400 + 3600 + 60 + 1, "1d 01h"},
        Case{2 * 86400 + 5 * 3600, "2d 05h"}, Case{-75, "01m 15s"}, Case{12 * 86400, "12d 00h"}})
    EXPECT_EQ(Utilities::FormatTime(c.seconds), c.text) << c.seconds;
}

TEST(UtilitiesShuffle, KeepsTheElementsAndMovesThem) {
  std::vector<int> empty;
  Utilities::Shuffle(empty);
  EXPECT_TRUE(empty.empty());
  std::vector<int> one{7};
  Utilities::Shuffle(one);
  EXPECT_EQ(one, std::vector<int>{7});

  std::vector<int> values(20);
  std::iota(values.begin(), values.end(), 0);
  const std::vector<int> original = values;
  Utilities::Shuffle(values);
  // A uniform shuffle of twenty values leaves the order unchanged about once in 20! runs (2.4e18);
  // a short list could fail here by chance.
  EXPECT_NE(values, original);
  std::sort(values.begin(), values.end());
  EXPECT_EQ(values, original);
}

}  // namespace
