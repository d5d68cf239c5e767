/*
 * Checks amount texts under two cultures and two suffix tables, and acorn prices at and between
 * the band limits. The formatting tests share a fixture because the suffix table and the culture
 * are global state; the price tests touch neither and run without it.
 */
#include "backend/formatting/currency_utilities.h"

#include <gtest/gtest.h>

#include "engine/runtime/culture.h"

namespace {

using Orlin::CurrencyUtilities;

class CurrencyFormatting : public ::testing::Test {
 protected:
  void SetUp() override { CurrencyUtilities::SetSuffix({}); }
  // Later tests in the same process would otherwise inherit a replaced table or the German
  // culture.
  void TearDown() override {
    CurrencyUtilities::SetSuffix({});
    engine::CultureInfo::SetCurrentCulture("en-US");
  }
};

TEST_F(CurrencyFormatting, BuiltInSuffixesInEnglishAndDecimalCommaCultures) {
  struct Case {
    double amount;
    const char* english;
    const char* german;
  };
  // 999999 shows that the suffix is fixed before rounding. 1.005 is stored slightly below its
  // decimal value, so rounding the exact binary value would give 1 instead of the expected 1.01.
  const Case cases[] = {
      {0, "0", "0"},
      {999, "999", "999"},
      {1000, "1K", "1K"},
      {1500, "1.5K", "1,5K"},
      {-1500, "1.5K", "1,5K"},
      {12345, "12.3K", "12,3K"},
      {123456, "123K", "123K"},
      {999999, "1000K", "1000K"},
      {1234567, "1.23M", "1,23M"},
      {1.005, "1.01", "1,01"},
      {1e21, "1.00e+021", "1,00e+021"},
  };
  for (const auto& c : cases) {
    engine::CultureInfo::SetCurrentCulture("en-US");
    EXPECT_EQ(CurrencyUtilities::CurrencyToString(c.amount), c.english) << c.amount;
    engine::CultureInfo::SetCurrentCulture("de-DE");
    EXPECT_EQ(CurrencyUtilities::CurrencyToString(c.amount), c.german) << c.amount;
  }
}

TEST_F(CurrencyFormatting, ReplacedSuffixTableSetsWhereExponentsStart) {
  // Three entries cover amounts below 1e9: 2500000 is divided twice and uses m, while 1e9 needs a
  // third division, which runs past the table.
  CurrencyUtilities::SetSuffix({"", "k", "m"});
  EXPECT_EQ(CurrencyUtilities::CurrencyToString(2500000), "2.5m");
  EXPECT_EQ(CurrencyUtilities::CurrencyToString(1e9), "1.00e+009");
  EXPECT_EQ(CurrencyUtilities::CurrencyToString(-1e9), "-1.00e+009");
}

TEST_F(CurrencyFormatting, EmptySuffixTableFallsBackToTheBuiltInOne) {
  CurrencyUtilities::SetSuffix({});
  EXPECT_EQ(CurrencyUtilities::Suffix(), CurrencyUtilities::BuiltInSuffix());
  EXPECT_EQ(CurrencyUtilities::CurrencyToString(1500), "1.5K");
}

TEST(AcornPrice, Bands) {
  struct Case {
    double seconds;
    int price;
  };
  // The limits 60, 3600, 86400 and 604800 give the price of the band they close, and one second
  // past the week gives 0. In between the price is floored: 43200 gives 20 + 39600 * 240 / 82800,
  // about 134.8, so 134.
  const Case cases[] = {{-5, 0},          {0, 0},         {30, 1},    {60, 1},      {600, 3},
                        {1800, 10},       {3600, 20},     {7200, 30}, {43200, 134}, {86400, 260},
                        {2 * 86400, 383}, {604800, 1000}, {604801, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(CurrencyUtilities::GetTreeUpgradeAcornCosts(c.seconds), c.price) << c.seconds;
}

TEST(AcornPrice, PowerOfCountsWholeSteps) {
  EXPECT_EQ(CurrencyUtilities::PowerOf(3, 2.7), 9);
  EXPECT_EQ(CurrencyUtilities::PowerOf(3, 0.5), 1);
  EXPECT_TRUE(CurrencyUtilities::IsBetweenTime(60, 0, 60));
  EXPECT_FALSE(CurrencyUtilities::IsBetweenTime(0, 0, 60));
}

}  // namespace
