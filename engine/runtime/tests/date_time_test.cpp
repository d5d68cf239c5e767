/*
 * Checks the tick-based TimeSpan and DateTime types: arithmetic and range checks, the calendar,
 * conversion between universal and local time, and writing and reading texts. Both types are
 * compared in ticks, so expected values are built from the tick constants or from calendar parts,
 * and the kind of a DateTime is checked separately. Results that depend on the machine are pinned
 * first: ZoneGuard fixes the time zone and WallClockTest injects a manual clock. Both change
 * process-wide state, so they have to be in place before the first conversion of a test and be
 * undone after the last.
 */
#include "engine/runtime/date_time.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/clocks.h"
#include "engine/runtime/culture.h"
#include "engine/runtime/exceptions.h"
#include "engine/runtime/number_format.h"
#include "engine/runtime/time_span.h"

namespace engine {
namespace {

// Expected values are written in ticks of 100 nanoseconds, as the text "00:00:00.0000001" for one
// tick below confirms. A millisecond is therefore 10,000 ticks.
constexpr std::int64_t kDay = TimeSpan::TicksPerDay;
constexpr std::int64_t kHour = TimeSpan::TicksPerHour;
constexpr std::int64_t kMinute = TimeSpan::TicksPerMinute;
constexpr std::int64_t kSecond = TimeSpan::TicksPerSecond;
constexpr std::int64_t kMs = TimeSpan::TicksPerMillisecond;

// Pins the C library's zone for a test and restores the previous one.
class ZoneGuard {
 public:
  // Changes the environment of the whole process, so guards have to be nested and not used from
  // several threads at once.
  explicit ZoneGuard(const char* zone) {
    // The old value is copied before setenv, because the pointer from getenv may become invalid
    // once the variable is changed.
    if (const char* old = getenv("TZ")) previous_ = old;
    setenv("TZ", zone, 1);
    // Makes the C library take in the new TZ value; changing the variable alone does not promise
    // that for every time function.
    tzset();
  }
  ~ZoneGuard() {
    // Unset and empty are different settings of TZ, as an unset variable selects the system's
    // default zone. The destructor therefore removes the variable when there was none, and does
    // not set it to an empty text.
    if (previous_)
      setenv("TZ", previous_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  // Empty when TZ was not set at all.
  std::optional<std::string> previous_;
};

DateTime Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return DateTime(y, mo, d, h, mi, s, DateTimeKind::Utc);
}

// ---- TimeSpan --------------------------------------------------------------------------------

TEST(TimeSpanTest, DoubleFactoriesRoundToTheNearestMillisecond) {
  // 125.678 has no exact binary form; rounding to whole milliseconds is what makes the components
  // come out as exactly 2, 5 and 678.
  const TimeSpan t = TimeSpan::FromSeconds(125.678);
  EXPECT_EQ(t.Minutes(), 2);
  EXPECT_EQ(t.Seconds(), 5);
  EXPECT_EQ(t.Milliseconds(), 678);
  EXPECT_EQ(t.Ticks(), 125'678 * kMs);
  // 1.0004 seconds is 1000.4 milliseconds and drops to 1000. Halves go away from zero, so 1.5
  // gives 2 and -1.5 gives -2.
  EXPECT_EQ(TimeSpan::FromSeconds(1.0004).Ticks(), 1000 * kMs);
  EXPECT_EQ(TimeSpan::FromMilliseconds(1.5).Ticks(), 2 * kMs);
  EXPECT_EQ(TimeSpan::FromMilliseconds(-1.5).Ticks(), -2 * kMs);
  EXPECT_EQ(TimeSpan::FromDays(1.5).Ticks(), 36 * kHour);
  EXPECT_EQ(TimeSpan::FromHours(-0.25).Ticks(), -15 * kMinute);
  EXPECT_EQ(TimeSpan::FromMinutes(1.0).TotalSeconds(), 60.0);
  // Not-a-number is a bad argument, while an infinite or too large amount is an overflow, so
  // callers can tell the two apart.
  EXPECT_THROW(TimeSpan::FromSeconds(std::nan("")), ArgumentException);
  EXPECT_THROW(TimeSpan::FromDays(1e20), OverflowException);
  EXPECT_THROW(TimeSpan::FromSeconds(std::numeric_limits<double>::infinity()), OverflowException);
}

TEST(TimeSpanTest, ComponentsAndTotalsCarryTheSign) {
  const TimeSpan t = TimeSpan(1, 2, 3, 4, 5).Negate();
  // Each component carries the sign of the whole span, so the parts still add up to it: -1 day, -2
  // hours and so on.
  EXPECT_EQ(t.Days(), -1);
  EXPECT_EQ(t.Hours(), -2);
  EXPECT_EQ(t.Minutes(), -3);
  EXPECT_EQ(t.Seconds(), -4);
  EXPECT_EQ(t.Milliseconds(), -5);
  // The day contributes 24 hours, hence 26. The comparison allows a few units of rounding because
  // the expected sum is built up in floating point.
  EXPECT_DOUBLE_EQ(t.TotalHours(), -(26 + 3 / 60.0 + 4 / 3600.0 + 0.005 / 3600.0));
  EXPECT_EQ(t.Duration(), TimeSpan(1, 2, 3, 4, 5));
  // Three arguments are hours, minutes and seconds, and hours may exceed 23: the surplus goes into
  // days, and 26:03:04 prints as "1.02:03:04" below.
  EXPECT_EQ(TimeSpan(26, 3, 4).Ticks(), 26 * kHour + 3 * kMinute + 4 * kSecond);
  // About 2.1 billion days would need some 1.9 * 10^21 ticks, far more than 64 bits hold, so the
  // constructor must notice the overflow.
  EXPECT_THROW(TimeSpan(std::numeric_limits<int>::max(), 0, 0, 0, 0), ArgumentOutOfRangeException);
}

TEST(TimeSpanTest, ArithmeticAndOverflow) {
  const TimeSpan a = TimeSpan::FromSeconds(90);
  const TimeSpan b = TimeSpan::FromSeconds(30);
  EXPECT_EQ((a + b).TotalMinutes(), 2.0);
  EXPECT_EQ((a - b).TotalSeconds(), 60.0);
  EXPECT_EQ((a * 1.5).TotalSeconds(), 135.0);
  // 90 seconds divided by 4 is 22.5 seconds, or 22,500 milliseconds, written here as 225 * 100.
  // Dividing by a number gives a span; dividing by a span, as below, gives a plain ratio.
  EXPECT_EQ((a / 4.0).Ticks(), 225 * kMs * 100);
  EXPECT_DOUBLE_EQ(a / b, 3.0);
  EXPECT_LT(b, a);
  EXPECT_EQ(TimeSpan::Zero(), TimeSpan());
  EXPECT_THROW(TimeSpan::MaxValue() + TimeSpan(1), OverflowException);
  EXPECT_THROW(TimeSpan::MinValue() - TimeSpan(1), OverflowException);
  // The smallest span has no positive counterpart in range, so Negate and Duration must throw and
  // not wrap around.
  EXPECT_THROW(TimeSpan::MinValue().Negate(), OverflowException);
  EXPECT_THROW(TimeSpan::MinValue().Duration(), OverflowException);
  EXPECT_THROW(TimeSpan::MaxValue() * 2.0, OverflowException);
}

TEST(TimeSpanTest, Texts) {
  const CultureInfo& de = CultureInfo::Get("de-DE");
  const CultureInfo& invariant = CultureInfo::InvariantCulture();
  const TimeSpan dayAndMore(1, 2, 3, 4, 5);
  struct Case {
    TimeSpan span;
    const char* format;
    const CultureInfo* culture;
    const char* expected;
  };
  // The constant form ("" or "c") leaves out days and fraction when they are zero and ignores the
  // culture. "g" trims trailing zeros and "G" shows everything, both with the culture's decimal
  // separator. The percent sign in "%m" marks a single letter as a custom pattern. A point before
  // FF stays when the fraction is empty ("04."), whereas DateTime drops it in its own formats.
  const Case cases[] = {
      {TimeSpan::Zero(), "", &invariant, "00:00:00"},
      {TimeSpan(26, 3, 4), "c", &invariant, "1.02:03:04"},
      {dayAndMore, "", &invariant, "1.02:03:04.0050000"},
      {dayAndMore.Negate(), "c", &invariant, "-1.02:03:04.0050000"},
      {TimeSpan(1), "", &invariant, "00:00:00.0000001"},
      {dayAndMore, "g", &invariant, "1:2:03:04.005"},
      {dayAndMore, "g", &de, "1:2:03:04,005"},
      {TimeSpan(0, 5, 7), "g", &invariant, "0:05:07"},
      {dayAndMore, "G", &de, "1:02:03:04,0050000"},
      {dayAndMore, "hh\\:mm\\:ss", &invariant, "02:03:04"},
      {dayAndMore, "dd\\:hh\\:mm", &invariant, "01:02:03"},
      {dayAndMore, "d'd 'h'h'", &invariant, "1d 2h"},
      {dayAndMore, "%m", &invariant, "3"},
      {dayAndMore, "ss\\.fff", &invariant, "04.005"},
      {dayAndMore, "ss\\.FFFF", &invariant, "04.005"},
      {TimeSpan(0, 0, 4), "ss\\.FF", &invariant, "04."},
      {dayAndMore.Negate(), "hh\\:mm", &invariant, "02:03"},  // custom formats drop the sign
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(c.span.ToString(c.format, *c.culture), c.expected);
  }
  // Literal characters must be quoted or escaped, so the bare colon in "hh:mm" is an error. Eight
  // f letters ask for more than the seven decimals that ticks provide.
  for (const char* bad : {"hh:mm", "x", "hhh", "ffffffff", "'open", "\\", "%"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(dayAndMore.ToString(bad, invariant), FormatException);
  }
}

TEST(TimeSpanTest, ParseReadsTheConstantForm) {
  // The spans cover the awkward cases of the round trip: zero, a sign in front of days, a single
  // tick either way, and the largest value.
  for (TimeSpan t : {TimeSpan::Zero(), TimeSpan(1, 2, 3, 4, 5), TimeSpan(1, 2, 3, 4, 5).Negate(),
                     TimeSpan(1), TimeSpan::MaxValue(), TimeSpan(-1)}) {
    SCOPED_TRACE(t.ToString());
    EXPECT_EQ(TimeSpan::Parse(t.ToString()), t);
  }
  // The number of parts decides their meaning: one is days, two are hours and minutes, and four
  // begin with days. Outer spaces are ignored.
  EXPECT_EQ(TimeSpan::Parse(" 10 "), TimeSpan(10, 0, 0, 0, 0));
  EXPECT_EQ(TimeSpan::Parse("1:02"), TimeSpan(1, 2, 0));
  EXPECT_EQ(TimeSpan::Parse("1:02:03:04"), TimeSpan(1, 2, 3, 4, 0));
  EXPECT_EQ(TimeSpan::Parse("00:00:01.5"), TimeSpan::FromMilliseconds(1500));
  // TryParse and Parse must agree on these. The eight-digit fraction is refused and not rounded,
  // since a tick is the seventh decimal.
  for (const char* bad : {"", "abc", "1:", "1.2", "00:00:01.12345678", "1:2:3:4:5", "--1"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(TimeSpan::TryParse(bad).has_value());
    EXPECT_THROW(TimeSpan::Parse(bad), FormatException);
  }
  // The form is right but the hour is out of range, so this is an overflow. Unlike the
  // constructor, the parser does not carry 25 hours into a day.
  EXPECT_THROW(TimeSpan::Parse("25:00"), OverflowException);
  EXPECT_THROW(TimeSpan::Parse("99999999999"), OverflowException);
}

TEST(TimeSpanTest, TypeTraitsReadAndWriteTicks) {
  // The type descriptor reaches a value through its address only, so the object passed must really
  // be a TimeSpan. Its integer form is the plain tick count.
  const TypeDesc& desc = TypeOf<TimeSpan>();
  EXPECT_EQ(desc.kind, TypeKind::TimeSpan);
  TimeSpan t(12345);
  EXPECT_EQ(desc.getInt(&t), 12345);
  desc.setInt(&t, -7);
  EXPECT_EQ(t.Ticks(), -7);
  desc.reset(&t);
  EXPECT_EQ(t, TimeSpan::Zero());
}

// ---- DateTime calendar -----------------------------------------------------------------------

TEST(DateTimeTest, ComponentsOfKnownDates) {
  struct Case {
    int year, month, day;
    DayOfWeek dayOfWeek;
    int dayOfYear;
  };
  // The years bracket the leap rules. 1900 has no 29 February, so 1 March is day 31 + 28 + 1 = 60;
  // in 2000 day 60 is 29 February itself, and the year ends on day 366.
  const Case cases[] = {
      {1, 1, 1, DayOfWeek::Monday, 1},        {1900, 3, 1, DayOfWeek::Thursday, 60},
      {1970, 1, 1, DayOfWeek::Thursday, 1},   {2000, 2, 29, DayOfWeek::Tuesday, 60},
      {2000, 12, 31, DayOfWeek::Sunday, 366}, {2024, 12, 31, DayOfWeek::Tuesday, 366},
      {2026, 12, 27, DayOfWeek::Sunday, 361}, {9999, 12, 31, DayOfWeek::Friday, 365},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                 std::to_string(c.day));
    // A time of day is included so that the calendar parts are checked away from midnight, and so
    // that Date and TimeOfDay have something to separate.
    const DateTime d(c.year, c.month, c.day, 13, 14, 15, 16);
    EXPECT_EQ(d.Year(), c.year);
    EXPECT_EQ(d.Month(), c.month);
    EXPECT_EQ(d.Day(), c.day);
    EXPECT_EQ(d.Hour(), 13);
    EXPECT_EQ(d.Minute(), 14);
    EXPECT_EQ(d.Second(), 15);
    EXPECT_EQ(d.Millisecond(), 16);
    EXPECT_EQ(d.DayOfWeek(), c.dayOfWeek);
    EXPECT_EQ(d.DayOfYear(), c.dayOfYear);
    EXPECT_EQ(d.Date(), DateTime(c.year, c.month, c.day));
    EXPECT_EQ(d.TimeOfDay(), TimeSpan(0, 13, 14, 15, 16));
  }
  // Tick zero is midnight on 1 January of year 1; negative ticks do not exist for a DateTime.
  EXPECT_EQ(DateTime(1, 1, 1).Ticks(), 0);
  EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), DateTime::UnixEpochTicks);
  // The range ends on the last tick of 31 December 9999, one tick before the day is complete.
  EXPECT_EQ(DateTime::MaxValue().Ticks(), DateTime(9999, 12, 31).Ticks() + kDay - 1);
  EXPECT_EQ(DateTime::MinValue().Ticks(), 0);
  EXPECT_EQ(DateTime().Kind(), DateTimeKind::Unspecified);
}

TEST(DateTimeTest, LeapYearsAndMonthLengths) {
  // 2000 is a leap year because it divides by 400, while 1900 divides by 100 only and is not one.
  EXPECT_TRUE(DateTime::IsLeapYear(2000));
  EXPECT_TRUE(DateTime::IsLeapYear(2024));
  EXPECT_FALSE(DateTime::IsLeapYear(1900));
  EXPECT_FALSE(DateTime::IsLeapYear(2023));
  EXPECT_EQ(DateTime::DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DateTime::DaysInMonth(2100, 2), 28);
  EXPECT_EQ(DateTime::DaysInMonth(2023, 4), 30);
  EXPECT_EQ(DateTime::DaysInMonth(2023, 12), 31);
  EXPECT_THROW(DateTime::IsLeapYear(0), ArgumentOutOfRangeException);
  EXPECT_THROW(DateTime::DaysInMonth(2023, 13), ArgumentOutOfRangeException);
  // The constructor rejects impossible parts and does not carry them over: 29 February 2023 is not
  // 1 March, and hour 24 is not the next midnight.
  EXPECT_THROW(DateTime(2023, 2, 29), ArgumentOutOfRangeException);
  EXPECT_THROW(DateTime(10000, 1, 1), ArgumentOutOfRangeException);
  EXPECT_THROW(DateTime(2023, 1, 1, 24, 0, 0), ArgumentOutOfRangeException);
  EXPECT_THROW(DateTime(2023, 1, 1, 0, 0, 0, 1000), ArgumentOutOfRangeException);
  EXPECT_THROW(DateTime(-1), ArgumentOutOfRangeException);
  EXPECT_THROW(DateTime(DateTime::MaxTicks + 1), ArgumentOutOfRangeException);
}

TEST(DateTimeTest, AddMonthsAndYearsKeepTheDayWithinTheMonth) {
  struct Case {
    DateTime start;
    int months;
    DateTime expected;
  };
  // Months are counted first and the day is cut to the length of the target month afterwards. From
  // 31 May 2024, minus 13 months is April 2023, which has 30 days, so the result is the 30th.
  // Negative counts also have to borrow from the year correctly.
  const Case cases[] = {
      {DateTime(2023, 1, 31), 1, DateTime(2023, 2, 28)},
      {DateTime(2024, 1, 31), 1, DateTime(2024, 2, 29)},
      {DateTime(2024, 3, 31), -1, DateTime(2024, 2, 29)},
      {DateTime(2024, 5, 31), -13, DateTime(2023, 4, 30)},
      {DateTime(2024, 12, 15), 1, DateTime(2025, 1, 15)},
      {DateTime(2024, 1, 15), -1, DateTime(2023, 12, 15)},
      {DateTime(2024, 1, 15), -24, DateTime(2022, 1, 15)},
      {DateTime(2024, 1, 15), 0, DateTime(2024, 1, 15)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.months);
    EXPECT_EQ(c.start.AddMonths(c.months), c.expected);
  }
  // Has a time of day and a kind so that the checks below show both surviving the change of year.
  const DateTime leapDay(2024, 2, 29, 10, 30, 0, DateTimeKind::Local);
  const DateTime nextYear = leapDay.AddYears(1);
  EXPECT_EQ(nextYear, DateTime(2025, 2, 28, 10, 30, 0));
  EXPECT_EQ(nextYear.Kind(), DateTimeKind::Local);
  EXPECT_EQ(leapDay.AddYears(4).Day(), 29);
  EXPECT_THROW(DateTime(9999, 12, 1).AddMonths(1), ArgumentOutOfRangeException);
  EXPECT_THROW(DateTime(1, 1, 1).AddYears(-1), ArgumentOutOfRangeException);
  // 200,000 months are more than 16,000 years, well past year 9999.
  EXPECT_THROW(DateTime(2000, 1, 1).AddMonths(200000), ArgumentOutOfRangeException);
}

TEST(DateTimeTest, AddingTimeRoundsToMillisecondsAndChecksTheRange) {
  const DateTime start(2026, 3, 1, 12, 0, 0, DateTimeKind::Utc);
  // Noon on 1 March plus 36 hours is midnight on 3 March.
  EXPECT_EQ(start.AddDays(1.5), DateTime(2026, 3, 3));
  EXPECT_EQ(start.AddHours(-12), DateTime(2026, 3, 1));
  EXPECT_EQ(start.AddMinutes(90).Hour(), 13);
  // Half a millisecond rounds up to a whole one and 0.4 rounds to nothing. AddTicks below is the
  // exact way, with no rounding.
  EXPECT_EQ((start.AddSeconds(0.0005) - start).Ticks(), kMs);
  EXPECT_EQ((start.AddMilliseconds(0.4) - start).Ticks(), 0);
  EXPECT_EQ((start.AddTicks(1) - start).Ticks(), 1);
  EXPECT_EQ(start.AddDays(1).Kind(), DateTimeKind::Utc);
  EXPECT_EQ(start + TimeSpan::FromHours(1) - TimeSpan::FromHours(1), start);
  EXPECT_EQ(DateTime(2026, 3, 2) - DateTime(2026, 3, 1), TimeSpan::FromDays(1));
  EXPECT_EQ(DateTime(2026, 3, 1) - DateTime(2026, 3, 2), TimeSpan::FromDays(-1));
  EXPECT_THROW(DateTime::MaxValue().AddTicks(1), ArgumentOutOfRangeException);
  EXPECT_THROW(DateTime::MinValue().AddDays(-1), ArgumentOutOfRangeException);
  // Not-a-number is reported as out of range here, like other amounts that leave the calendar.
  EXPECT_THROW(DateTime::MinValue().AddSeconds(std::nan("")), ArgumentOutOfRangeException);
  EXPECT_THROW(start.AddDays(1e10), ArgumentOutOfRangeException);
  // Subtraction cannot be done by adding the negated span, because this span cannot be negated.
  // The error must still be the DateTime range error.
  EXPECT_THROW(start - TimeSpan::MinValue(), ArgumentOutOfRangeException);
  EXPECT_THROW(start + TimeSpan::MaxValue(), ArgumentOutOfRangeException);
}

TEST(DateTimeTest, ComparisonLooksAtTicksOnly) {
  // The kind takes no part in equality or order. A check of the kind therefore always needs its
  // own line, as the later tests do.
  const DateTime utc(1000, DateTimeKind::Utc);
  const DateTime local(1000, DateTimeKind::Local);
  EXPECT_EQ(utc, local);
  EXPECT_LT(DateTime(999, DateTimeKind::Local), utc);
  // SpecifyKind relabels the value without converting it, so the ticks stay at 1000.
  EXPECT_EQ(DateTime::SpecifyKind(utc, DateTimeKind::Local).Kind(), DateTimeKind::Local);
  EXPECT_EQ(DateTime::SpecifyKind(utc, DateTimeKind::Local).Ticks(), 1000);
}

TEST(DateTimeTest, BinaryFormHoldsTicksAndKind) {
  // Adds ticks below one millisecond, so a form that kept only milliseconds would be noticed.
  const std::int64_t ticks = DateTime(2026, 12, 27, 14, 5, 9, 123).Ticks() + 4567;
  EXPECT_EQ(DateTime(ticks).ToBinary(), ticks);
  // The two highest bits hold the kind, 1 for universal and 2 for local, and the ticks use the 62
  // below, which is enough for the whole calendar. The arithmetic is unsigned because the local
  // pattern reaches the sign bit.
  EXPECT_EQ(DateTime(ticks, DateTimeKind::Utc).ToBinary(),
            static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks) | (1ull << 62)));
  EXPECT_EQ(DateTime(ticks, DateTimeKind::Local).ToBinary(),
            static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks) | (2ull << 62)));
  for (DateTimeKind kind : {DateTimeKind::Unspecified, DateTimeKind::Utc, DateTimeKind::Local}) {
    const DateTime back = DateTime::FromBinary(DateTime(ticks, kind).ToBinary());
    EXPECT_EQ(back.Ticks(), ticks);
    EXPECT_EQ(back.Kind(), kind);
  }
  // Both top bits set is the other local pattern.
  const DateTime ambiguous = DateTime::FromBinary(
      static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks) | (3ull << 62)));
  EXPECT_EQ(ambiguous.Kind(), DateTimeKind::Local);
  EXPECT_EQ(ambiguous.Ticks(), ticks);
  // This value still fits into the 62 tick bits, so only an explicit range check can refuse it.
  EXPECT_THROW(DateTime::FromBinary(DateTime::MaxTicks + 1), ArgumentException);

  const TypeDesc& desc = TypeOf<DateTime>();
  EXPECT_EQ(desc.kind, TypeKind::DateTime);
  DateTime field(ticks, DateTimeKind::Utc);
  // The descriptor's integer is the binary form with the kind, not the bare ticks. Storing Ticks()
  // instead would lose the kind, which the copy into other checks.
  const std::int64_t raw = desc.getInt(&field);
  EXPECT_EQ(raw, field.ToBinary());
  DateTime other;
  desc.setInt(&other, raw);
  EXPECT_EQ(other.Ticks(), ticks);
  EXPECT_EQ(other.Kind(), DateTimeKind::Utc);
}

// ---- zones and the wall clock ----------------------------------------------------------------

TEST(DateTimeZoneTest, UniversalAndLocalInBerlinAcrossDaylightSaving) {
  ZoneGuard zone("Europe/Berlin");
  struct Case {
    DateTime utc;
    // Built without a kind, since equality ignores it; the loop checks the kind on its own.
    DateTime local;
  };
  // Each row must survive the way back as well. 00:30 UTC on 25 October is therefore not listed:
  // it also shows as 02:30 in Berlin and would be read back as 01:30 UTC.
  const Case cases[] = {
      {Utc(2026, 1, 15, 12), DateTime(2026, 1, 15, 13, 0, 0)},  // winter, +1
      {Utc(2026, 7, 15, 12), DateTime(2026, 7, 15, 14, 0, 0)},  // summer, +2
      // Clocks go forward at 01:00 UTC on 29 March 2026: 02:00 local becomes 03:00.
      {Utc(2026, 3, 29, 0, 59, 59), DateTime(2026, 3, 29, 1, 59, 59)},
      {Utc(2026, 3, 29, 1), DateTime(2026, 3, 29, 3, 0, 0)},
      // Clocks go back at 01:00 UTC on 25 October 2026: 03:00 local becomes 02:00.
      {Utc(2026, 10, 24, 23, 30), DateTime(2026, 10, 25, 1, 30, 0)},
      {Utc(2026, 10, 25, 1, 30), DateTime(2026, 10, 25, 2, 30, 0)},
      {Utc(1970, 1, 1), DateTime(1970, 1, 1, 1, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utc.ToString("o", CultureInfo::InvariantCulture()));
    const DateTime local = c.utc.ToLocalTime();
    EXPECT_EQ(local, c.local);
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    const DateTime back = local.ToUniversalTime();
    EXPECT_EQ(back, c.utc);
    EXPECT_EQ(back.Kind(), DateTimeKind::Utc);
  }
  // A local time that does not exist takes the standard offset.
  EXPECT_EQ(DateTime(2026, 3, 29, 2, 30, 0, DateTimeKind::Local).ToUniversalTime(),
            Utc(2026, 3, 29, 1, 30));
  // 02:30 local happens twice on 25 October; it is read as standard time (+1).
  EXPECT_EQ(DateTime(2026, 10, 25, 2, 30, 0, DateTimeKind::Local).ToUniversalTime(),
            Utc(2026, 10, 25, 1, 30));
  // Unspecified is local for ToUniversalTime and universal for ToLocalTime.
  EXPECT_EQ(DateTime(2026, 7, 1, 12, 0, 0).ToUniversalTime(), Utc(2026, 7, 1, 10));
  // The same unspecified noon moves two hours the other way here, to 14:00, because it is taken as
  // universal time.
  EXPECT_EQ(DateTime(2026, 7, 1, 12, 0, 0).ToLocalTime(), DateTime(2026, 7, 1, 14, 0, 0));
  // Conversions keep values of their own kind unchanged.
  const DateTime utc = Utc(2026, 7, 1, 12);
  // A second conversion must do nothing, otherwise the offset would be applied twice.
  EXPECT_EQ(utc.ToUniversalTime(), utc);
  EXPECT_EQ(DateTime::SpecifyKind(utc, DateTimeKind::Local).ToLocalTime(), utc);
  // Offsets.
  EXPECT_EQ(Utc(2026, 7, 1).LocalUtcOffset(), TimeSpan::FromHours(2));
  // The offset belongs to the date asked about and not to today, so a summer and a winter date
  // differ.
  EXPECT_EQ(DateTime(2026, 1, 1, 0, 0, 0, DateTimeKind::Local).LocalUtcOffset(),
            TimeSpan::FromHours(1));
  // Results are kept within range.
  EXPECT_EQ(DateTime::MaxValue().ToLocalTime().Ticks(), DateTime::MaxTicks);
  // Midnight of year 1 read as Berlin time would lie before the first tick, so the result stops at
  // zero and does not throw.
  EXPECT_EQ(DateTime::MinValue().ToUniversalTime().Ticks(), 0);
}

TEST(DateTimeZoneTest, ZonesWestOfUniversalTime) {
  // A negative offset: five hours behind in winter and four in summer. The local value then prints
  // its offset with a minus sign.
  ZoneGuard zone("America/New_York");
  EXPECT_EQ(Utc(2026, 1, 15, 12).ToLocalTime(), DateTime(2026, 1, 15, 7, 0, 0));
  EXPECT_EQ(Utc(2026, 7, 15, 12).ToLocalTime(), DateTime(2026, 7, 15, 8, 0, 0));
  EXPECT_EQ(DateTime(2026, 7, 15, 8, 0, 0, DateTimeKind::Local).ToString("zzz"), "-04:00");
}

class WallClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 23:30 UTC on New Year's Eve is already 00:30 on 1 January in Berlin, so day, month and year
    // all differ between universal and local time. Code that takes the date from the wrong one
    // cannot pass.
    clock_ = std::make_shared<ManualWallClock>(Utc(2026, 12, 31, 23, 30).Ticks());
    Clocks::SetWall(clock_);
  }
  // Runs before the members are destroyed, so the test clock is withdrawn while clock_ and zone_
  // still exist.
  void TearDown() override { Clocks::SetWall(nullptr); }

  // The fixture keeps its own pointer so that a test can move the clock on after it has been
  // injected.
  std::shared_ptr<ManualWallClock> clock_;
  // A member and not a local variable of SetUp, where it would restore the old zone before the
  // test body runs.
  ZoneGuard zone_{"Europe/Berlin"};
};

TEST_F(WallClockTest, NowFollowsTheInjectedClock) {
  EXPECT_EQ(DateTime::UtcNow(), Utc(2026, 12, 31, 23, 30));
  EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
  // Berlin is already in the new year.
  EXPECT_EQ(DateTime::Now(), DateTime(2027, 1, 1, 0, 30, 0));
  EXPECT_EQ(DateTime::Now().Kind(), DateTimeKind::Local);
  // Today is the local date at midnight; the universal date would still be 31 December 2026.
  EXPECT_EQ(DateTime::Today(), DateTime(2027, 1, 1));
  EXPECT_EQ(DateTime::Today().Kind(), DateTimeKind::Local);
  // 90 seconds after 23:30:00 is 23:31:30, and the next call must see it, so the time may not be
  // cached.
  clock_->AdvanceSeconds(90);
  EXPECT_EQ(DateTime::UtcNow(), Utc(2026, 12, 31, 23, 31, 30));
}

TEST_F(WallClockTest, ParsedTimesWithoutADateAreToday) {
  const CultureInfo& de = CultureInfo::Get("de-DE");
  // A text with only a time takes its date from the local day of the injected clock. With
  // NoCurrentDateDefault, as below, it gets 1 January of year 1 instead.
  EXPECT_EQ(DateTime::Parse("08:15", de), DateTime(2027, 1, 1, 8, 15, 0));
  EXPECT_EQ(DateTime::ParseExact("08:15", "HH:mm", de, DateTimeStyles::NoCurrentDateDefault),
            DateTime(1, 1, 1, 8, 15, 0));
  // A date without a year is in the current year.
  EXPECT_EQ(DateTime::ParseExact("03.04.", "dd.MM.", de), DateTime(2027, 4, 3));
}

// ---- texts -----------------------------------------------------------------------------------

TEST(DateTimeFormatTest, RoundTripFormKeepsTicksAndKind) {
  // The local row prints its offset, so the zone must be fixed for "+01:00" to be right.
  ZoneGuard zone("Europe/Berlin");
  const CultureInfo& invariant = CultureInfo::InvariantCulture();
  // 1,234,567 ticks are 0.1234567 seconds, which fills all seven decimals. The time is half an
  // hour before Berlin's clocks go forward, so the local offset is still one hour.
  const std::int64_t ticks = DateTime(2026, 3, 29, 1, 30, 0).Ticks() + 1234567;
  struct Case {
    DateTimeKind kind;
    const char* text;
  };
  const Case cases[] = {
      {DateTimeKind::Utc, "2026-03-29T01:30:00.1234567Z"},
      {DateTimeKind::Unspecified, "2026-03-29T01:30:00.1234567"},
      {DateTimeKind::Local, "2026-03-29T01:30:00.1234567+01:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const DateTime value(ticks, c.kind);
    EXPECT_EQ(value.ToString("o", invariant), c.text);
    // The round-trip form is the same in every culture; French must not bring its own separators
    // or order.
    EXPECT_EQ(value.ToString("O", CultureInfo::Get("fr-FR")), c.text);
    // Both readers have to restore ticks and kind. Equality of DateTime would not notice a wrong
    // kind, so the two are compared separately.
    for (auto parsed :
         {DateTime::Parse(c.text, invariant, DateTimeStyles::RoundtripKind),
          DateTime::ParseExact(c.text, "o", invariant, DateTimeStyles::RoundtripKind)}) {
      EXPECT_EQ(parsed.Ticks(), ticks);
      EXPECT_EQ(parsed.Kind(), c.kind);
    }
  }
  // Without RoundtripKind a zone converts to local time; AdjustToUniversal gives universal time.
  const DateTime local = DateTime::Parse("2026-07-01T10:00:00Z", invariant);
  // 10:00 universal time is 12:00 in Berlin in July, two hours ahead.
  EXPECT_EQ(local, DateTime(2026, 7, 1, 12, 0, 0));
  EXPECT_EQ(local.Kind(), DateTimeKind::Local);
  const DateTime universal =
      DateTime::Parse("2026-07-01T12:00:00+02:00", invariant, DateTimeStyles::AdjustToUniversal);
  // The text states its own offset, so 12:00 at +02:00 is 10:00 universal time.
  EXPECT_EQ(universal, Utc(2026, 7, 1, 10));
  EXPECT_EQ(universal.Kind(), DateTimeKind::Utc);
  const DateTime assumed =
      DateTime::Parse("2026-07-01 10:00:00", invariant,
                      DateTimeStyles::AssumeUniversal | DateTimeStyles::AdjustToUniversal);
  // The text names no zone, so one flag says how to read it and the other how to return it.
  // Together they leave the clock time at 10:00 and mark it as universal.
  EXPECT_EQ(assumed, Utc(2026, 7, 1, 10));
  EXPECT_EQ(assumed.Kind(), DateTimeKind::Utc);
}

TEST(DateTimeFormatTest, StandardAndCustomFormatsByCulture) {
  // Single-digit month, day, minute and second show whether a format pads with zeros, the
  // afternoon hour separates 12-hour from 24-hour forms, and the 120 milliseconds show whether F
  // drops trailing zeros.
  const DateTime value(2026, 3, 7, 14, 5, 9, 120, DateTimeKind::Utc);
  const char* const nnbsp = "\u202F";  // ICU's space before the English day period
  struct Case {
    const char* culture;
    const char* format;
    std::string expected;
  };
  // A single letter selects a standard format and anything longer is a custom pattern; "%d" asks
  // for the custom letter d alone. The standard "T" of en-US has ICU's narrow space before PM,
  // while "hh:mm tt" keeps the plain space of its pattern. One or two y letters give two digits of
  // the year, and more set a minimum width, so five give "02026".
  const Case cases[] = {
      {"en-US", "d", "3/7/2026"},
      {"en-US", "D", "Saturday, March 7, 2026"},
      {"en-US", "T", std::string("2:05:09") + nnbsp + "PM"},
      {"en-US", "G", std::string("3/7/2026 2:05:09") + nnbsp + "PM"},
      {"en-US", "M", "March 7"},
      {"en-US", "Y", "March 2026"},
      {"en-US", "hh:mm tt", "02:05 PM"},
      {"de-DE", "d", "07.03.2026"},
      {"de-DE", "D", "Samstag, 7. M\u00E4rz 2026"},
      {"de-DE", "G", "07.03.2026 14:05:09"},
      {"de-DE", "t", "14:05"},
      {"de-DE", "dddd, dd. MMMM yyyy", "Samstag, 07. M\u00E4rz 2026"},
      {"fr-FR", "d", "07/03/2026"},
      {"fr-FR", "D", "samedi 7 mars 2026"},
      {"fr-FR", "g", "07/03/2026 14:05"},
      {"it-IT", "d", "07/03/2026"},
      {"it-IT", "D", "sabato 7 marzo 2026"},
      {"it-IT", "F", "sabato 7 marzo 2026 14:05:09"},
      {"", "G", "03/07/2026 14:05:09"},
      {"", "D", "Saturday, 07 March 2026"},
      {"", "s", "2026-03-07T14:05:09"},
      {"", "u", "2026-03-07 14:05:09Z"},
      {"", "r", "Sat, 07 Mar 2026 14:05:09 GMT"},
      {"", "yyyy-MM-dd HH:mm:ss", "2026-03-07 14:05:09"},
      {"", "dd.MM.yyyy", "07.03.2026"},
      {"", "HH:mm", "14:05"},
      {"", "yyyyMMdd", "20260307"},
      {"", "y yy yyy yyyyy", "26 26 2026 02026"},
      {"", "M/d h:m:s", "3/7 2:5:9"},
      {"", "ddd MMM", "Sat Mar"},
      {"", "HH:mm:ss.fff", "14:05:09.120"},
      {"", "HH:mm:ss.FFF", "14:05:09.12"},
      {"", "'Day' d \"of\" M", "Day 7 of 3"},
      {"", "%d", "7"},
      {"", "\\d\\a\\y d", "day 7"},
      {"", "t", "14:05"},
      {"", "yyyy-MM-ddTHH:mm:ssK zzz", "2026-03-07T14:05:09Z +00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.culture) + " " + c.format);
    EXPECT_EQ(value.ToString(c.format, CultureInfo::Get(c.culture)), c.expected);
  }
  // No fraction: the point before "F" digits goes too.
  EXPECT_EQ(DateTime(2026, 3, 7, 14, 5, 9).ToString("HH:mm:ss.FFF", CultureInfo::Get("")),
            "14:05:09");
  // These are malformed patterns: an unknown standard letter, more than seven decimals, an escape
  // or percent sign with nothing after it, and an open quote.
  for (const char* bad : {"x", "ffffffff", "%", "\\", "'unclosed"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(value.ToString(bad, CultureInfo::InvariantCulture()), FormatException);
  }
}

TEST(DateTimeFormatTest, DefaultTextIsTheCurrentCulturesGeneralForm) {
  // There is no fixture here to restore the culture, so the test saves and resets it by hand. The
  // check in between is an EXPECT, which lets a failing test still reach the reset.
  const std::string previous = CultureInfo::CurrentCulture().Name();
  CultureInfo::SetCurrentCulture("de-DE");
  EXPECT_EQ(DateTime(2026, 3, 7, 14, 5, 9).ToString(), "07.03.2026 14:05:09");
  CultureInfo::SetCurrentCulture(previous);
}

TEST(DateTimeParseTest, CultureTextsReadBack) {
  ZoneGuard zone("Europe/Berlin");
  // Day 30 cannot be mistaken for a month, so a wrong order of day and month cannot pass
  // unnoticed. 9 in the evening likewise needs its day period in the English texts.
  const DateTime value(2026, 11, 30, 21, 7, 45);
  for (const char* name : {"en-US", "de-DE", "fr-FR", "it-IT", ""}) {
    const CultureInfo& culture = CultureInfo::Get(name);
    // Each text goes through both readers: TryParse has to recognise the form by itself, while
    // ParseExact is told which one it is.
    for (const char* format : {"G", "g", "F", "f", "d", "D", "s", "u", "o"}) {
      SCOPED_TRACE(std::string(name) + " " + format);
      const std::string text = value.ToString(format, culture);
      const std::optional<DateTime> parsed = DateTime::TryParse(text, culture);
      // Fatal because the optional is dereferenced below.
      ASSERT_TRUE(parsed.has_value()) << text;
      // Short forms lose the seconds, date forms the time.
      DateTime expected = value;
      if (std::string_view("gf").find(format[0]) != std::string_view::npos)
        expected = DateTime(2026, 11, 30, 21, 7, 0);
      if (std::string_view("dD").find(format[0]) != std::string_view::npos) expected = value.Date();
      // "u" adds the Z without converting the value, so 21:07:45 is read as universal time and
      // comes back as 22:07:45 in Berlin's winter time.
      if (format[0] == 'u') expected = expected.ToLocalTime();  // "Z": universal time
      EXPECT_EQ(*parsed, expected) << text;
      EXPECT_EQ(DateTime::ParseExact(text, format, culture), expected) << text;
    }
  }
  // A plain space where ICU writes a narrow no-break space, and upper or lower case.
  EXPECT_EQ(DateTime::Parse("11/30/2026 9:07:45 pm", CultureInfo::Get("en-US")), value);
  // Spaces around the text and repeated spaces inside it are tolerated by Parse; TryParseExact
  // below is stricter.
  EXPECT_EQ(DateTime::Parse("  30.11.2026  21:07:45 ", CultureInfo::Get("de-DE")), value);
  // The weekday is checked against the date, so it has to be the right one: 30 November 2026 is a
  // Monday.
  EXPECT_EQ(DateTime::Parse("lundi 30 novembre 2026", CultureInfo::Get("fr-FR")), value.Date());
  // The year-first form is read under any of the cultures tested for it, although German dates
  // start with the day.
  EXPECT_EQ(DateTime::Parse("2026-11-30", CultureInfo::Get("de-DE")), value.Date());
  EXPECT_EQ(DateTime::ParseExact("20261130", "yyyyMMdd", CultureInfo::InvariantCulture()),
            value.Date());
  // A two-digit year is completed with a century, here 26 to 2026.
  EXPECT_EQ(DateTime::ParseExact("30/11/26", "dd/MM/yy", CultureInfo::Get("fr-FR")), value.Date());
}

TEST(DateTimeParseTest, InvalidTextsAreRejected) {
  const CultureInfo& invariant = CultureInfo::InvariantCulture();
  const CultureInfo& en = CultureInfo::Get("en-US");
  // The list is tried with two cultures, English for TryParse and invariant for Parse, so a text
  // belongs here only if both reject it. Some have a valid form but impossible content, such as 30
  // February, hour 25 or year 0, and must not be carried over into a neighbouring date.
  for (const char* bad : {"", "garbage", "2026-02-30", "2026-13-01", "2026-01-01T25:00:00",
                          "2026-01-01T10:00:00+15:00", "2026-01-01 extra", "13/32/2026",
                          "Tuesday, November 30, 2026" /* the 30th is a Monday */, "0000-01-01"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(DateTime::TryParse(bad, en).has_value());
    EXPECT_THROW(DateTime::Parse(bad, invariant), FormatException);
  }
  // The exact readers match text and pattern completely: a missing hour fails, and MM does not
  // accept a single digit.
  EXPECT_FALSE(DateTime::TryParseExact("2026-01-01", "yyyy-MM-dd HH", invariant).has_value());
  EXPECT_FALSE(DateTime::TryParseExact("2026-1-01", "yyyy-MM-dd", invariant).has_value());
  EXPECT_FALSE(DateTime::TryParseExact(" 2026-01-01", "yyyy-MM-dd", invariant).has_value());
  // Leading white space passes only with this flag; the line above fails on the same text.
  EXPECT_TRUE(DateTime::TryParseExact(" 2026-01-01", "yyyy-MM-dd", invariant,
                                      DateTimeStyles::AllowLeadingWhite)
                  .has_value());
  // A bad pattern gives an empty result here, whereas ToString throws FormatException for one.
  EXPECT_FALSE(DateTime::TryParseExact("2026", "q", invariant).has_value());
  EXPECT_FALSE(DateTime::TryParseExact("9999999999", "yyyyyyyyyy", invariant).has_value());
  EXPECT_THROW(DateTime::ParseExact("2026", "yyyy-MM", invariant), FormatException);
}

}  // namespace
}  // namespace engine
