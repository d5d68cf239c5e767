/*
 * Implements a calendar date-time value that packs a tick count and a kind (unspecified, UTC or
 * local) into one 64-bit field. Calendar fields are computed from the ticks on demand, and
 * arithmetic builds new values whose ticks are range-checked. Formatting turns a one-letter
 * standard format into a custom pattern and walks it against a culture's names and separators.
 * Parsing walks the same kind of pattern over the text, gathers raw fields and then builds and
 * validates one value from them. Conversions between UTC and local time use the C library's time
 * zone, which is process-wide state.
 */
#include "engine/runtime/date_time.h"

#include <time.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <ostream>
#include <vector>

#include "engine/core/clocks.h"
#include "engine/runtime/culture.h"
#include "engine/runtime/exceptions.h"
#include "engine/runtime/utf8.h"

namespace engine {

namespace {

// Days before each month, with the year's length as a 13th entry, so that days[m] - days[m - 1]
// gives the length of month m, December included.
constexpr int kDaysToMonth365[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int kDaysToMonth366[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};
// 3,652,059 days of 86,400,000 ms. Times 10,000 ticks this is about 3.2e18, which still fits a
// signed 64-bit integer.
constexpr std::int64_t kMaxMillis = 315'537'897'600'000;  // 10000 years of milliseconds

bool Leap(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

[[noreturn]] void OutOfRange(const char* param, const char* message) {
  throw ArgumentOutOfRangeException(param, message);
}

[[noreturn]] void Unrepresentable() {
  OutOfRange("value", "The added or subtracted value results in an un-representable DateTime.");
}

// Midnight of the date as ticks since 0001-01-01. The checks come before the table look-ups, since
// month and day pick and bound the entries.
std::int64_t DateToTicks(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12)
    OutOfRange("", "Year, Month, and Day parameters describe an un-representable DateTime.");
  const int* days = Leap(year) ? kDaysToMonth366 : kDaysToMonth365;
  if (day < 1 || day > days[month] - days[month - 1])
    OutOfRange("", "Year, Month, and Day parameters describe an un-representable DateTime.");
  const std::int64_t y = year - 1;
  // Whole years before this one, their leap days, then the days before the date within its year.
  // For 1970-01-01, y is 1969: 718685 + 492 - 19 + 4 + 0 + 1 - 1 = 719162 days.
  const std::int64_t n = y * 365 + y / 4 - y / 100 + y / 400 + days[month - 1] + day - 1;
  return n * TimeSpan::TicksPerDay;
}

std::int64_t TimeToTicks(int hour, int minute, int second) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    OutOfRange("", "Hour, Minute, and Second parameters describe an un-representable DateTime.");
  return hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
         second * TimeSpan::TicksPerSecond;
}

// Division rounding towards minus infinity. Plain division would round -1 tick to second 0 instead
// of -1, so instants before 1970 would fall into the wrong second.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Saturates at the ends of the range, so that a zone shift near year 1 or 9999 gives the limit
// instead of an exception.
std::int64_t Clamp(std::int64_t ticks) {
  return ticks < 0 ? 0 : ticks > DateTime::MaxTicks ? DateTime::MaxTicks : ticks;
}

// ---- the C library's local zone --------------------------------------------------------------

struct ZoneAt {
  std::int64_t offsetSeconds = 0;
  bool dst = false;
};

// The zone's offset (positive east of UTC) and daylight flag at an instant. If the C library can't
// convert the time, the result is offset 0 without daylight time.
ZoneAt LocalZone(std::int64_t unixSeconds) {
  tzset();  // follow changes of TZ
  const time_t t = static_cast<time_t>(unixSeconds);
  struct tm parts {};
  if (!localtime_r(&t, &parts)) return {};
  return ZoneAt{parts.tm_gmtoff, parts.tm_isdst > 0};
}

std::int64_t UnixSeconds(std::int64_t ticks) {
  return FloorDiv(ticks - DateTime::UnixEpochTicks, TimeSpan::TicksPerSecond);
}

// The offset (seconds) of the zone for a local wall-clock time. A time that occurs twice is
// taken as standard time; one that never occurs uses the standard offset.
std::int64_t OffsetForLocal(std::int64_t localTicks) {
  // The wall-clock reading is treated as if it were UTC. That is wrong by the zone's offset, but
  // near enough to find the offsets in use around it.
  const std::int64_t t0 = UnixSeconds(localTicks);
  // Sampling a day either side catches the offsets before and after a change close to this time.
  const std::int64_t candidates[3] = {LocalZone(t0 - 86400).offsetSeconds,
                                      LocalZone(t0).offsetSeconds,
                                      LocalZone(t0 + 86400).offsetSeconds};
  bool found = false;
  ZoneAt chosen;
  ZoneAt standard;
  bool haveStandard = false;
  for (std::int64_t offset : candidates) {
    // A candidate holds if the instant it leads to really has that offset. When 01:30 occurs twice
    // with offsets -4h and -5h, both hold, and the standard one replaces the daylight one.
    const ZoneAt zone = LocalZone(t0 - offset);
    if (!zone.dst && !haveStandard) {
      standard = zone;
      haveStandard = true;
    }
    if (zone.offsetSeconds != offset) continue;
    if (!found || (chosen.dst && !zone.dst)) chosen = zone;
    found = true;
  }
  if (found) return chosen.offsetSeconds;
  // The time falls in a gap. If 02:30 is skipped as -5h becomes -4h, trying -5h lands in daylight
  // time and trying -4h lands in standard time; neither agrees with itself, so the standard -5h is
  // used.
  return haveStandard ? standard.offsetSeconds : candidates[0];
}

// ---- formatting ------------------------------------------------------------------------------

std::string Pad(std::int64_t value, int digits) {
  std::string s = std::to_string(value < 0 ? -value : value);
  if (static_cast<int>(s.size()) < digits) s.insert(0, digits - s.size(), '0');
  return s;
}

// Length of the run of equal bytes starting at i. Run length selects the form of a pattern letter,
// as in "d", "dd", "ddd".
std::size_t Run(std::string_view f, std::size_t i) {
  std::size_t j = i;
  while (j < f.size() && f[j] == f[i]) ++j;
  return j - i;
}

[[noreturn]] void BadFormat() {
  throw FormatException("Input string was not in a correct format.");
}

// Whether month names in the pattern stand next to a day number (genitive forms).
bool UsesGenitive(std::string_view f) {
  for (std::size_t i = 0; i < f.size();) {
    const char c = f[i];
    // Quoted text is passed over, so a d inside a literal does not count as a day number.
    if (c == '\'' || c == '"') {
      const std::size_t close = f.find(c, i + 1);
      i = close == std::string_view::npos ? f.size() : close + 1;
    } else if (c == '\\') {
      i += 2;
    } else {
      const std::size_t run = Run(f, i);
      // Three or more d's are a day name, which does not call for the genitive.
      if (c == 'd' && run <= 2) return true;
      i += run;
    }
  }
  return false;
}

// Offset text by the number of z's: for 19800 seconds, "+5", "+05" and "+05:30". Forms of one or
// two letters drop the minutes.
std::string OffsetText(std::int64_t offsetSeconds, std::size_t run) {
  const bool negative = offsetSeconds < 0;
  const std::int64_t minutes = (negative ? -offsetSeconds : offsetSeconds) / 60;
  std::string out = negative ? "-" : "+";
  if (run == 1) return out + std::to_string(minutes / 60);
  out += Pad(minutes / 60, 2);
  if (run >= 3) out += ":" + Pad(minutes % 60, 2);
  return out;
}

// Expands a custom pattern into text. Cases that end in break consume the whole run of the letter
// through the step at the loop's end; those that continue have already moved i themselves.
std::string FormatCustom(const DateTime& dt, std::string_view f, const DateTimeFormatInfo& info) {
  std::string out;
  const bool genitive = UsesGenitive(f);
  for (std::size_t i = 0; i < f.size();) {
    const char c = f[i];
    const std::size_t run = Run(f, i);
    switch (c) {
      case 'g':
        out += "A.D.";
        break;
      case 'h':
        // Hours 0 and 12 both show as 12 on the twelve-hour clock.
        out += Pad(dt.Hour() % 12 == 0 ? 12 : dt.Hour() % 12, run >= 2 ? 2 : 1);
        break;
      case 'H':
        out += Pad(dt.Hour(), run >= 2 ? 2 : 1);
        break;
      case 'm':
        out += Pad(dt.Minute(), run >= 2 ? 2 : 1);
        break;
      case 's':
        out += Pad(dt.Second(), run >= 2 ? 2 : 1);
        break;
      case 'f':
      case 'F': {
        if (run > 7) BadFormat();
        // The ticks within the second, padded to seven digits and then cut, so the fraction is
        // truncated and not rounded: 1239999 with "fff" gives "123".
        std::string digits = Pad(dt.Ticks() % TimeSpan::TicksPerSecond, 7).substr(0, run);
        if (c == 'F') {
          while (!digits.empty() && digits.back() == '0') digits.pop_back();
          // When no digit is left, the point already written goes too: "ss.FFF" at a whole second
          // gives "45", not "45.".
          if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
        }
        out += digits;
        break;
      }
      case 't': {
        const std::string& designator = dt.Hour() < 12 ? info.amDesignator : info.pmDesignator;
        // A single t takes the first whole UTF-8 character, not the first byte, as designators
        // need not be ASCII.
        if (run == 1)
          out += designator.substr(0, designator.empty() ? 0 : Utf8SequenceLength(designator[0]));
        else
          out += designator;
        break;
      }
      case 'd': {
        const int dow = static_cast<int>(dt.DayOfWeek());
        if (run <= 2)
          out += Pad(dt.Day(), static_cast<int>(run));
        else
          out += run == 3 ? info.abbreviatedDayNames[dow] : info.dayNames[dow];
        break;
      }
      case 'M': {
        const int m = dt.Month() - 1;
        if (run <= 2)
          out += Pad(dt.Month(), static_cast<int>(run));
        else if (run == 3)
          out += genitive ? info.abbreviatedMonthGenitiveNames[m] : info.abbreviatedMonthNames[m];
        else
          out += genitive ? info.monthGenitiveNames[m] : info.monthNames[m];
        break;
      }
      case 'y':
        // One y gives the year in its century without padding (2005 is "5"), two give "05", and
        // longer runs pad the full year.
        if (run == 1)
          out += std::to_string(dt.Year() % 100);
        else if (run == 2)
          out += Pad(dt.Year() % 100, 2);
        else
          out += Pad(dt.Year(), static_cast<int>(run));
        break;
      case 'z':
        // An unspecified kind is treated as local here, whereas K writes nothing for it.
        out += OffsetText(dt.Kind() == DateTimeKind::Utc
                              ? 0
                              : dt.LocalUtcOffset().Ticks() / TimeSpan::TicksPerSecond,
                          run);
        break;
      case 'K':
        if (dt.Kind() == DateTimeKind::Utc)
          out += "Z";
        else if (dt.Kind() == DateTimeKind::Local)
          out += OffsetText(dt.LocalUtcOffset().Ticks() / TimeSpan::TicksPerSecond, 3);
        // Steps one byte rather than the run, so each K stands by itself.
        i += 1;
        continue;
      case ':':
        out += info.timeSeparator;
        i += 1;
        continue;
      case '/':
        out += info.dateSeparator;
        i += 1;
        continue;
      case '\'':
      case '"': {
        std::size_t j = i + 1;
        while (j < f.size() && f[j] != c) {
          // A backslash inside quotes makes the next byte literal, which allows the quote
          // character itself to appear.
          if (f[j] == '\\' && j + 1 < f.size()) ++j;
          out += f[j++];
        }
        if (j >= f.size()) BadFormat();
        i = j + 1;
        continue;
      }
      case '%':
        // The percent sign lets a single letter be a custom pattern: "d" alone is the standard
        // short date, while "%d" is the day number. At the end, or before another percent sign, it
        // is an error.
        if (i + 1 >= f.size() || f[i + 1] == '%') BadFormat();
        out += FormatCustom(dt, f.substr(i + 1, 1), info);
        i += 2;
        continue;
      case '\\': {
        if (i + 1 >= f.size()) BadFormat();
        const std::size_t len = Utf8SequenceLength(static_cast<unsigned char>(f[i + 1]));
        out += f.substr(i + 1, len);
        i += 1 + len;
        continue;
      }
      default: {
        // Text without a meaning in patterns is copied by whole UTF-8 characters, so a multi-byte
        // character isn't split.
        const std::size_t len = Utf8SequenceLength(static_cast<unsigned char>(c));
        out += f.substr(i, len);
        i += len;
        continue;
      }
    }
    i += run;
  }
  return out;
}

// The colons in these patterns are quoted because a bare ':' would be replaced by the culture's
// time separator.
constexpr std::string_view kRoundTripPattern = "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
constexpr std::string_view kSortablePattern = "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
constexpr std::string_view kUniversalSortablePattern = "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
// GMT here, like the Z in the pattern above, is plain literal text. Formatting with either pattern
// does not convert the value to UTC.
constexpr std::string_view kRfc1123Pattern = "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";

// The pattern of a one-letter standard format; `invariant` for the culture-independent ones.
std::string StandardPattern(char c, const DateTimeFormatInfo& info, bool& invariant) {
  invariant = false;
  switch (c) {
    case 'd':
      return info.shortDatePattern;
    case 'D':
      return info.longDatePattern;
    case 'f':
      return info.longDatePattern + " " + info.shortTimePattern;
    case 'F':
    case 'U':
      return info.longDatePattern + " " + info.longTimePattern;
    case 'g':
      return info.shortDatePattern + " " + info.shortTimePattern;
    case 'G':
      return info.shortDatePattern + " " + info.longTimePattern;
    case 'm':
    case 'M':
      return info.monthDayPattern;
    case 'y':
    case 'Y':
      return info.yearMonthPattern;
    case 't':
      return info.shortTimePattern;
    case 'T':
      return info.longTimePattern;
    case 'o':
    case 'O':
      invariant = true;
      return std::string(kRoundTripPattern);
    case 's':
      invariant = true;
      return std::string(kSortablePattern);
    case 'u':
      invariant = true;
      return std::string(kUniversalSortablePattern);
    case 'r':
    case 'R':
      invariant = true;
      return std::string(kRfc1123Pattern);
    default:
      BadFormat();
  }
}

// ---- parsing ---------------------------------------------------------------------------------

bool IsWhiteAt(std::string_view s, std::size_t i, std::size_t& len) {
  const char c = s[i];
  if (c == ' ' || (c >= '\t' && c <= '\r')) {
    len = 1;
    return true;
  }
  for (std::string_view w : {std::string_view("\u00A0"), std::string_view("\u202F")}) {
    if (s.substr(i, w.size()) == w) {
      len = w.size();
      return true;
    }
  }
  return false;
}

std::size_t SkipWhite(std::string_view s, std::size_t i) {
  std::size_t len = 0;
  while (i < s.size() && IsWhiteAt(s, i, len)) i += len;
  return i;
}

// Raw values gathered while matching. In the date parts, `ampm` and `dayOfWeek`, -1 means not
// given, which lets Build tell a missing part from one that was read as 0.
struct Fields {
  int year = -1, month = -1, day = -1;
  int hour = 0, minute = 0, second = 0;
  // In ticks, from 0 to 9,999,999.
  std::int64_t fraction = 0;
  int ampm = -1;  // 0 AM, 1 PM
  int dayOfWeek = -1;
  bool timeSeen = false;
  bool zone = false;
  bool zoneIsZ = false;
  // Seconds east of UTC; it has meaning when `zone` is set.
  std::int64_t offsetSeconds = 0;
};

// Reads greedily up to maxDigits and moves i on success alone. Callers ask for at most seven
// digits, which keeps the int from overflowing. With minDigits 0 it succeeds on no digits and
// yields 0.
bool ReadDigits(std::string_view s, std::size_t& i, std::size_t minDigits, std::size_t maxDigits,
                int& value) {
  std::size_t n = 0;
  int v = 0;
  while (i + n < s.size() && n < maxDigits && s[i + n] >= '0' && s[i + n] <= '9') {
    v = v * 10 + (s[i + n] - '0');
    ++n;
  }
  if (n < minDigits) return false;
  i += n;
  value = v;
  return true;
}

// The longest of `names` at s[i] (ignoring case); its index or -1.
int MatchName(std::string_view s, std::size_t& i, const std::string* names, std::size_t count) {
  int best = -1;
  std::size_t bestLen = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const std::string& name = names[k];
    // Skipping names no longer than the best so far makes a longer name win over one that is its
    // beginning, and the earlier entry win a tie. Empty names would match anywhere, so they are
    // left out.
    if (name.empty() || name.size() <= bestLen || i + name.size() > s.size()) continue;
    if (CompareOrdinal(s.substr(i, name.size()), name, true) == 0) {
      best = static_cast<int>(k);
      bestLen = name.size();
    }
  }
  if (best >= 0) i += bestLen;
  return best;
}

// Matches byte for byte, case included. i must not exceed s.size(), or substr throws; an empty
// literal matches without moving.
bool MatchLiteral(std::string_view s, std::size_t& i, std::string_view literal) {
  if (s.substr(i, literal.size()) != literal) return false;
  i += literal.size();
  return true;
}

// Reads "Z", "+5", "+05", "+0530" or "+05:30" at s[i]. Work is done on a copy of the position, so
// a failed read leaves both i and the fields as they were.
bool ReadOffset(std::string_view s, std::size_t& i, Fields& f) {
  if (i >= s.size()) return false;
  if (s[i] == 'Z' || s[i] == 'z') {
    ++i;
    f.zone = f.zoneIsZ = true;
    f.offsetSeconds = 0;
    return true;
  }
  if (s[i] != '+' && s[i] != '-') return false;
  const bool negative = s[i] == '-';
  std::size_t j = i + 1;
  int hours = 0, minutes = 0;
  if (!ReadDigits(s, j, 1, 2, hours) || hours > 14) return false;
  if (j < s.size() && s[j] == ':') {
    ++j;
    if (!ReadDigits(s, j, 2, 2, minutes) || minutes > 59) return false;
  } else if (j + 1 < s.size() && s[j] >= '0' && s[j] <= '9') {
    if (!ReadDigits(s, j, 2, 2, minutes) || minutes > 59) return false;
  }
  i = j;
  f.zone = true;
  f.zoneIsZ = false;
  // For example, "-05:30" gives -(5 * 3600 + 30 * 60) = -19800.
  f.offsetSeconds = (negative ? -1 : 1) * (hours * 3600 + minutes * 60);
  return true;
}

// Walks pattern p over the text from i, filling f. On failure i and f may be partly advanced, so
// the caller must drop them. Most value ranges are left to Build; this checks the text's shape.
bool MatchPattern(std::string_view s, std::size_t& i, std::string_view p,
                  const DateTimeFormatInfo& info, Fields& f) {
  for (std::size_t k = 0; k < p.size();) {
    const char c = p[k];
    std::size_t wsLen = 0;
    if (IsWhiteAt(p, k, wsLen)) {
      // White space in the pattern matches any amount in the text, even none, and any kind. A
      // plain space typed where the culture has a narrow no-break space therefore still matches.
      i = SkipWhite(s, i);
      k += wsLen;
      continue;
    }
    const std::size_t run = Run(p, k);
    int v = 0;
    switch (c) {
      case 'd':
        if (run <= 2) {
          // The run length is the minimum digit count: "d" takes "7" or "17", "dd" needs two
          // digits.
          if (!ReadDigits(s, i, run, 2, v)) return false;
          f.day = v;
        } else {
          const auto& names = run == 3 ? info.abbreviatedDayNames : info.dayNames;
          const int dow = MatchName(s, i, names.data(), names.size());
          if (dow < 0) return false;
          f.dayOfWeek = dow;
        }
        break;
      case 'M':
        if (run <= 2) {
          if (!ReadDigits(s, i, run, 2, v)) return false;
          f.month = v;
        } else {
          const auto& a = run == 3 ? info.abbreviatedMonthGenitiveNames : info.monthGenitiveNames;
          const auto& b = run == 3 ? info.abbreviatedMonthNames : info.monthNames;
          // Both name forms are tried, since the text may use either. Genitive names fill 0 to 11
          // and stand-alone ones 12 to 23, so index 14 gives 14 % 12 + 1 = 3, March.
          std::string names[24];
          for (std::size_t m = 0; m < 12; ++m) {
            names[m] = a[m];
            names[m + 12] = b[m];
          }
          const int m = MatchName(s, i, names, 24);
          if (m < 0) return false;
          f.month = m % 12 + 1;
        }
        break;
      case 'y':
        if (run <= 2) {
          if (!ReadDigits(s, i, run, 2, v)) return false;
          // 49 becomes 2049 and 50 becomes 1950.
          f.year = v <= 49 ? 2000 + v : 1900 + v;  // two-digit years up to 2049
        } else {
          // "yyy" takes three or four digits, "yyyy" exactly four and "yyyyy" exactly five.
          if (run > 5 || !ReadDigits(s, i, run, std::max<std::size_t>(run, 4), v)) return false;
          f.year = v;
        }
        break;
      case 'h':
      case 'H':
      case 'm':
      case 's':
        if (!ReadDigits(s, i, run >= 2 ? 2 : 1, 2, v)) return false;
        if (c == 'h' || c == 'H') {
          // The twelve-hour range must be tested here, because Build sees just the hour and can't
          // tell which letter read it.
          if (c == 'h' && (v < 1 || v > 12)) return false;
          f.hour = v;
        } else if (c == 'm') {
          f.minute = v;
        } else {
          f.second = v;
        }
        f.timeSeen = true;
        break;
      case 'f':
      case 'F': {
        if (run > 7) return false;
        std::size_t before = i;
        if (!ReadDigits(s, i, c == 'f' ? run : 0, run, v)) return false;
        std::int64_t fraction = v;
        // Scales by the number of digits read, not by the value: "25" becomes 2,500,000 ticks and
        // "025" becomes 250,000.
        for (std::size_t d = i - before; d < 7; ++d) fraction *= 10;
        f.fraction = fraction;
        break;
      }
      case 't': {
        const std::string designators[2] = {info.amDesignator, info.pmDesignator};
        if (run == 1) {
          std::string firsts[2];
          for (int d = 0; d < 2; ++d)
            firsts[d] = designators[d].substr(
                0, designators[d].empty() ? 0 : Utf8SequenceLength(designators[d][0]));
          f.ampm = MatchName(s, i, firsts, 2);
        } else {
          f.ampm = MatchName(s, i, designators, 2);
        }
        if (f.ampm < 0) return false;
        break;
      }
      case 'z':
        if (!ReadOffset(s, i, f)) return false;
        break;
      case 'K':
        // The zone is optional for K. With no Z or sign here the pattern goes on and the fields
        // stay without a zone, but a sign that starts a malformed offset is a failure.
        if (i < s.size() && (s[i] == 'Z' || s[i] == '+' || s[i] == '-') && !ReadOffset(s, i, f))
          return false;
        k += 1;
        continue;
      case 'g': {
        const std::string eras[2] = {"A.D.", "AD"};
        // The result is ignored on purpose of the grammar: an era may be present or absent.
        MatchName(s, i, eras, 2);
        break;
      }
      case ':':
        if (!MatchLiteral(s, i, info.timeSeparator)) return false;
        k += 1;
        continue;
      case '/':
        if (!MatchLiteral(s, i, info.dateSeparator)) return false;
        k += 1;
        continue;
      case '.':
        // A point before optional fraction digits is optional too.
        if (k + 1 < p.size() && p[k + 1] == 'F' && (i >= s.size() || s[i] != '.')) {
          // Passes the point and the whole run of F's, leaving the fraction at 0, so "ss.FFFFFFF"
          // also accepts "45".
          k += 1 + Run(p, k + 1);
          continue;
        }
        if (!MatchLiteral(s, i, ".")) return false;
        k += 1;
        continue;
      case '\'':
      case '"': {
        std::size_t j = k + 1;
        std::string literal;
        while (j < p.size() && p[j] != c) {
          if (p[j] == '\\' && j + 1 < p.size()) ++j;
          literal += p[j++];
        }
        if (j >= p.size()) return false;
        if (literal == "Z" && i < s.size() && s[i] == 'Z') {
          f.zone = f.zoneIsZ = true;  // the universal sortable form's zone letter
          f.offsetSeconds = 0;
        }
        if (!MatchLiteral(s, i, literal)) return false;
        k = j + 1;
        continue;
      }
      case '%':
        if (k + 1 >= p.size()) return false;
        // The recursive call shares i and f, so the single letter continues the same match.
        if (!MatchPattern(s, i, p.substr(k + 1, 1), info, f)) return false;
        k += 2;
        continue;
      case '\\': {
        if (k + 1 >= p.size()) return false;
        const std::size_t len = Utf8SequenceLength(static_cast<unsigned char>(p[k + 1]));
        if (!MatchLiteral(s, i, p.substr(k + 1, len))) return false;
        k += 1 + len;
        continue;
      }
      default: {
        const std::size_t len = Utf8SequenceLength(static_cast<unsigned char>(c));
        if (!MatchLiteral(s, i, p.substr(k, len))) return false;
        k += len;
        continue;
      }
    }
    k += run;
  }
  return true;
}

// Turns matched fields into a value, or nullopt if they don't make a real date and time. Missing
// parts are filled first, then ranges are checked, then the zone and the styles decide the kind.
std::optional<DateTime> Build(const Fields& f, DateTimeStyles styles) {
  int year = f.year, month = f.month, day = f.day;
  // A text with a time alone gets today's date, or 0001-01-01 with NoCurrentDateDefault.
  if (year < 0 && month < 0 && day < 0) {
    if (HasStyle(styles, DateTimeStyles::NoCurrentDateDefault)) {
      year = month = day = 1;
    } else {
      const DateTime today = DateTime::Today();
      year = today.Year();
      month = today.Month();
      day = today.Day();
    }
  } else {
    // A partial date takes the current year, but January and the first day, so "March 2024" means
    // 2024-03-01.
    if (year < 0) year = DateTime::Today().Year();
    if (month < 0) month = 1;
    if (day < 0) day = 1;
  }
  int hour = f.hour;
  // 1 PM becomes 13 and 12 PM stays 12, while 12 AM becomes 0.
  if (f.ampm == 1 && hour < 12) hour += 12;
  if (f.ampm == 0 && hour == 12) hour = 0;
  // Order matters: DaysInMonth throws on a bad year or month, so those are tested before it.
  // Rejecting here also keeps the constructor below from throwing on bad input.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DateTime::DaysInMonth(year, month) || hour > 23 || f.minute > 59 || f.second > 59)
    return std::nullopt;
  DateTime value(year, month, day, hour, f.minute, f.second);
  value = value.AddTicks(f.fraction);
  // A weekday name in the text must agree with the date, otherwise the text is rejected.
  if (f.dayOfWeek >= 0 && static_cast<int>(value.DayOfWeek()) != f.dayOfWeek) return std::nullopt;

  const bool toUtc = HasStyle(styles, DateTimeStyles::AdjustToUniversal);
  try {
    if (f.zone) {
      // Local time minus offset is UTC: 12:00 with +02:00 is 10:00 UTC. Near the ends of the
      // calendar this can leave the range, which counts as a failed parse.
      const std::int64_t utc = value.Ticks() - f.offsetSeconds * TimeSpan::TicksPerSecond;
      if (utc < 0 || utc > DateTime::MaxTicks) return std::nullopt;
      const DateTime universal(utc, DateTimeKind::Utc);
      // AdjustToUniversal is tested first. RoundtripKind then keeps UTC for a Z but not for a
      // numeric offset, and what remains is converted to local time.
      if (toUtc) return universal;
      if (HasStyle(styles, DateTimeStyles::RoundtripKind) && f.zoneIsZ) return universal;
      return universal.ToLocalTime();
    }
    // The Assume styles matter just for texts without a zone, since the branch above has returned
    // for the others.
    if (HasStyle(styles, DateTimeStyles::AssumeUniversal)) {
      const DateTime universal = DateTime::SpecifyKind(value, DateTimeKind::Utc);
      return toUtc ? universal : universal.ToLocalTime();
    }
    if (HasStyle(styles, DateTimeStyles::AssumeLocal)) {
      const DateTime local = DateTime::SpecifyKind(value, DateTimeKind::Local);
      return toUtc ? local.ToUniversalTime() : local;
    }
  } catch (const ArgumentOutOfRangeException&) {
    return std::nullopt;
  }
  return value;
}

std::optional<DateTime> ParseWith(std::string_view text, std::string_view pattern,
                                  const DateTimeFormatInfo& info, DateTimeStyles styles) {
  std::size_t i = 0;
  if (HasStyle(styles, DateTimeStyles::AllowLeadingWhite)) i = SkipWhite(text, i);
  // Fresh fields for each attempt, so nothing from a pattern that failed half-way leaks into the
  // next.
  Fields fields;
  if (!MatchPattern(text, i, pattern, info, fields)) return std::nullopt;
  if (HasStyle(styles, DateTimeStyles::AllowTrailingWhite)) i = SkipWhite(text, i);
  // The whole text must be used up. This is what lets TryParse tell a bare date from a date
  // followed by a time.
  if (i != text.size()) return std::nullopt;
  return Build(fields, styles);
}

const DateTimeFormatInfo& InvariantInfo() {
  return CultureInfo::InvariantCulture().DateTimeFormat();
}

}  // namespace

// ---- DateTime --------------------------------------------------------------------------------

std::uint64_t DateTime::Pack(std::int64_t ticks, DateTimeKind kind) {
  if (ticks < MinTicks || ticks > MaxTicks)
    OutOfRange("ticks",
               "Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.");
  const std::uint64_t bits = kind == DateTimeKind::Utc     ? kKindUtc
                             : kind == DateTimeKind::Local ? kKindLocal
                                                           : 0;
  return static_cast<std::uint64_t>(ticks) | bits;
}

DateTime::DateTime(std::int64_t ticks, DateTimeKind kind) : data_(Pack(ticks, kind)) {}

DateTime::DateTime(int year, int month, int day, DateTimeKind kind)
    : data_(Pack(DateToTicks(year, month, day), kind)) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second,
                   DateTimeKind kind)
    : data_(Pack(DateToTicks(year, month, day) + TimeToTicks(hour, minute, second), kind)) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind) {
  if (millisecond < 0 || millisecond > 999)
    OutOfRange("millisecond", "Valid values are between 0 and 999, inclusive.");
  data_ = Pack(DateToTicks(year, month, day) + TimeToTicks(hour, minute, second) +
                   millisecond * TimeSpan::TicksPerMillisecond,
               kind);
}

DateTime DateTime::UtcNow() {
  return DateTime(Clocks::Wall().UtcNowTicks(), DateTimeKind::Utc);
}

DateTime DateTime::Now() {
  return UtcNow().ToLocalTime();
}

// Midnight in local time; Date keeps the kind, so the result is still Local.
DateTime DateTime::Today() {
  return Now().Date();
}

bool DateTime::IsLeapYear(int year) {
  if (year < 1 || year > 9999) OutOfRange("year", "Year must be between 1 and 9999.");
  return Leap(year);
}

int DateTime::DaysInMonth(int year, int month) {
  // The month is checked before it indexes the table; IsLeapYear checks the year.
  if (month < 1 || month > 12) OutOfRange("month", "Month must be between one and twelve.");
  const int* days = IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
  return days[month] - days[month - 1];
}

// Relabels the value without shifting its ticks, unlike ToLocalTime and ToUniversalTime.
DateTime DateTime::SpecifyKind(DateTime value, DateTimeKind kind) {
  return DateTime(value.Ticks(), kind);
}

DateTimeKind DateTime::Kind() const {
  switch (data_ & kKindMask) {
    case 0:
      return DateTimeKind::Unspecified;
    case kKindUtc:
      return DateTimeKind::Utc;
    // Whatever kind bits are neither zero nor UTC count as Local; FromBinary reads them the same
    // way.
    default:
      return DateTimeKind::Local;
  }
}

// Year, month and day from the day number, by peeling off 400-year, 100-year, 4-year and
// single-year blocks of 146097, 36524, 1461 and 365 days.
void DateTime::Split(int& year, int& month, int& day) const {
  std::int64_t n = Ticks() / TimeSpan::TicksPerDay;
  const std::int64_t y400 = n / 146097;
  n -= y400 * 146097;
  std::int64_t y100 = n / 36524;
  // The last day of a 400-year block would count as a fifth century. For 2000-12-31 the remainder
  // is 146096, and 146096 / 36524 = 4, so it is put back into the fourth.
  if (y100 == 4) y100 = 3;
  n -= y100 * 36524;
  const std::int64_t y4 = n / 1461;
  n -= y4 * 1461;
  std::int64_t y1 = n / 365;
  // Likewise, the 366th day of a leap year would start a fifth year: 1460 / 365 = 4.
  if (y1 == 4) y1 = 3;
  year = static_cast<int>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
  n -= y1 * 365;
  // The fourth year of a group is leap, except in a century's last group (y4 is 24), where it is
  // leap just in the fourth century: 2000 but not 1900.
  const bool leap = y1 == 3 && (y4 != 24 || y100 == 3);
  const int* days = leap ? kDaysToMonth366 : kDaysToMonth365;
  // No month exceeds 31 days, so dividing by 32 never guesses too late a month, and the loop moves
  // it up. Day 59 of a common year starts at 2, rises to 3 and gives March 1.
  int m = static_cast<int>(n >> 5) + 1;
  while (n >= days[m]) ++m;
  month = m;
  day = static_cast<int>(n - days[m - 1] + 1);
}

int DateTime::Year() const {
  int y, m, d;
  Split(y, m, d);
  return y;
}

int DateTime::Month() const {
  int y, m, d;
  Split(y, m, d);
  return m;
}

int DateTime::Day() const {
  int y, m, d;
  Split(y, m, d);
  return d;
}

DayOfWeek DateTime::DayOfWeek() const {
  // Day 0, 0001-01-01, is a Monday, hence the 1 added with Sunday as 0. The enum needs its full
  // name because this method's name hides it.
  return static_cast<::engine::DayOfWeek>((Ticks() / TimeSpan::TicksPerDay + 1) % 7);
}

int DateTime::DayOfYear() const {
  int y, m, d;
  Split(y, m, d);
  const int* days = Leap(y) ? kDaysToMonth366 : kDaysToMonth365;
  return days[m - 1] + d;
}

DateTime DateTime::Date() const {
  return DateTime(Ticks() - Ticks() % TimeSpan::TicksPerDay, Kind());
}

DateTime DateTime::Subtract(TimeSpan value) const {
  // The smallest 64-bit value has no positive counterpart, so negating it would overflow.
  if (value.Ticks() == std::numeric_limits<std::int64_t>::min()) Unrepresentable();
  return AddTicks(-value.Ticks());
}

// The tick, fraction-of-time and Subtract methods all end here, so the range check and the keeping
// of the kind are in one place. The sum is tested for 64-bit overflow before it is compared with
// the limits.
DateTime DateTime::AddTicks(std::int64_t ticks) const {
  std::int64_t result = 0;
  if (__builtin_add_overflow(Ticks(), ticks, &result) || result < MinTicks || result > MaxTicks)
    Unrepresentable();
  return DateTime(result, Kind());
}

namespace {
// Rounds to whole milliseconds, halves away from zero: 2.7 ms gives 3.2, cut to 3, and -2.7 gives
// -3. Finer parts are lost, so exact steps need AddTicks.
std::int64_t RoundedMillis(double value, double scale) {
  // NaN needs its own test: it would pass both comparisons below, and converting it to an integer
  // is undefined. Infinities are caught by the range check.
  if (std::isnan(value)) OutOfRange("value", "Value to add was out of range.");
  const double millis = value * scale + (value >= 0 ? 0.5 : -0.5);
  if (millis <= -static_cast<double>(kMaxMillis) || millis >= static_cast<double>(kMaxMillis))
    OutOfRange("value", "Value to add was out of range.");
  return static_cast<std::int64_t>(millis);
}
}  // namespace

DateTime DateTime::AddMilliseconds(double value) const {
  return AddTicks(RoundedMillis(value, 1) * TimeSpan::TicksPerMillisecond);
}
DateTime DateTime::AddSeconds(double value) const {
  return AddTicks(RoundedMillis(value, 1000) * TimeSpan::TicksPerMillisecond);
}
DateTime DateTime::AddMinutes(double value) const {
  return AddTicks(RoundedMillis(value, 60'000) * TimeSpan::TicksPerMillisecond);
}
DateTime DateTime::AddHours(double value) const {
  return AddTicks(RoundedMillis(value, 3'600'000) * TimeSpan::TicksPerMillisecond);
}
DateTime DateTime::AddDays(double value) const {
  return AddTicks(RoundedMillis(value, 86'400'000) * TimeSpan::TicksPerMillisecond);
}

DateTime DateTime::AddMonths(int months) const {
  if (months < -120000 || months > 120000)
    OutOfRange("months", "Months value must be between +/-120000.");
  int y, m, d;
  Split(y, m, d);
  // Months counted from January of the current year; negative values lie in earlier years.
  const int i = m - 1 + months;
  if (i >= 0) {
    m = i % 12 + 1;
    y += i / 12;
  } else {
    // C++ division truncates towards zero, so negative counts need shifting. March 2023 less 4
    // months gives i = -2: month 12 + (-1) = 11, year 2023 + (-13 / 12) = 2022.
    m = 12 + (i + 1) % 12;
    y += (i - 11) / 12;
  }
  if (y < 1 || y > 9999)
    OutOfRange("months", "The added or subtracted value results in an un-representable DateTime.");
  const int days = DaysInMonth(y, m);
  // A day the target month lacks becomes its last day: January 31 plus one month is February 28 or
  // 29. Adding and then subtracting months may thus not return to the start.
  if (d > days) d = days;
  return DateTime(DateToTicks(y, m, d) + Ticks() % TimeSpan::TicksPerDay, Kind());
}

DateTime DateTime::AddYears(int years) const {
  // This limit keeps years * 12 within what AddMonths accepts. February 29 moves to February 28
  // when the target year is not leap.
  if (years < -10000 || years > 10000)
    OutOfRange("years", "The added or subtracted value results in an un-representable DateTime.");
  return AddMonths(years * 12);
}

// An unspecified kind is taken as UTC here but as local time in ToUniversalTime, so applying
// either to an unlabelled value shifts it.
DateTime DateTime::ToLocalTime() const {
  if (Kind() == DateTimeKind::Local) return *this;
  const std::int64_t offset = LocalZone(UnixSeconds(Ticks())).offsetSeconds;
  return DateTime(Clamp(Ticks() + offset * TimeSpan::TicksPerSecond), DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const {
  if (Kind() == DateTimeKind::Utc) return *this;
  // The ticks are a wall-clock reading, so the offset must be searched for; ToLocalTime starts
  // from an instant and can ask the zone directly.
  const std::int64_t offset = OffsetForLocal(Ticks());
  return DateTime(Clamp(Ticks() - offset * TimeSpan::TicksPerSecond), DateTimeKind::Utc);
}

TimeSpan DateTime::LocalUtcOffset() const {
  const std::int64_t seconds = Kind() == DateTimeKind::Utc
                                   ? LocalZone(UnixSeconds(Ticks())).offsetSeconds
                                   : OffsetForLocal(Ticks());
  return TimeSpan(seconds * TimeSpan::TicksPerSecond);
}

DateTime DateTime::FromBinary(std::int64_t data) {
  const auto raw = static_cast<std::uint64_t>(data);
  // The mask removes the kind bits, so the ticks can't be negative and just the upper limit needs
  // a test.
  const auto ticks = static_cast<std::int64_t>(raw & kTicksMask);
  if (ticks > MaxTicks)
    throw ArgumentException(
        "The binary data must result in a DateTime with ticks between DateTime.MinValue.Ticks "
        "and DateTime.MaxValue.Ticks.",
        "dateData");
  const std::uint64_t kind = raw & kKindMask;
  return DateTime(ticks, kind == 0          ? DateTimeKind::Unspecified
                         : kind == kKindUtc ? DateTimeKind::Utc
                                            : DateTimeKind::Local);
}

std::string DateTime::ToString() const {
  return ToString("G", CultureInfo::CurrentCulture());
}

std::string DateTime::ToString(std::string_view format) const {
  return ToString(format, CultureInfo::CurrentCulture());
}

std::string DateTime::ToString(std::string_view format, const CultureInfo& culture) const {
  if (format.empty()) format = "G";
  // One character is a standard format and longer text a custom pattern; an empty format has
  // become "G" by now.
  if (format.size() == 1) {
    bool invariant = false;
    const std::string pattern = StandardPattern(format[0], culture.DateTimeFormat(), invariant);
    // "U" is the one standard format that converts the value to UTC before printing it.
    const DateTime value = format[0] == 'U' ? ToUniversalTime() : *this;
    return FormatCustom(value, pattern, invariant ? InvariantInfo() : culture.DateTimeFormat());
  }
  return FormatCustom(*this, format, culture.DateTimeFormat());
}

std::optional<DateTime> DateTime::TryParseExact(std::string_view text, std::string_view format,
                                                const CultureInfo& culture, DateTimeStyles styles) {
  if (format.empty()) return std::nullopt;
  const DateTimeFormatInfo* info = &culture.DateTimeFormat();
  std::string pattern(format);
  if (format.size() == 1) {
    bool invariant = false;
    try {
      pattern = StandardPattern(format[0], *info, invariant);
    } catch (const FormatException&) {
      return std::nullopt;
    }
    // Reading the zone through K accepts Z, an offset or nothing, where the formatting pattern has
    // a literal Z.
    if (format[0] == 'u') pattern = "yyyy'-'MM'-'dd HH':'mm':'ssK";
    // Must follow StandardPattern, which sets the flag; names and separators then come from the
    // invariant culture, whatever culture was passed.
    if (invariant) info = &InvariantInfo();
  }
  return ParseWith(text, pattern, *info, styles);
}

DateTime DateTime::ParseExact(std::string_view text, std::string_view format,
                              const CultureInfo& culture, DateTimeStyles styles) {
  if (auto value = TryParseExact(text, format, culture, styles)) return *value;
  throw FormatException("String '" + std::string(text) +
                        "' was not recognized as a valid DateTime.");
}

std::optional<DateTime> DateTime::TryParse(std::string_view text, const CultureInfo& culture,
                                           DateTimeStyles styles) {
  // White space around the text is accepted whatever the caller's styles are.
  styles = styles | DateTimeStyles::AllowWhiteSpaces;
  static constexpr std::string_view kInvariantForms[] = {
      "yyyy'-'MM'-'dd'T'HH':'mm':'ss.FFFFFFFK", "yyyy'-'MM'-'dd'T'HH':'mmK",
      "yyyy'-'MM'-'dd HH':'mm':'ss.FFFFFFFK", "yyyy'-'MM'-'dd HH':'mmK", "yyyy'-'MM'-'dd"};
  // The year-first forms go before the culture's own, so "2024-03-05" is March 5 in every culture.
  // The first pattern that fits the whole text wins.
  for (std::string_view pattern : kInvariantForms) {
    if (auto value = ParseWith(text, pattern, InvariantInfo(), styles)) return value;
  }
  const DateTimeFormatInfo& info = culture.DateTimeFormat();
  // After these come the culture's patterns: date with time, date alone, then time alone, which
  // Build completes with a date.
  const std::string forms[] = {
      info.shortDatePattern + " " + info.longTimePattern,
      info.shortDatePattern + " " + info.shortTimePattern,
      info.longDatePattern + " " + info.longTimePattern,
      info.longDatePattern + " " + info.shortTimePattern,
      info.shortDatePattern,
      info.longDatePattern,
      info.longTimePattern,
      info.shortTimePattern,
  };
  for (const std::string& pattern : forms) {
    if (auto value = ParseWith(text, pattern, info, styles)) return value;
  }
  return std::nullopt;
}

std::optional<DateTime> DateTime::TryParse(std::string_view text) {
  return TryParse(text, CultureInfo::CurrentCulture());
}

DateTime DateTime::Parse(std::string_view text, const CultureInfo& culture, DateTimeStyles styles) {
  if (auto value = TryParse(text, culture, styles)) return *value;
  throw FormatException("String '" + std::string(text) +
                        "' was not recognized as a valid DateTime.");
}

DateTime DateTime::Parse(std::string_view text) {
  return Parse(text, CultureInfo::CurrentCulture());
}

// Writes the round-trip form with the invariant culture, so streamed output doesn't change with
// the current culture.
std::ostream& operator<<(std::ostream& os, const DateTime& value) {
  return os << value.ToString("o", CultureInfo::InvariantCulture());
}

const TypeDesc& TypeTraits<DateTime>::Desc() {
  // Built on the first call and shared afterwards; C++ makes this initialization happen once even
  // with several threads.
  static const TypeDesc d = [] {
    TypeDesc x = detail::MakeDesc<DateTime>(TypeKind::DateTime);
    // The value travels as a single integer that holds ticks and kind. Setting goes through
    // FromBinary, so ticks beyond the maximum throw instead of being stored.
    x.getInt = [](const void* v) { return static_cast<const DateTime*>(v)->ToBinary(); };
    x.setInt = [](void* v, std::int64_t data) {
      *static_cast<DateTime*>(v) = DateTime::FromBinary(data);
    };
    return x;
  }();
  return d;
}

}  // namespace engine
