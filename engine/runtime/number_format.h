// Number texts by culture: the run-time's standard and custom numeric formats, number parsing,
// and composite formatting ("{0:00}:{1:00}").
//
// Formats: "C", "D", "E", "F", "G", "N", "P", "R", "X" with an optional precision ("N2", "e2",
// "D3"), and custom patterns of 0, #, '.', ',', '%', '‰', E+0/e-0, quoted literals, "\c" and up
// to three ';' sections. The empty format is "G".
//
// Digits: a double is taken as its shortest round-trip decimal text (a float as its shortest
// single-precision text) and then rounded to the format's precision with halves away from zero,
// so 0.125 "F2" gives 0.13, 1.005 "F2" gives 1.01 and -2.5 "F0" gives -3. "G" and "R" without a
// precision give that shortest text, in exponent notation ("1E+15") from 10^15 on for a double
// and 10^7 for a float, or below 10^-4. A result that shows only zeros carries no minus sign.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "engine/runtime/culture.h"
#include "engine/runtime/date_time.h"
#include "engine/runtime/exceptions.h"
#include "engine/runtime/time_span.h"

namespace engine {

enum class NumberStyles : std::uint32_t {
  None = 0,
  AllowLeadingWhite = 1,
  AllowTrailingWhite = 2,
  AllowLeadingSign = 4,
  AllowTrailingSign = 8,
  AllowParentheses = 16,
  AllowDecimalPoint = 32,
  AllowThousands = 64,
  AllowExponent = 128,
  AllowCurrencySymbol = 256,
  AllowHexSpecifier = 512,
  Integer = 7,
  HexNumber = 515,
  Number = 111,
  Float = 167,
  Currency = 383,
  Any = 511,
};
constexpr NumberStyles operator|(NumberStyles a, NumberStyles b) {
  return static_cast<NumberStyles>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool HasStyle(NumberStyles styles, NumberStyles flag) {
  return (static_cast<std::uint32_t>(styles) & static_cast<std::uint32_t>(flag)) != 0;
}

// ---- formatting ------------------------------------------------------------------------------
// A bad format throws FormatException.

std::string FormatNumber(double value, std::string_view format, const CultureInfo& culture);
std::string FormatNumber(float value, std::string_view format, const CultureInfo& culture);
std::string FormatInteger(std::int64_t value, std::string_view format, const CultureInfo& culture,
                          int bits = 64);
std::string FormatUnsigned(std::uint64_t value, std::string_view format,
                           const CultureInfo& culture);

template <class T>
concept FormattableInteger =
    std::integral<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
    !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>;

template <FormattableInteger T>
std::string FormatNumber(T value, std::string_view format, const CultureInfo& culture) {
  if constexpr (std::is_signed_v<T>)
    return FormatInteger(value, format, culture, static_cast<int>(sizeof(T) * 8));
  else
    return FormatUnsigned(value, format, culture);
}

// The current culture.
template <class T>
requires(FormattableInteger<T> || std::floating_point<T>) std::string
    FormatNumber(T value, std::string_view format = {}) {
  return FormatNumber(value, format, CultureInfo::CurrentCulture());
}

// ---- parsing ---------------------------------------------------------------------------------
// Integers default to NumberStyles::Integer, floating point to Float | AllowThousands. Group
// separators are accepted only with AllowThousands; a culture whose group separator is a
// no-break space also accepts a plain space. Floating-point texts beyond the range give
// infinity; integers beyond the range fail (Parse throws OverflowException).

template <class T>
concept ParsableNumber = FormattableInteger<T> || std::floating_point<T>;

template <ParsableNumber T>
constexpr NumberStyles DefaultStyles() {
  if constexpr (std::floating_point<T>)
    return NumberStyles::Float | NumberStyles::AllowThousands;
  else
    return NumberStyles::Integer;
}

namespace detail {
enum class ParseStatus { Ok, Format, Overflow };
// With `single` the text is rounded once, to the nearest float (stored exactly in `out`).
ParseStatus ParseDoubleText(std::string_view text, NumberStyles styles, const CultureInfo& culture,
                            double& out, bool single = false);
ParseStatus ParseIntegerText(std::string_view text, NumberStyles styles, const CultureInfo& culture,
                             bool isSigned, std::int64_t min, std::uint64_t max,
                             std::int64_t& outSigned, std::uint64_t& outUnsigned);
[[noreturn]] void ThrowParseError(ParseStatus status, std::string_view typeName);
// The run-time's name of an integer type, for messages ("an Int32").
template <class T>
constexpr std::string_view TypeName() {
  constexpr bool s = std::is_signed_v<T>;
  switch (sizeof(T)) {
    case 1:
      return s ? "an SByte" : "a Byte";
    case 2:
      return s ? "an Int16" : "a UInt16";
    case 4:
      return s ? "an Int32" : "a UInt32";
    default:
      return s ? "an Int64" : "a UInt64";
  }
}

// Parses into `out` (left alone unless the status is Ok).
template <ParsableNumber T>
ParseStatus ParseText(std::string_view text, NumberStyles styles, const CultureInfo& culture,
                      T& out) {
  if constexpr (std::floating_point<T>) {
    double v = 0;
    const auto status = ParseDoubleText(text, styles, culture, v, std::is_same_v<T, float>);
    if (status == ParseStatus::Ok) out = static_cast<T>(v);
    return status;
  } else {
    std::int64_t s = 0;
    std::uint64_t u = 0;
    const auto status = ParseIntegerText(
        text, styles, culture, std::is_signed_v<T>,
        std::is_signed_v<T> ? static_cast<std::int64_t>(std::numeric_limits<T>::min()) : 0,
        static_cast<std::uint64_t>(std::numeric_limits<T>::max()), s, u);
    if (status == ParseStatus::Ok)
      out = std::is_signed_v<T> ? static_cast<T>(s) : static_cast<T>(u);
    return status;
  }
}
}  // namespace detail

template <ParsableNumber T>
std::optional<T> TryParse(std::string_view text, NumberStyles styles, const CultureInfo& culture) {
  T value{};
  if (detail::ParseText(text, styles, culture, value) != detail::ParseStatus::Ok)
    return std::nullopt;
  return value;
}
template <ParsableNumber T>
std::optional<T> TryParse(std::string_view text, const CultureInfo& culture) {
  return TryParse<T>(text, DefaultStyles<T>(), culture);
}
template <ParsableNumber T>
std::optional<T> TryParse(std::string_view text) {
  return TryParse<T>(text, DefaultStyles<T>(), CultureInfo::CurrentCulture());
}

// Throws FormatException ("Input string was not in a correct format.") or OverflowException.
template <ParsableNumber T>
T Parse(std::string_view text, NumberStyles styles, const CultureInfo& culture) {
  T value{};
  const auto status = detail::ParseText(text, styles, culture, value);
  if (status != detail::ParseStatus::Ok) {
    if constexpr (std::floating_point<T>)
      detail::ThrowParseError(status, "a Double");
    else
      detail::ThrowParseError(status, detail::TypeName<T>());
  }
  return value;
}
template <ParsableNumber T>
T Parse(std::string_view text, const CultureInfo& culture) {
  return Parse<T>(text, DefaultStyles<T>(), culture);
}
template <ParsableNumber T>
T Parse(std::string_view text) {
  return Parse<T>(text, DefaultStyles<T>(), CultureInfo::CurrentCulture());
}

// ---- composite formatting --------------------------------------------------------------------

// One argument of Format: a number, a text, a truth value, a duration or a date-time.
class FormatArg {
 public:
  template <FormattableInteger T>
  FormatArg(T v) {  // NOLINT(google-explicit-constructor)
    if constexpr (std::is_signed_v<T>)
      value_ = Signed{v, static_cast<int>(sizeof(T) * 8)};
    else
      value_ = static_cast<std::uint64_t>(v);
  }
  FormatArg(double v) : value_(v) {}                         // NOLINT
  FormatArg(float v) : value_(v) {}                          // NOLINT
  FormatArg(bool v) : value_(v) {}                           // NOLINT
  FormatArg(const char* v) : value_(std::string(v)) {}       // NOLINT
  FormatArg(std::string_view v) : value_(std::string(v)) {}  // NOLINT
  FormatArg(const std::string& v) : value_(v) {}             // NOLINT
  FormatArg(TimeSpan v) : value_(v) {}                       // NOLINT
  FormatArg(DateTime v) : value_(v) {}                       // NOLINT

  // The argument's text under a format item's format string (empty: the default text).
  std::string ToString(std::string_view format, const CultureInfo& culture) const;

 private:
  struct Signed {
    std::int64_t value;
    int bits;
  };
  std::variant<Signed, std::uint64_t, double, float, bool, std::string, TimeSpan, DateTime> value_;
};

// Fills "{index[,alignment][:format]}" items; "{{" and "}}" are literal braces. A bad item or an
// index without an argument throws FormatException.
std::string FormatList(const CultureInfo& culture, std::string_view format,
                       std::initializer_list<FormatArg> args);

template <class... Args>
std::string Format(const CultureInfo& culture, std::string_view format, const Args&... args) {
  return FormatList(culture, format, {FormatArg(args)...});
}
// The current culture.
template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
  return FormatList(CultureInfo::CurrentCulture(), format, {FormatArg(args)...});
}

}  // namespace engine
