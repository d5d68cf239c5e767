// A date and time of day in 100-nanosecond ticks since 0001-01-01 00:00:00, in the Gregorian
// calendar, with a kind that says whether it is universal, local or unspecified time.
// The current time comes from the engine's injectable wall clock; local time follows the C
// library's zone (TZ).
#pragma once

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/type_registry.h"
#include "engine/runtime/time_span.h"

namespace engine {

class CultureInfo;

enum class DateTimeKind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

enum class DayOfWeek : std::uint8_t {
  Sunday = 0,
  Monday,
  Tuesday,
  Wednesday,
  Thursday,
  Friday,
  Saturday
};

enum class DateTimeStyles : std::uint32_t {
  None = 0,
  AllowLeadingWhite = 1,
  AllowTrailingWhite = 2,
  AllowInnerWhite = 4,
  AllowWhiteSpaces = 7,
  NoCurrentDateDefault = 8,  // a text with a time only is on 0001-01-01, not today
  AdjustToUniversal = 16,    // the result is universal time
  AssumeLocal = 32,          // a text without a zone is local time
  AssumeUniversal = 64,      // a text without a zone is universal time
  RoundtripKind = 128,       // "Z" gives Utc, an offset Local, no zone Unspecified
};
constexpr DateTimeStyles operator|(DateTimeStyles a, DateTimeStyles b) {
  return static_cast<DateTimeStyles>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool HasStyle(DateTimeStyles styles, DateTimeStyles flag) {
  return (static_cast<std::uint32_t>(styles) & static_cast<std::uint32_t>(flag)) != 0;
}

class DateTime {
 public:
  static constexpr std::int64_t MinTicks = 0;
  // 9999-12-31 23:59:59.9999999
  static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;
  // 1970-01-01 00:00:00
  static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

  constexpr DateTime() = default;
  // Out-of-range values throw ArgumentOutOfRangeException.
  explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
  DateTime(int year, int month, int day, DateTimeKind kind = DateTimeKind::Unspecified);
  DateTime(int year, int month, int day, int hour, int minute, int second,
           DateTimeKind kind = DateTimeKind::Unspecified);
  DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
           DateTimeKind kind = DateTimeKind::Unspecified);

  static constexpr DateTime MinValue() { return DateTime(); }
  static DateTime MaxValue() { return DateTime(MaxTicks); }

  // From Clocks::Wall(); Now and Today in local time.
  static DateTime UtcNow();
  static DateTime Now();
  static DateTime Today();

  static bool IsLeapYear(int year);  // year 1..9999, else ArgumentOutOfRangeException
  static int DaysInMonth(int year, int month);
  static DateTime SpecifyKind(DateTime value, DateTimeKind kind);

  std::int64_t Ticks() const { return static_cast<std::int64_t>(data_ & kTicksMask); }
  DateTimeKind Kind() const;
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>((Ticks() / TimeSpan::TicksPerHour) % 24); }
  int Minute() const { return static_cast<int>((Ticks() / TimeSpan::TicksPerMinute) % 60); }
  int Second() const { return static_cast<int>((Ticks() / TimeSpan::TicksPerSecond) % 60); }
  int Millisecond() const {
    return static_cast<int>((Ticks() / TimeSpan::TicksPerMillisecond) % 1000);
  }
  ::engine::DayOfWeek DayOfWeek() const;
  int DayOfYear() const;
  DateTime Date() const;  // midnight of the same day, same kind
  TimeSpan TimeOfDay() const { return TimeSpan(Ticks() % TimeSpan::TicksPerDay); }

  // Results outside MinValue..MaxValue throw ArgumentOutOfRangeException. The double forms
  // round to the nearest millisecond. Months and years keep the day, limited to the length
  // of the target month (Jan 31 + 1 month is the last day of February).
  DateTime Add(TimeSpan value) const { return AddTicks(value.Ticks()); }
  DateTime Subtract(TimeSpan value) const;
  DateTime AddTicks(std::int64_t ticks) const;
  DateTime AddMilliseconds(double value) const;
  DateTime AddSeconds(double value) const;
  DateTime AddMinutes(double value) const;
  DateTime AddHours(double value) const;
  DateTime AddDays(double value) const;
  DateTime AddMonths(int months) const;
  DateTime AddYears(int years) const;

  DateTime operator+(TimeSpan value) const { return Add(value); }
  DateTime operator-(TimeSpan value) const { return Subtract(value); }
  TimeSpan operator-(DateTime other) const { return TimeSpan(Ticks() - other.Ticks()); }
  DateTime& operator+=(TimeSpan value) { return *this = Add(value); }
  DateTime& operator-=(TimeSpan value) { return *this = Subtract(value); }

  // Comparison looks at the ticks only, not at the kind.
  bool operator==(const DateTime& other) const { return Ticks() == other.Ticks(); }
  std::strong_ordering operator<=>(const DateTime& other) const {
    return Ticks() <=> other.Ticks();
  }

  // Unspecified counts as local for ToUniversalTime and as universal for ToLocalTime. A local
  // time that occurs twice (the clock set back) is taken as standard time; one that does not
  // occur (the clock set forward) is converted with the standard offset.
  DateTime ToUniversalTime() const;
  DateTime ToLocalTime() const;
  // The local zone's offset from universal time at this value: a Utc value is read as universal
  // time, any other as local time.
  TimeSpan LocalUtcOffset() const;

  // The 64-bit form: the ticks in the low 62 bits, the kind in the top two (a local kind reads
  // back from either local bit pattern). FromBinary throws ArgumentException when the ticks are
  // out of range.
  std::int64_t ToBinary() const { return static_cast<std::int64_t>(data_); }
  static DateTime FromBinary(std::int64_t data);

  // The current culture's "G" text.
  std::string ToString() const;
  // Standard formats "d", "D", "f", "F", "g", "G", "m"/"M", "y"/"Y", "t", "T", "o"/"O", "s",
  // "u", "r"/"R"; anything longer than one character is a custom pattern
  // ("yyyy-MM-dd HH:mm:ss"). A bad format throws FormatException.
  std::string ToString(std::string_view format) const;
  std::string ToString(std::string_view format, const CultureInfo& culture) const;

  // Parsing reads, in this order, the round-trip form ("o", with or without fraction and zone),
  // the sortable form ("s"), the universal sortable form ("u"), and the culture's full and short
  // date-time, date and time patterns. Missing dates are today, missing times midnight. With a
  // zone ("Z", "+01:00") the result is converted to local time, unless the styles say otherwise.
  static std::optional<DateTime> TryParse(std::string_view text, const CultureInfo& culture,
                                          DateTimeStyles styles = DateTimeStyles::None);
  static std::optional<DateTime> TryParse(std::string_view text);  // current culture
  static DateTime Parse(std::string_view text, const CultureInfo& culture,
                        DateTimeStyles styles = DateTimeStyles::None);  // FormatException
  static DateTime Parse(std::string_view text);
  static std::optional<DateTime> TryParseExact(std::string_view text, std::string_view format,
                                               const CultureInfo& culture,
                                               DateTimeStyles styles = DateTimeStyles::None);
  static DateTime ParseExact(std::string_view text, std::string_view format,
                             const CultureInfo& culture,
                             DateTimeStyles styles = DateTimeStyles::None);

 private:
  static constexpr std::uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFull;
  static constexpr std::uint64_t kKindUtc = 0x4000'0000'0000'0000ull;
  static constexpr std::uint64_t kKindLocal = 0x8000'0000'0000'0000ull;
  static constexpr std::uint64_t kKindMask = 0xC000'0000'0000'0000ull;

  static std::uint64_t Pack(std::int64_t ticks, DateTimeKind kind);
  void Split(int& year, int& month, int& day) const;

  std::uint64_t data_ = 0;
};

// The round-trip text ("o"), for logs and test messages.
std::ostream& operator<<(std::ostream& os, const DateTime& value);

template <>
struct TypeTraits<DateTime> {
  static const TypeDesc& Desc();
};

}  // namespace engine
