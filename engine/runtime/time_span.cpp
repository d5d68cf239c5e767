/*
 * Builds, scales, prints and reads durations held as one signed 64-bit tick count. Printing goes
 * through Split, which turns the count into a sign and unsigned parts for the standard and custom
 * formats to lay out. Reading runs the other way: ParseSpan gathers unsigned parts, checks their
 * ranges and joins them into ticks, while TryParse and Parse differ in how they report its
 * outcome. Arithmetic checks the range before it builds a result, so an overflow throws instead of
 * wrapping.
 */
#include "engine/runtime/time_span.h"

#include <cmath>
#include <limits>
#include <ostream>

#include "engine/runtime/culture.h"
#include "engine/runtime/exceptions.h"
#include "engine/runtime/number_format.h"

namespace engine {

namespace {

constexpr const char* kOverflowMessage = "TimeSpan overflowed because the duration is too long.";

TimeSpan Interval(double value, double scale) {
  if (std::isnan(value))
    throw ArgumentException("TimeSpan does not accept floating point Not-a-Number values.");
  const double millis = value * scale + (value >= 0 ? 0.5 : -0.5);
  // Dividing in integers first gives 922337203685477 ms, which a double holds exactly and which
  // still fits once multiplied back into ticks. Infinities fail the same check.
  constexpr double kMaxMillis =
      static_cast<double>(std::numeric_limits<std::int64_t>::max() / TimeSpan::TicksPerMillisecond);
  if (millis > kMaxMillis || millis < -kMaxMillis) throw OverflowException(kOverflowMessage);
  return TimeSpan(static_cast<std::int64_t>(millis) * TimeSpan::TicksPerMillisecond);
}

// `digits` is a minimum width: 7 at width 2 gives "07", while 123 at width 2 stays "123".
std::string Padded(std::uint64_t value, int digits) {
  std::string s = std::to_string(value);
  if (static_cast<int>(s.size()) < digits) s.insert(0, digits - s.size(), '0');
  return s;
}

// The magnitude of the duration split into parts.
struct Parts {
  bool negative;
  std::uint64_t days;
  int hours, minutes, seconds;
  std::uint64_t fraction;  // ticks within the second
};

Parts Split(std::int64_t ticks) {
  const bool negative = ticks < 0;
  // Negating in unsigned arithmetic gives the right magnitude even for the minimum, 2^63, which
  // has no positive signed counterpart.
  const std::uint64_t t =
      negative ? 0 - static_cast<std::uint64_t>(ticks) : static_cast<std::uint64_t>(ticks);
  const auto perDay = static_cast<std::uint64_t>(TimeSpan::TicksPerDay);
  const std::uint64_t inDay = t % perDay;
  // 937'845'000'000 ticks are 1 day and 7384.5 seconds, which gives 1 day, 2 hours, 3 minutes, 4
  // seconds and a fraction of 5'000'000.
  return Parts{negative,
               t / perDay,
               static_cast<int>(inDay / TimeSpan::TicksPerHour),
               static_cast<int>(inDay / TimeSpan::TicksPerMinute % 60),
               static_cast<int>(inDay / TimeSpan::TicksPerSecond % 60),
               inDay % TimeSpan::TicksPerSecond};
}

std::string Fraction(std::uint64_t fraction, int digits, bool trimZeros) {
  // Padding to seven digits comes before the cut, or leading zeros would be lost: 50'000 ticks are
  // "0050000", so three digits read "005". Digits past the cut are dropped, not rounded.
  std::string s = Padded(fraction, 7).substr(0, static_cast<std::size_t>(digits));
  if (trimZeros) {
    while (!s.empty() && s.back() == '0') s.pop_back();
  }
  return s;
}

[[noreturn]] void BadFormat() {
  throw FormatException("Input string was not in a correct format.");
}

// Takes each run of one repeated letter as a specifier whose length is the width. The sign is not
// written: minus 90 minutes as "h\:mm" reads "1:30".
std::string CustomFormat(const Parts& p, std::string_view format) {
  std::string out;
  for (std::size_t i = 0; i < format.size();) {
    const char c = format[i];
    std::size_t run = 1;
    while (i + run < format.size() && format[i + run] == c) ++run;
    switch (c) {
      case 'd':
        if (run > 8) BadFormat();
        out += Padded(p.days, static_cast<int>(run));
        break;
      case 'h':
      case 'm':
      case 's': {
        if (run > 2) BadFormat();
        const int v = c == 'h' ? p.hours : c == 'm' ? p.minutes : p.seconds;
        out += Padded(static_cast<std::uint64_t>(v), static_cast<int>(run));
        break;
      }
      case 'f':
      case 'F':
        if (run > 7) BadFormat();
        out += Fraction(p.fraction, static_cast<int>(run), c == 'F');
        break;
      case '\'':
      case '"': {
        // Quotes ignore `run` and move `i` themselves, so two quotes in a row are an empty
        // literal. A backslash inside keeps the next character from closing the text.
        std::size_t j = i + 1;
        while (j < format.size() && format[j] != c) {
          if (format[j] == '\\' && j + 1 < format.size()) ++j;
          out += format[j++];
        }
        if (j >= format.size()) BadFormat();
        i = j + 1;
        continue;
      }
      case '%':
        // "%c" is the single specifier c.
        if (i + 1 >= format.size() || format[i + 1] == '%') BadFormat();
        // The slice is one character long, so a quote or backslash after % fails for want of what
        // should follow it.
        out += CustomFormat(p, format.substr(i + 1, 1));
        i += 2;
        continue;
      case '\\':
        if (i + 1 >= format.size()) BadFormat();
        out += format[i + 1];
        i += 2;
        continue;
      default:
        BadFormat();
    }
    i += run;
  }
  return out;
}

bool ReadNumber(std::string_view s, std::size_t& i, std::uint64_t& value, int& digits) {
  value = 0;
  digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    // Stops before the multiplication could wrap: up to this limit, ten times the value plus 9
    // still fits. Leading zeros count in `digits`, which the fraction relies on.
    if (value > (std::numeric_limits<std::uint64_t>::max() - 9) / 10) return false;
    value = value * 10 + static_cast<std::uint64_t>(s[i] - '0');
    ++i;
    ++digits;
  }
  return digits > 0;
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

enum class SpanParse { Ok, Format, Overflow };

// `result` is written only when the answer is Ok.
SpanParse ParseSpan(std::string_view s, TimeSpan& result) {
  std::size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  std::size_t end = s.size();
  while (end > i && IsSpace(s[end - 1])) --end;
  // Only the tail is cut off, so `i` stays a valid index and reaching s.size() means all the input
  // was used.
  s = s.substr(0, end);
  const bool negative = i < s.size() && s[i] == '-';
  if (negative) ++i;

  std::uint64_t nums[4] = {};
  int count = 0;
  int digits = 0;
  std::uint64_t days = 0, hours = 0, minutes = 0, seconds = 0, fraction = 0;
  if (!ReadNumber(s, i, nums[0], digits)) return SpanParse::Format;
  if (i == s.size()) {
    days = nums[0];
  } else {
    bool haveDays = false;
    // With a dot the first number was the days, and nums[0] is read again as the hours: "1.02:03"
    // is 1 day, 2 hours and 3 minutes.
    if (s[i] == '.') {
      days = nums[0];
      haveDays = true;
      ++i;
      if (!ReadNumber(s, i, nums[0], digits)) return SpanParse::Format;
    }
    count = 1;
    // A fifth part is left unread and fails the end check below.
    while (i < s.size() && s[i] == ':' && count < 4) {
      ++i;
      if (!ReadNumber(s, i, nums[count], digits)) return SpanParse::Format;
      ++count;
    }
    if (count < 2) return SpanParse::Format;
    int first = 0;
    // Four colon parts put the days first, so "1:2:3:4" equals "1.2:3:4". Giving days both ways is
    // refused.
    if (count == 4) {
      if (haveDays) return SpanParse::Format;
      days = nums[0];
      first = 1;
    }
    hours = nums[first];
    minutes = nums[first + 1];
    if (count - first == 3) seconds = nums[first + 2];
    if (i < s.size() && s[i] == '.') {
      if (count - first != 3) return SpanParse::Format;
      ++i;
      std::uint64_t f = 0;
      if (!ReadNumber(s, i, f, digits) || digits > 7) return SpanParse::Format;
      fraction = f;
      // Scales the digits to ticks: ".5" is one digit, so 5 is multiplied by ten six times to give
      // 5'000'000, half a second.
      for (int k = digits; k < 7; ++k) fraction *= 10;
    }
    if (i != s.size()) return SpanParse::Format;
    // Applies to the clock form alone: "24:00" overflows, while "24" is 24 days.
    if (hours > 23 || minutes > 59 || seconds > 59) return SpanParse::Overflow;
  }
  // Bounding the days first keeps the unsigned sum below from wrapping, as the other parts add
  // less than one day.
  if (days > static_cast<std::uint64_t>(TimeSpan::MaxValue().Ticks() / TimeSpan::TicksPerDay))
    return SpanParse::Overflow;
  const std::uint64_t ticks = days * TimeSpan::TicksPerDay + hours * TimeSpan::TicksPerHour +
                              minutes * TimeSpan::TicksPerMinute +
                              seconds * TimeSpan::TicksPerSecond + fraction;
  // Checked before the cast, so both the cast and the negation stay in range.
  if (ticks > static_cast<std::uint64_t>(TimeSpan::MaxValue().Ticks())) return SpanParse::Overflow;
  const auto signedTicks = static_cast<std::int64_t>(ticks);
  result = TimeSpan(negative ? -signedTicks : signedTicks);
  return SpanParse::Ok;
}

}  // namespace

TimeSpan::TimeSpan(int hours, int minutes, int seconds) : TimeSpan(0, hours, minutes, seconds) {}

TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds) {
  // Parts need not be in clock range: 90 minutes or a negative hour simply add up. Even the
  // largest int of days is about 1.9e17 ms, so the sum fits and the scaling to ticks is the one
  // step that can overflow.
  const std::int64_t millis =
      (static_cast<std::int64_t>(days) * 86400 + static_cast<std::int64_t>(hours) * 3600 +
       static_cast<std::int64_t>(minutes) * 60 + seconds) *
          1000 +
      milliseconds;
  std::int64_t ticks = 0;
  if (__builtin_mul_overflow(millis, TicksPerMillisecond, &ticks))
    throw ArgumentOutOfRangeException("", kOverflowMessage);
  ticks_ = ticks;
}

TimeSpan TimeSpan::FromDays(double value) {
  return Interval(value, 86'400'000.0);
}
TimeSpan TimeSpan::FromHours(double value) {
  return Interval(value, 3'600'000.0);
}
TimeSpan TimeSpan::FromMinutes(double value) {
  return Interval(value, 60'000.0);
}
TimeSpan TimeSpan::FromSeconds(double value) {
  return Interval(value, 1000.0);
}
TimeSpan TimeSpan::FromMilliseconds(double value) {
  return Interval(value, 1.0);
}

TimeSpan TimeSpan::Add(TimeSpan other) const {
  std::int64_t result = 0;
  // The builtin reports the overflow instead of running into undefined signed arithmetic.
  if (__builtin_add_overflow(ticks_, other.ticks_, &result))
    throw OverflowException(kOverflowMessage);
  return TimeSpan(result);
}

TimeSpan TimeSpan::Subtract(TimeSpan other) const {
  std::int64_t result = 0;
  if (__builtin_sub_overflow(ticks_, other.ticks_, &result))
    throw OverflowException(kOverflowMessage);
  return TimeSpan(result);
}

TimeSpan TimeSpan::Negate() const {
  if (ticks_ == std::numeric_limits<std::int64_t>::min())
    throw OverflowException("Negating the minimum value of a twos complement number is invalid.");
  return TimeSpan(-ticks_);
}

TimeSpan TimeSpan::Duration() const {
  if (ticks_ == std::numeric_limits<std::int64_t>::min())
    throw OverflowException(
        "The duration cannot be returned for TimeSpan.MinValue because the "
        "absolute value of TimeSpan.MinValue exceeds the value of "
        "TimeSpan.MaxValue.");
  return TimeSpan(ticks_ < 0 ? -ticks_ : ticks_);
}

TimeSpan TimeSpan::operator*(double factor) const {
  if (std::isnan(factor))
    throw ArgumentException("TimeSpan does not accept floating point Not-a-Number values.",
                            "factor");
  // The count passes through a double, so above 2^53 ticks, some 28 years, the lowest ticks may be
  // lost.
  const double ticks = std::round(static_cast<double>(ticks_) * factor);
  // The bounds are -2^63 and 2^63. The upper one is exclusive because the largest tick count
  // itself has no exact double. The negated form also rejects NaN, which zero times infinity
  // gives.
  if (!(ticks < 9.2233720368547758e18 && ticks >= -9.2233720368547758e18))
    throw OverflowException(kOverflowMessage);
  return TimeSpan(static_cast<std::int64_t>(ticks));
}

TimeSpan TimeSpan::operator/(double divisor) const {
  if (std::isnan(divisor))
    throw ArgumentException("TimeSpan does not accept floating point Not-a-Number values.",
                            "divisor");
  // Dividing by zero gives an infinity, or NaN for a zero duration, and the range check turns both
  // into OverflowException.
  const double ticks = std::round(static_cast<double>(ticks_) / divisor);
  if (!(ticks < 9.2233720368547758e18 && ticks >= -9.2233720368547758e18))
    throw OverflowException(kOverflowMessage);
  return TimeSpan(static_cast<std::int64_t>(ticks));
}

// Uses no culture, so the text is the same everywhere. Minus 1.5 seconds reads
// "-00:00:01.5000000", with the fraction in full or absent.
std::string TimeSpan::ToString() const {
  const Parts p = Split(ticks_);
  std::string out = p.negative ? "-" : "";
  if (p.days > 0) out += std::to_string(p.days) + ".";
  out += Padded(p.hours, 2) + ":" + Padded(p.minutes, 2) + ":" + Padded(p.seconds, 2);
  if (p.fraction > 0) out += "." + Padded(p.fraction, 7);
  return out;
}

std::string TimeSpan::ToString(std::string_view format) const {
  return ToString(format, CultureInfo::CurrentCulture());
}

std::string TimeSpan::ToString(std::string_view format, const CultureInfo& culture) const {
  if (format.empty() || format == "c" || format == "t" || format == "T") return ToString();
  const Parts p = Split(ticks_);
  // Serves "g" and "G"; a custom format has to quote or escape its own separator.
  const std::string& point = culture.NumberFormat().decimalSeparator;
  if (format == "g") {
    std::string out = p.negative ? "-" : "";
    if (p.days > 0) out += std::to_string(p.days) + ":";
    out += std::to_string(p.hours) + ":" + Padded(p.minutes, 2) + ":" + Padded(p.seconds, 2);
    if (p.fraction > 0) out += point + Fraction(p.fraction, 7, true);
    return out;
  }
  if (format == "G") {
    return (p.negative ? "-" : "") + std::to_string(p.days) + ":" + Padded(p.hours, 2) + ":" +
           Padded(p.minutes, 2) + ":" + Padded(p.seconds, 2) + point + Padded(p.fraction, 7);
  }
  // A lone letter is looked up as a standard format, so a single custom specifier needs the %
  // form, such as "%d".
  if (format.size() == 1) BadFormat();
  return CustomFormat(p, format);
}

std::optional<TimeSpan> TimeSpan::TryParse(std::string_view text) {
  TimeSpan result;
  if (ParseSpan(text, result) != SpanParse::Ok) return std::nullopt;
  return result;
}

TimeSpan TimeSpan::Parse(std::string_view text) {
  TimeSpan result;
  switch (ParseSpan(text, result)) {
    case SpanParse::Ok:
      return result;
    case SpanParse::Overflow:
      throw OverflowException(kOverflowMessage);
    case SpanParse::Format:
      break;
  }
  throw FormatException("String '" + std::string(text) +
                        "' was not recognized as a valid TimeSpan.");
}

std::ostream& operator<<(std::ostream& os, TimeSpan value) {
  return os << value.ToString();
}

const TypeDesc& TypeTraits<TimeSpan>::Desc() {
  // Built once, on first use. The two accessors let generic code read and write the tick count
  // through an untyped pointer, which must point to a TimeSpan.
  static const TypeDesc d = [] {
    TypeDesc x = detail::MakeDesc<TimeSpan>(TypeKind::TimeSpan);
    x.getInt = [](const void* v) { return static_cast<const TimeSpan*>(v)->Ticks(); };
    x.setInt = [](void* v, std::int64_t ticks) { *static_cast<TimeSpan*>(v) = TimeSpan(ticks); };
    return x;
  }();
  return d;
}

}  // namespace engine
