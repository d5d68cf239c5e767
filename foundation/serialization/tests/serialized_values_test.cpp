/*
 * Checks small value types that are saved field by field and convert to and from engine vectors,
 * colours and quaternions, then a calendar time made of year, month, day, hour and minute. The
 * time type accepts any numbers when built and finds bad ones when asked for ticks. Its arithmetic
 * passes through full date-times and drops the seconds on the way back.
 */
#include "foundation/serialization/serialized_values.h"

#include "engine/runtime/exceptions.h"
#include "foundation/serialization/serialized_time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Quarn::Serialization;

// Keeps the order of AllFields, so the comparisons below fail when two fields swap places, not
// just when a name changes.
std::vector<std::string> FieldNames(const engine::ClassInfo& info) {
  std::vector<std::string> names;
  for (const engine::FieldInfo* f : info.AllFields()) names.push_back(f->name);
  return names;
}

TEST(SerializedValues, SavedFieldsInTheirOrder) {
  EXPECT_EQ(FieldNames(engine::ClassOf<SerializedColor>()),
            (std::vector<std::string>{"a", "r", "g", "b"}));
  EXPECT_EQ(FieldNames(engine::ClassOf<SerializedQuaternion>()),
            (std::vector<std::string>{"x", "y", "z", "w"}));
  EXPECT_EQ(FieldNames(engine::ClassOf<SerializedVector2>()), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(FieldNames(engine::ClassOf<SerializedVector3>()),
            (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_TRUE(engine::ClassOf<SerializedColor>().IsValueType());
  EXPECT_EQ(engine::TypeOf<SerializedVector3>().kind, engine::TypeKind::Struct);
}

TEST(SerializedValues, ConvertToAndFromEngineValues) {
  glm::vec4 colour(0.1f, 0.2f, 0.3f, 0.4f);
  SerializedColor sc = colour;
  // The engine colour ends with alpha and the saved one begins with it, so 0.4 moves from last
  // place to first.
  EXPECT_EQ(sc, SerializedColor(0.4f, 0.1f, 0.2f, 0.3f));  // alpha first
  EXPECT_EQ(static_cast<glm::vec4>(sc), colour);

  glm::quat q(0.5f, 0.1f, 0.2f, 0.3f);  // w, x, y, z
  SerializedQuaternion sq = q;
  // The scalar part goes the other way: 0.5 comes first in the glm constructor and last in the
  // saved value.
  EXPECT_EQ(sq, SerializedQuaternion(0.1f, 0.2f, 0.3f, 0.5f));
  EXPECT_EQ(sq.ToQuaternion(), q);

  SerializedVector3 v3(1, 2, 3);
  SerializedVector2 v2 = v3;  // drops z
  EXPECT_EQ(v2, SerializedVector2(1, 2));
  // The dropped z comes back as 0, so going through two dimensions loses it for good.
  SerializedVector3 back = v2;
  EXPECT_EQ(back, SerializedVector3(1, 2, 0));
  EXPECT_EQ(v2.ToVector3(), glm::vec3(1, 2, 0));
  EXPECT_EQ(SerializedVector3(glm::vec2(4, 5)), SerializedVector3(4, 5, 0));
  EXPECT_EQ(SerializedVector2(glm::vec3(4, 5, 6)).ToVector2(), glm::vec2(4, 5));
}

}  // namespace

namespace {

using Quarn::Serialization::SerializedTime;

TEST(SerializedTime, TicksFollowTheCalendar) {
  // The first minute of year 1 is the zero point of the tick count.
  EXPECT_EQ(SerializedTime(1, 1, 1, 0, 0).Ticks(), 0);
  EXPECT_EQ(SerializedTime(2000, 3, 1, 0, 0).Ticks(), engine::DateTime(2000, 3, 1).Ticks());
  EXPECT_EQ(SerializedTime(2020, 2, 29, 23, 59).Ticks(),
            engine::DateTime(2020, 2, 29, 23, 59, 0).Ticks());
  // Each entry breaks one limit: 2019 has no 29 February, years and months start at 1, months end
  // at 12, hours at 23 and minutes at 59. The array is built outside the try block, so
  // construction itself must not throw.
  const struct {
    SerializedTime t;
    const char* message;
  } bad[] = {
      {SerializedTime(2019, 2, 29, 0, 0), "BadYearMonthDay"},
      {SerializedTime(0, 1, 1, 0, 0), "BadYearMonthDay"},
      {SerializedTime(2019, 13, 1, 0, 0), "BadYearMonthDay"},
      {SerializedTime(2019, 1, 1, 24, 0), "BadHourMinuteSecond"},
      {SerializedTime(2019, 1, 1, 0, 60), "BadHourMinuteSecond"},
  };
  for (const auto& c : bad) {
    try {
      (void)c.t.Ticks();
      // Unlike FAIL, this does not leave the test, so the remaining entries are still checked.
      ADD_FAILURE() << "no exception for " << c.message;
    } catch (const engine::ArgumentOutOfRangeException& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

TEST(SerializedTime, ArithmeticGoesThroughDateTimes) {
  SerializedTime t(2020, 1, 31, 10, 0);
  SerializedTime next = t.AddMonths(1);
  // February has no day 31, so the day is cut back to the month's last, 29 in leap year 2020.
  // Adding a year to 29 February likewise gives the 28th.
  EXPECT_TRUE(next.Equals(SerializedTime(2020, 2, 29, 10, 0)));
  EXPECT_TRUE(
      SerializedTime(2020, 2, 29, 8, 30).AddYears(1).Equals(SerializedTime(2021, 2, 28, 8, 30)));
  EXPECT_TRUE(t.AddMinutes(125).Equals(SerializedTime(2020, 1, 31, 12, 5)));
  // 119 seconds lead to 10:01:59, which is kept as 10:01; rounding would give 10:02.
  EXPECT_TRUE((t + engine::TimeSpan::FromSeconds(119)).Equals(SerializedTime(2020, 1, 31, 10, 1)));
  EXPECT_TRUE((t - engine::TimeSpan::FromDays(31)).Equals(SerializedTime(2019, 12, 31, 10, 0)));
  EXPECT_EQ(SerializedTime::FromDateTime(engine::DateTime(2021, 5, 6, 7, 8, 59)).ToDateTime(),
            engine::DateTime(2021, 5, 6, 7, 8, 0));
}

TEST(SerializedTime, ComparisonsAndHash) {
  SerializedTime a(2020, 5, 1, 10, 30), b(2020, 5, 2, 10, 30);
  EXPECT_FALSE(a.Equals(b));
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a != b);
  EXPECT_TRUE(a < b && b > a && a <= a && b >= a);
  EXPECT_TRUE(a.Equals(SerializedTime(2020, 5, 1, 10, 30)));
  // With these numbers it is 5 ^ 4 ^ 2 ^ 15 = 12.
  EXPECT_EQ(a.GetHashCode(), 5 ^ (1 << 2) ^ (10 >> 2) ^ (30 >> 1));
  // Times that differ only in the year share a hash, so an equal hash does not mean equal times.
  EXPECT_EQ(a.GetHashCode(), SerializedTime(1999, 5, 1, 10, 30).GetHashCode());  // no year
}

}  // namespace
