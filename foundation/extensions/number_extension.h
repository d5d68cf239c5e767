// Culture-aware number texts and small number helpers. A culture is named ("de-DE"); the empty
// name means the current culture. Unknown names throw ArgumentException.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/runtime/time_span.h"

namespace Quarn {

class FloatExtension {
 public:
  // The seconds as a duration, clamped to the smallest and largest durations.
  static engine::TimeSpan ToTimeSpan(float seconds);
  // Currency format "C" of the culture.
  static std::string ToStringCultureCurrency(float f, std::string_view cultureInfo = {});
  // Number format "N<digits>": group separators and `digits` decimals.
  static std::string ToStringCulture(float f, int digits = 0, std::string_view cultureInfo = {});
  // Whether both have the same sign, 0 counting as positive.
  static bool HaveSameSign(float first, float second) { return (first >= 0) == (second >= 0); }
  // Percent with no decimals ("P0") in the current culture.
  static std::string ToStringPercentage(float value);
};

class IntExtension {
 public:
  // "N0" in the culture; a neutral culture (a language without a region) gives way to "en-US".
  static std::string IntToStringCulture(int i, std::string_view cultureInfo = {});
  // 0 for n <= 0; F(1) = F(2) = 1; wrapping 32-bit arithmetic.
  static int Fibonacci(int n);
  // a - b * (a / b) (quotient truncated), plus b when negative; a for b = 0.
  static int Mod(int a, int b);
};

class TimeSpanExtension {
 public:
  // Read by nothing; kept for the data that names it.
  enum class TimeStringType { Hours = 0, Minutes = 1, Seconds = 2, Milliseconds = 3 };

  // "mm:ss.hh": whole minutes, seconds, hundredths.
  static std::string ToTimeString(engine::TimeSpan time);
  // "hh:mm:ss": whole hours, minutes, seconds.
  static std::string ToDayTimeString(engine::TimeSpan time);
  // "<days rounded up> <dayString>" from one day on; else "mm:ss" without hours, else "h:mm:ss".
  static std::string ToDynamicTimeString(engine::TimeSpan time, std::string_view dayString = "D");
};

}  // namespace Quarn
