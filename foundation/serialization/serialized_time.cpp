/*
 * Keeps a date and time as five plain integers and computes with them in two ways. Ticks uses the
 * class's own calendar tables, while the Add methods, the span operators and the comparisons
 * convert to engine::DateTime. Results of arithmetic come back through FromDateTime, so they are
 * whole minutes again.
 */
#include "foundation/serialization/serialized_time.h"

#include "engine/runtime/exceptions.h"

ORLIN_DEFINE_TYPE(Quarn::Serialization::SerializedTime, engine::NoBase,
                  "Quarn.Serialization.SerializedTime")

namespace Quarn::Serialization {

void SerializedTime::Reflect(engine::ClassBuilder<SerializedTime>& b) {
  b.Private<&SerializedTime::year>("year")
      .Private<&SerializedTime::month>("month")
      .Private<&SerializedTime::day>("day")
      .Private<&SerializedTime::hour>("hour")
      .Private<&SerializedTime::minute>("minute");
}

// Counts the days since 0001-01-01, which is day 0. For 2024-03-01, n is 2023: 738395 + 505 - 20 +
// 5 leads to 738885, and the 60 days before March in a leap year make 738945.
std::int64_t SerializedTime::DateToTicks(int y, int m, int d) {
  if (y >= 1 && y <= 9999 && m >= 1 && m <= 12) {
    bool leap = (y % 4 == 0) && (y % 100 != 0 || y % 400 == 0);
    const auto& days = leap ? DaysToMonth366 : DaysToMonth365;
    // Neighbouring table entries differ by the month's length: 60 - 31 allows 29 days in a leap
    // February.
    if (d >= 1 && d <= days[m] - days[m - 1]) {
      std::int64_t n = y - 1;
      std::int64_t total = n * 365 + n / 4 - n / 100 + n / 400 + days[m - 1] + d - 1;
      return total * TicksPerDay;
    }
  }
  throw engine::ArgumentOutOfRangeException("", "BadYearMonthDay");
}

std::int64_t SerializedTime::TimeToTicks(int h, int m) {
  if (h >= 0 && h < 24 && m >= 0 && m < 60)
    return static_cast<std::int64_t>(h) * TicksPerHour +
           static_cast<std::int64_t>(m) * TicksPerMinute;
  throw engine::ArgumentOutOfRangeException("", "BadHourMinuteSecond");
}

// A default-constructed value throws here, since year 0 and month 0 are outside the calendar.
std::int64_t SerializedTime::Ticks() const {
  return DateToTicks(year, month, day) + TimeToTicks(hour, minute);
}

engine::DateTime SerializedTime::ToDateTime() const {
  return engine::DateTime(year, month, day, hour, minute, 0);
}

SerializedTime SerializedTime::FromDateTime(const engine::DateTime& t) {
  return SerializedTime(t.Year(), t.Month(), t.Day(), t.Hour(), t.Minute());
}

SerializedTime SerializedTime::AddYears(int years) const {
  return FromDateTime(ToDateTime().AddYears(years));
}
SerializedTime SerializedTime::AddMonths(int months) const {
  return FromDateTime(ToDateTime().AddMonths(months));
}
SerializedTime SerializedTime::AddDays(double days) const {
  return FromDateTime(ToDateTime().AddDays(days));
}
// A fraction of a minute is lost on each call: 10:00 plus 0.5 stays 10:00, however often it is
// repeated.
SerializedTime SerializedTime::AddMinutes(double minutes) const {
  return FromDateTime(ToDateTime().AddMinutes(minutes));
}
SerializedTime SerializedTime::operator+(engine::TimeSpan span) const {
  return FromDateTime(ToDateTime() + span);
}
SerializedTime SerializedTime::operator-(engine::TimeSpan span) const {
  return FromDateTime(ToDateTime() - span);
}

bool SerializedTime::operator==(const SerializedTime& other) const {
  return ToDateTime() == other.ToDateTime();
}
std::strong_ordering SerializedTime::operator<=>(const SerializedTime& other) const {
  return ToDateTime() <=> other.ToDateTime();
}

// Reads the stored integers without converting them, so values that are no calendar date can be
// compared too.
bool SerializedTime::Equals(const SerializedTime& other) const {
  return year == other.year && month == other.month && day == other.day && hour == other.hour &&
         minute == other.minute;
}

// The year is left out, so the same day and time in two years share a hash. For month 3, day 5,
// 13:30 it is 3 ^ 20 ^ 3 ^ 15 = 27.
int SerializedTime::GetHashCode() const {
  return month ^ (day << 2) ^ (hour >> 2) ^ (minute >> 1);
}

}  // namespace Quarn::Serialization
