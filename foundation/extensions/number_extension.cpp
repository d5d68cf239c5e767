/*
 * Turns numbers and durations into display text, and holds a few integer helpers. The
 * culture-aware methods resolve their culture and leave the formatting to the engine, while the
 * duration methods assemble fixed patterns from whole totals and single components.
 */
#include "foundation/extensions/number_extension.h"

#include <cmath>

#include "engine/runtime/culture.h"
#include "engine/runtime/number_format.h"

namespace Quarn {

namespace {
const engine::CultureInfo& CultureNamed(std::string_view name) {
  return name.empty() ? engine::CultureInfo::CurrentCulture() : engine::CultureInfo::Get(name);
}
}  // namespace

engine::TimeSpan FloatExtension::ToTimeSpan(float seconds) {
  const double s = seconds;
  // Limits are tested first, so FromSeconds is not handed a value beyond them.
  if (s <= engine::TimeSpan::MinValue().TotalSeconds()) return engine::TimeSpan::MinValue();
  if (s >= engine::TimeSpan::MaxValue().TotalSeconds()) return engine::TimeSpan::MaxValue();
  return engine::TimeSpan::FromSeconds(s);
}

std::string FloatExtension::ToStringCultureCurrency(float f, std::string_view cultureInfo) {
  return engine::FormatNumber(f, "C", CultureNamed(cultureInfo));
}

std::string FloatExtension::ToStringCulture(float f, int digits, std::string_view cultureInfo) {
  return engine::FormatNumber(f, "N" + std::to_string(digits), CultureNamed(cultureInfo));
}

std::string FloatExtension::ToStringPercentage(float value) {
  return engine::FormatNumber(value, "P0", engine::CultureInfo::CurrentCulture());
}

std::string IntExtension::IntToStringCulture(int i, std::string_view cultureInfo) {
  const engine::CultureInfo* culture = &CultureNamed(cultureInfo);
  if (culture->IsNeutralCulture()) culture = &engine::CultureInfo::Get("en-US");
  return engine::FormatNumber(i, "N0", *culture);
}

// Unsigned arithmetic keeps the wrap well defined: F(46) = 1836311903 still fits an int, while
// F(47) comes back as -1323752223.
int IntExtension::Fibonacci(int n) {
  if (n <= 0) return 0;
  std::uint32_t a = 0, b = 1;
  for (int i = 1; i < n; ++i) {
    const std::uint32_t next = a + b;
    a = b;
    b = next;
  }
  return static_cast<int>(b);
}

// Mod(-7, 3): the quotient truncates to -2, the remainder is -1, and adding 3 gives 2.
int IntExtension::Mod(int a, int b) {
  if (b == 0) return a;
  if (b == -1) return 0;  // also keeps INT_MIN / -1 from overflowing
  const int r = a - b * (a / b);
  // r + b can leave the int range for b near the minimum: wrap as 32-bit arithmetic does.
  return r < 0 ? static_cast<int>(static_cast<std::int64_t>(r) + b) : r;
}

// Minutes are a total and run past 59, and hundredths are cut, not rounded: 125.678 seconds gives
// "02:05.67".
std::string TimeSpanExtension::ToTimeString(engine::TimeSpan time) {
  return engine::Format("{0:00}:{1:00}.{2:00}",
                        static_cast<std::int64_t>(std::floor(time.TotalMinutes())), time.Seconds(),
                        time.Milliseconds() / 10);
}

// Hours are a total too, so 26 hours reads "26:00:00".
std::string TimeSpanExtension::ToDayTimeString(engine::TimeSpan time) {
  return engine::Format("{0:00}:{1:00}:{2:00}",
                        static_cast<std::int64_t>(std::floor(time.TotalHours())), time.Minutes(),
                        time.Seconds());
}

std::string TimeSpanExtension::ToDynamicTimeString(engine::TimeSpan time,
                                                   std::string_view dayString) {
  // Part of a day counts as a whole one: 25 hours gives "2 D", exactly 24 gives "1 D".
  if (time.Days() > 0)
    return engine::Format("{0} {1}", static_cast<std::int64_t>(std::ceil(time.TotalDays())),
                          dayString);
  if (time.Hours() <= 0) return engine::Format("{0:00}:{1:00}", time.Minutes(), time.Seconds());
  return engine::Format("{0}:{1:00}:{2:00}", time.Hours(), time.Minutes(), time.Seconds());
}

}  // namespace Quarn
