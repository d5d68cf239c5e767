/*
 * Compares number and duration texts with fixed expectations, under named cultures and under a
 * pinned current culture, then tries the small integer and float helpers at their edge values. The
 * current culture is shared state, so a test that depends on it holds a CurrentCulture object,
 * which puts the former culture back at the end of its scope.
 */
#include "foundation/extensions/number_extension.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/runtime/culture.h"
#include "engine/runtime/exceptions.h"

namespace {

using engine::TimeSpan;
using Quarn::FloatExtension;
using Quarn::IntExtension;
using Quarn::TimeSpanExtension;

// Pins the current culture for one test.
class CurrentCulture {
 public:
  // The old name is read in the initialiser list, before the body switches cultures; read later,
  // it would be the pinned name, and nothing would be restored.
  explicit CurrentCulture(const char* name)
      : previous_(engine::CultureInfo::CurrentCulture().Name()) {
    engine::CultureInfo::SetCurrentCulture(name);
  }
  ~CurrentCulture() { engine::CultureInfo::SetCurrentCulture(previous_); }

 private:
  std::string previous_;
};

// The German currency and percent texts have a no-break space before the sign; a plain space would
// compare unequal.
const std::string kNbsp = "\u00A0";

struct CultureTexts {
  const char* culture;
  std::string number2;   // ToStringCulture(1234.5, 2)
  std::string number0;   // ToStringCulture(-9876.4)
  std::string currency;  // ToStringCultureCurrency(1234.5)
  std::string integer;   // IntToStringCulture(1234567)
  std::string percent;   // ToStringPercentage(0.256) in the current culture
};

// GoogleTest finds this by argument-dependent lookup and prints the culture name in failures
// instead of the raw bytes of the struct.
void PrintTo(const CultureTexts& k, std::ostream* os) {
  *os << k.culture;
}

class NumberTextTest : public ::testing::TestWithParam<CultureTexts> {};

TEST_P(NumberTextTest, FormatsByTheNamedAndTheCurrentCulture) {
  const CultureTexts& k = GetParam();
  EXPECT_EQ(FloatExtension::ToStringCulture(1234.5f, 2, k.culture), k.number2);
  EXPECT_EQ(FloatExtension::ToStringCulture(-9876.4f, 0, k.culture), k.number0);
  EXPECT_EQ(FloatExtension::ToStringCultureCurrency(1234.5f, k.culture), k.currency);
  EXPECT_EQ(IntExtension::IntToStringCulture(1234567, k.culture), k.integer);

  // The calls below pass no culture and so depend on the pin. 0.256 becomes 26, rounded to whole
  // percent.
  CurrentCulture pin(k.culture);
  // An empty culture name means the current culture.
  EXPECT_EQ(FloatExtension::ToStringCulture(1234.5f, 2), k.number2);
  EXPECT_EQ(FloatExtension::ToStringCultureCurrency(1234.5f), k.currency);
  EXPECT_EQ(IntExtension::IntToStringCulture(1234567), k.integer);
  EXPECT_EQ(FloatExtension::ToStringPercentage(0.256f), k.percent);
}

INSTANTIATE_TEST_SUITE_P(
    Cultures, NumberTextTest,
    ::testing::Values(CultureTexts{"en-US", "1,234.50", "-9,876", "$1,234.50", "1,234,567", "26%"},
                      CultureTexts{"de-DE", "1.234,50", "-9.876", "1.234,50" + kNbsp + "\u20AC",
                                   "1.234.567", "26" + kNbsp + "%"}),
    [](const auto& param) {
      // GoogleTest takes only letters, digits and underscores here, so en-US becomes enUS. A name
      // without a hyphen would make erase throw std::out_of_range.
      std::string n = param.param.culture;
      n.erase(n.find('-'), 1);
      return n;
    });

TEST(NumberExtensionTest, ANeutralCultureGivesWayToUsEnglishForWholeNumbers) {
  EXPECT_EQ(IntExtension::IntToStringCulture(1234567, "de"), "1,234,567");
  EXPECT_THROW(IntExtension::IntToStringCulture(1, "xx-NOPE"), engine::ArgumentException);
}

TEST(NumberExtensionTest, SmallNumberHelpers) {
  struct ModCase {
    int a, b, r;
  };
  // For a positive divisor the result is not negative: -1 mod 3 is -1 + 3 = 2, where the %
  // operator gives -1. A zero divisor returns the first number. The smallest int with -1 needs
  // care because % is undefined for that pair.
  for (ModCase k : {ModCase{-1, 3, 2}, ModCase{7, 3, 1}, ModCase{5, 0, 5}, ModCase{5, -1, 0},
                    ModCase{std::numeric_limits<int>::min(), -1, 0}, ModCase{-3, 3, 0},
                    // wraps like 32-bit arithmetic instead of overflowing
                    ModCase{-1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}})
    EXPECT_EQ(IntExtension::Mod(k.a, k.b), k.r) << k.a << " mod " << k.b;

  struct FibCase {
    int n, f;
  };
  // F(47) is 2971215073; less 4294967296 (2 to the 32nd) that is -1323752223. Negative input gives
  // 0.
  for (FibCase k : {FibCase{-4, 0}, FibCase{0, 0}, FibCase{1, 1}, FibCase{2, 1}, FibCase{10, 55},
                    FibCase{47, -1323752223}})  // F(47) wraps in 32 bits
    EXPECT_EQ(IntExtension::Fibonacci(k.n), k.f) << k.n;

  // Zero counts as positive.
  EXPECT_TRUE(FloatExtension::HaveSameSign(0, 3));
  EXPECT_FALSE(FloatExtension::HaveSameSign(0, -3));
  EXPECT_TRUE(FloatExtension::HaveSameSign(-1, -3));

  EXPECT_EQ(FloatExtension::ToTimeSpan(1.5f), TimeSpan::FromSeconds(1.5));
  // Values beyond the TimeSpan range clamp to the end on their own side.
  EXPECT_EQ(FloatExtension::ToTimeSpan(1e30f), TimeSpan::MaxValue());
  EXPECT_EQ(FloatExtension::ToTimeSpan(-1e30f), TimeSpan::MinValue());
}

struct DurationCase {
  TimeSpan time;
  std::string timeString, dayTimeString, dynamic;
};

class DurationTextTest : public ::testing::TestWithParam<const char*> {};

TEST_P(DurationTextTest, DurationTextsAreTheSameInEveryCulture) {
  CurrentCulture pin(GetParam());
  // The arguments are days, hours, minutes, seconds and milliseconds. One day and 02:03:04 is 1440
  // + 120 + 3 = 1563 minutes, or 26 hours. The 678 milliseconds are cut to .67, not rounded to
  // .68. In the dynamic text a started day counts as a whole one, so one second past 24 hours
  // gives 2 D.
  const DurationCase cases[] = {
      {TimeSpan(0, 0, 2, 5, 678), "02:05.67", "00:02:05", "02:05"},
      {TimeSpan(0, 0, 0, 59), "00:59.00", "00:00:59", "00:59"},
      {TimeSpan(1, 2, 3, 4), "1563:04.00", "26:03:04", "2 D"},
      {TimeSpan(0, 3, 5, 7), "185:07.00", "03:05:07", "3:05:07"},
      {TimeSpan(1, 0, 0, 0), "1440:00.00", "24:00:00", "1 D"},
      {TimeSpan(1, 0, 0, 1), "1440:01.00", "24:00:01", "2 D"},
  };
  for (const DurationCase& k : cases) {
    EXPECT_EQ(TimeSpanExtension::ToTimeString(k.time), k.timeString) << k.time.ToString();
    EXPECT_EQ(TimeSpanExtension::ToDayTimeString(k.time), k.dayTimeString) << k.time.ToString();
    EXPECT_EQ(TimeSpanExtension::ToDynamicTimeString(k.time), k.dynamic) << k.time.ToString();
  }
  EXPECT_EQ(TimeSpanExtension::ToDynamicTimeString(TimeSpan(3, 0, 0, 0), "Tage"), "3 Tage");
}

// German uses a decimal comma, so a text that followed the culture would show 02:05,67 and fail.
INSTANTIATE_TEST_SUITE_P(Cultures, DurationTextTest, ::testing::Values("en-US", "de-DE"));

}  // namespace
