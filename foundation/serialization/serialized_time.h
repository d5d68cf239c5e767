// A serializable calendar value to the minute, with its own tick arithmetic.
#pragma once

#include <array>
#include <compare>
#include <cstdint>

#include "engine/core/type_registry.h"
#include "engine/runtime/date_time.h"
#include "engine/runtime/time_span.h"

namespace Quarn::Serialization {

class SerializedTime {
 public:
  ORLIN_REFLECT(SerializedTime);

  static constexpr std::int64_t TicksPerMillisecond = 10000;
  static constexpr std::int64_t TicksPerSecond = TicksPerMillisecond * 1000;
  static constexpr std::int64_t TicksPerMinute = TicksPerSecond * 60;
  static constexpr std::int64_t TicksPerHour = TicksPerMinute * 60;
  static constexpr std::int64_t TicksPerDay = TicksPerHour * 24;
  // Days before each month, ending with the year's length.
  static constexpr std::array<int, 13> DaysToMonth365{0,   31,  59,  90,  120, 151, 181,
                                                      212, 243, 273, 304, 334, 365};
  static constexpr std::array<int, 13> DaysToMonth366{0,   31,  60,  91,  121, 152, 182,
                                                      213, 244, 274, 305, 335, 366};

  SerializedTime() = default;
  // Stored without checks.
  SerializedTime(int year, int month, int day, int hour, int minute)
      : year(year), month(month), day(day), hour(hour), minute(minute) {}

  int Year() const { return year; }
  int Month() const { return month; }
  int Day() const { return day; }
  int Minute() const { return minute; }
  // Throws ArgumentOutOfRangeException "BadYearMonthDay" / "BadHourMinuteSecond" for fields
  // outside the calendar.
  std::int64_t Ticks() const;

  // year-month-day hour:minute:00, of unspecified kind.
  engine::DateTime ToDateTime() const;
  // Seconds and smaller parts are dropped.
  static SerializedTime FromDateTime(const engine::DateTime& dateTime);

  SerializedTime AddYears(int years) const;
  SerializedTime AddMonths(int months) const;
  SerializedTime AddDays(double days) const;
  SerializedTime AddMinutes(double minutes) const;
  SerializedTime operator+(engine::TimeSpan span) const;
  SerializedTime operator-(engine::TimeSpan span) const;

  // Compared as date-times.
  bool operator==(const SerializedTime& other) const;
  std::strong_ordering operator<=>(const SerializedTime& other) const;
  // The same five fields.
  bool Equals(const SerializedTime& other) const;
  int GetHashCode() const;

 private:
  static std::int64_t DateToTicks(int year, int month, int day);
  static std::int64_t TimeToTicks(int hour, int minute);

  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
};

}  // namespace Quarn::Serialization

ORLIN_DECLARE_TYPE(Quarn::Serialization::SerializedTime)
