/*
 * Formats numbers by standard or custom format strings, parses such texts back, and fills in
 * composite format strings. Finite values become a Number, decimal digits with a scale, so
 * rounding, grouping and scaling are done on text instead of in binary. Formatting passes through
 * FormatNumberImpl, which handles the standard letters and leaves other strings to Custom. Parsing
 * goes through ScanNumber to a Number, from which the detail functions build the value. FormatList
 * sends its items through FormatArg::ToString to the same formatters. Symbols and group sizes come
 * from the culture, and no state is kept between calls.
 */
#include "engine/runtime/number_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/runtime/utf8.h"

namespace engine {

namespace {

constexpr int kMaxPrecision = 1000;  // longer precisions are refused rather than allocated

// Being noreturn, it lets the default case of FormatNumberImpl end without a return value.
[[noreturn]] void BadSpecifier() {
  throw FormatException("Format specifier was invalid.");
}

// A decimal number 0.d1d2d3... x 10^scale. `digits` has no leading or trailing zeros; empty
// digits are the value zero.
struct Number {
  // 1234.5 is "12345" with scale 4, and 0.05 is "5" with scale -1.
  std::string digits;
  int scale = 0;
  // May be set on a zero, from -0.0 or after rounding, so code that shows a sign tests IsZero as
  // well.
  bool negative = false;

  bool IsZero() const { return digits.empty(); }
};

// Restores the rule that digits neither start nor end with zero. Dropping a leading zero moves the
// point and lowers the scale, dropping a trailing one does not: "0050" with scale 4 becomes "5"
// with scale 2, still 50.
void Trim(Number& n) {
  while (!n.digits.empty() && n.digits.back() == '0') n.digits.pop_back();
  std::size_t lead = 0;
  while (lead < n.digits.size() && n.digits[lead] == '0') ++lead;
  if (lead > 0) {
    n.digits.erase(0, lead);
    n.scale -= static_cast<int>(lead);
  }
  // A zero with a positive scale left over would make IntegerDigits pad out a row of zeros.
  if (n.digits.empty()) n.scale = 0;
}

// Reads the output of to_chars in scientific form ("1.2345e+03").
Number FromScientific(const char* begin, const char* end, bool negative) {
  Number n;
  n.negative = negative;
  const char* e = std::find(begin, end, 'e');
  for (const char* p = begin; p < e; ++p)
    if (*p != '.') n.digits += *p;
  int exponent = 0;
  if (e < end) {
    const char* p = e + 1;
    // std::from_chars does not accept a leading plus sign.
    if (*p == '+') ++p;
    std::from_chars(p, end, exponent);
  }
  // The point moves from behind the first digit to in front of it, so "1.2345e+03" gets scale 4.
  n.scale = exponent + 1;
  Trim(n);
  return n;
}

// Without a precision, to_chars writes the shortest digits that read back as the same F, so a
// float must not be widened first. The buffer easily holds that form. Callers must deal with NaN
// and infinity beforehand; signbit also catches -0.0.
template <class F>
Number FromFloating(F value) {
  char buf[64];
  const auto r =
      std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
  return FromScientific(buf, r.ptr, std::signbit(value));
}

Number FromMagnitude(std::uint64_t magnitude, bool negative) {
  Number n;
  n.negative = negative;
  n.digits = std::to_string(magnitude);
  // The scale is taken before Trim removes trailing zeros: 1200 becomes "12" with scale 4.
  n.scale = static_cast<int>(n.digits.size());
  Trim(n);
  return n;
}

// Keeps the first `pos` digits, rounding halves away from zero.
void RoundAt(Number& n, int pos) {
  // `pos` counts from the first digit, not from the point, so a caller that wants p decimals
  // passes scale + p.
  if (pos >= static_cast<int>(n.digits.size())) return;
  // The first digit lies at least one place below the first one dropped, so the value is under a
  // tenth of the last kept unit and becomes zero.
  if (pos < 0) {
    n.digits.clear();
    n.scale = 0;
    return;
  }
  // One digit decides, since halves go up. The digits are the shortest decimal text, so 2.675 at
  // two decimals gives 2.68 even though its binary value lies slightly lower.
  const bool up = n.digits[static_cast<std::size_t>(pos)] >= '5';
  n.digits.resize(static_cast<std::size_t>(pos));
  if (up) {
    while (!n.digits.empty() && n.digits.back() == '9') n.digits.pop_back();
    // The carry ran through a row of nines: 999 cut to two digits becomes "1" and the scale grows
    // from 3 to 4, which is 1000. When a digit remains, as in 1996 cut to three, it is raised
    // instead and gives 2000.
    if (n.digits.empty()) {
      n.digits = "1";
      ++n.scale;
    } else {
      ++n.digits.back();
    }
  }
  Trim(n);
}

// Gives an empty string, not "0", for values below one; callers add the zero where they want it.
// Trimmed zeros are put back, so "12" with scale 4 gives "1200".
std::string IntegerDigits(const Number& n) {
  if (n.scale <= 0) return {};
  std::string s = n.digits.substr(0, std::min<std::size_t>(n.digits.size(), n.scale));
  if (static_cast<int>(s.size()) < n.scale) s.append(n.scale - s.size(), '0');
  return s;
}

// The digits after the decimal point, as far as there are any.
std::string FractionDigits(const Number& n) {
  if (n.IsZero()) return {};
  // A negative scale stands for zeros right after the point: "5" with scale -1 gives "05".
  if (n.scale < 0) return std::string(static_cast<std::size_t>(-n.scale), '0') + n.digits;
  if (n.scale >= static_cast<int>(n.digits.size())) return {};
  return n.digits.substr(static_cast<std::size_t>(n.scale));
}

// Whether a group separator follows a digit that has `right` digits to its right.
bool IsGroupBoundary(const std::vector<int>& sizes, std::size_t right) {
  // No separator follows the last digit.
  if (right == 0 || sizes.empty()) return false;
  std::size_t boundary = 0;
  for (std::size_t i = 0;; ++i) {
    // The last size repeats for the remaining digits: sizes 3 and 2 put boundaries at 3, 5 and 7
    // digits from the right, as in 12,34,567.
    const int size = sizes[std::min(i, sizes.size() - 1)];
    // This also ends the loop, which a repeated size of zero would keep at the same boundary
    // forever.
    if (size <= 0) return false;  // no grouping beyond this point
    boundary += static_cast<std::size_t>(size);
    if (boundary == right) return true;
    if (boundary > right) return false;
  }
}

std::string Grouped(const std::string& digits, const NumberFormatInfo& nfi) {
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    out += digits[i];
    if (IsGroupBoundary(nfi.groupSizes, digits.size() - 1 - i)) out += nfi.groupSeparator;
  }
  return out;
}

// Expects a number already rounded to `decimals` places, because the resize below would otherwise
// cut digits off without rounding. The sign is left to the caller.
std::string Fixed(const Number& n, int decimals, bool grouping, const NumberFormatInfo& nfi) {
  std::string integer = IntegerDigits(n);
  if (integer.empty()) integer = "0";
  std::string out = grouping ? Grouped(integer, nfi) : integer;
  if (decimals > 0) {
    std::string fraction = FractionDigits(n);
    fraction.resize(static_cast<std::size_t>(decimals), '0');
    out += nfi.decimalSeparator + fraction;
  }
  return out;
}

// A value that rounded to zero loses its minus: -0.001 with F2 shows 0.00.
std::string Signed(const Number& n, std::string body, const NumberFormatInfo& nfi) {
  return n.negative && !n.IsZero() ? nfi.negativeSign + body : body;
}

std::string Exponent(int exponent, bool alwaysSign, int minDigits, const NumberFormatInfo& nfi) {
  std::string out;
  if (exponent < 0)
    out = nfi.negativeSign;
  else if (alwaysSign)
    out = nfi.positiveSign;
  // Widened before the negation, so that the lowest int has a positive counterpart.
  std::string digits = std::to_string(exponent < 0 ? -static_cast<long long>(exponent) : exponent);
  if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, minDigits - digits.size(), '0');
  return out + digits;
}

// d.ddd and the exponent, `decimals` digits after the point (-1: as many as there are).
std::string Scientific(const Number& n, int decimals, char e, bool alwaysSign, int minExpDigits,
                       const NumberFormatInfo& nfi) {
  // The digits must already be rounded to `decimals` + 1 places, since the resize below only pads
  // or cuts.
  std::string mantissa(1, n.IsZero() ? '0' : n.digits[0]);
  std::string rest = n.digits.size() > 1 ? n.digits.substr(1) : std::string();
  if (decimals >= 0) rest.resize(static_cast<std::size_t>(decimals), '0');
  if (!rest.empty()) mantissa += nfi.decimalSeparator + rest;
  // One digit stands before the point here and none in a Number, hence one less: 12345 has scale 5
  // and exponent 4.
  const int exponent = n.IsZero() ? 0 : n.scale - 1;
  return Signed(n, mantissa + e + Exponent(exponent, alwaysSign, minExpDigits, nfi), nfi);
}

// Where the digits came from. It sets the digit limit of General and decides whether the
// integer-only letters D and X are allowed.
enum class Source { Double, Float, Integer };

std::string General(Number n, int precision, char e, Source source, const NumberFormatInfo& nfi) {
  // Integers without a precision are written in full and do not switch to scientific form, however
  // long they are.
  if (source == Source::Integer && precision <= 0) {
    std::string digits = IntegerDigits(n);
    return Signed(n, digits.empty() ? "0" : digits, nfi);
  }
  int maxDigits = 0;
  if (precision > 0) {
    RoundAt(n, precision);
    maxDigits = precision;
  } else {
    // The limit is at least 15 digits for a double and 7 for a float, but a value that needs more
    // digits raises it. The double 1e15 has scale 16 with one digit, so it shows as 1E+15.
    const int floor = source == Source::Double ? 15 : 7;
    maxDigits = std::max(static_cast<int>(n.digits.size()), floor);
  }
  // 0.0001 has scale -3 and stays in plain form; 0.00001 has scale -4 and becomes 1E-05.
  if (!n.IsZero() && (n.scale > maxDigits || n.scale < -3))
    return Scientific(n, -1, e, true, 2, nfi);
  std::string integer = IntegerDigits(n);
  if (integer.empty()) integer = "0";
  const std::string fraction = FractionDigits(n);
  return Signed(n, fraction.empty() ? integer : integer + nfi.decimalSeparator + fraction, nfi);
}

std::string Hex(std::uint64_t bits, int precision, bool upper) {
  static const char* const kUpper = "0123456789ABCDEF";
  static const char* const kLower = "0123456789abcdef";
  const char* alphabet = upper ? kUpper : kLower;
  std::string out;
  // The loop body runs at least once, so zero yields a digit.
  do {
    out.insert(out.begin(), alphabet[bits & 0xF]);
    bits >>= 4;
  } while (bits != 0);
  if (static_cast<int>(out.size()) < precision) out.insert(0, precision - out.size(), '0');
  return out;
}

// False means that the string is a custom format. A letter that no case knows still returns true
// here and is refused later by FormatNumberImpl. A precision of -1 means that none was given,
// which differs from 0.
bool ParseStandard(std::string_view format, char& letter, int& precision) {
  if (format.empty()) {
    letter = 'G';
    precision = -1;
    return true;
  }
  const char c = format[0];
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  // At most nine digits follow the letter, so `p` fits an int. Longer strings are treated as
  // custom formats.
  if (format.size() > 10) return false;
  int p = 0;
  for (std::size_t i = 1; i < format.size(); ++i) {
    if (format[i] < '0' || format[i] > '9') return false;
    p = p * 10 + (format[i] - '0');
  }
  letter = c;
  precision = format.size() > 1 ? p : -1;
  return true;
}

// ---- custom formats --------------------------------------------------------------------------

constexpr std::string_view kPerMille = "\u2030";

// The sections of a custom format split at its unquoted ';'. Only the first three are ever used;
// `size()` counts them all. Kept in place: a format is split at every number shown.
struct FormatSections {
  std::array<std::string_view, 3> first{};
  std::size_t count = 0;
  void push_back(std::string_view section) {
    if (count < first.size()) first[count] = section;
    ++count;
  }
  std::size_t size() const { return count; }
  // Good for indexes 0 to 2; a section that the format did not give reads as empty.
  std::string_view operator[](std::size_t i) const { return first[i]; }
};

FormatSections Sections(std::string_view format) {
  FormatSections sections;
  std::size_t start = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '\\') {
      // Skipping one byte is enough even for a multi-byte character, whose later bytes cannot
      // equal an ASCII sign.
      ++i;
    } else if (c == '\'' || c == '"') {
      const std::size_t close = format.find(c, i + 1);
      // A quote without its partner takes in the rest of the format, later semicolons included.
      i = close == std::string_view::npos ? format.size() : close;
    } else if (c == ';') {
      sections.push_back(format.substr(start, i - start));
      start = i + 1;
    }
  }
  // The last piece is added even when empty, so there is at least one section for Custom to start
  // with.
  sections.push_back(format.substr(start));
  return sections;
}

// What a first pass over a section finds. Custom needs it before writing, because rounding and
// padding depend on placeholders further along.
struct SectionInfo {
  int intPlaceholders = 0;
  int firstZero = -1;  // index of the first '0' among the integer placeholders
  int fracPlaceholders = 0;
  int lastFracZero = -1;  // index of the last '0' among the fraction placeholders
  bool hasPoint = false;
  bool grouping = false;
  int scaleAdjust = 0;  // powers of ten
  bool scientific = false;
};

// Length of an exponent token ("E+00") starting at i, or 0 when the E is a literal.
std::size_t ExponentToken(std::string_view s, std::size_t i) {
  std::size_t j = i + 1;
  if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
  if (j >= s.size() || s[j] != '0') return 0;
  while (j < s.size() && s[j] == '0') ++j;
  return j - i;
}

// Splits the section into the same tokens as the output loop of Custom, literals and escapes
// included. The two must change together, or digits would land in the wrong placeholders.
SectionInfo Analyze(std::string_view s) {
  SectionInfo info;
  int thousandPos = -1;
  int thousandCount = 0;
  int digitCount = 0;
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == '0' || c == '#') {
      if (!info.hasPoint) {
        if (c == '0' && info.firstZero < 0) info.firstZero = info.intPlaceholders;
        ++info.intPlaceholders;
      } else {
        if (c == '0') info.lastFracZero = info.fracPlaceholders;
        ++info.fracPlaceholders;
      }
      ++digitCount;
      ++i;
    } else if (c == '.') {
      info.hasPoint = true;
      ++i;
    } else if (c == ',') {
      // A comma between integer placeholders asks for grouping, while commas behind the last one
      // divide by 1000 each. Which it is shows only later, so the position and length of the
      // latest run are remembered.
      if (digitCount > 0 && !info.hasPoint) {
        // A comma at a new position proves that digits followed the previous run, so that run
        // meant grouping.
        if (thousandPos >= 0 && thousandPos != digitCount) info.grouping = true;
        if (thousandPos == digitCount) {
          ++thousandCount;
        } else {
          thousandPos = digitCount;
          thousandCount = 1;
        }
      }
      ++i;
    } else if (c == '%') {
      info.scaleAdjust += 2;
      ++i;
    } else if (s.substr(i, kPerMille.size()) == kPerMille) {
      info.scaleAdjust += 3;
      i += kPerMille.size();
    } else if ((c == 'E' || c == 'e') && ExponentToken(s, i) > 0) {
      info.scientific = true;
      i += ExponentToken(s, i);
    } else if (c == '\\') {
      i += 1 + (i + 1 < s.size() ? Utf8SequenceLength(static_cast<unsigned char>(s[i + 1])) : 0);
    } else if (c == '\'' || c == '"') {
      const std::size_t close = s.find(c, i + 1);
      i = close == std::string_view::npos ? s.size() : close + 1;
    } else {
      ++i;
    }
  }
  if (thousandPos >= 0) {
    // No integer placeholder followed the last run. "0,," gives -6, dividing by a million; in
    // "#,##0" the comma sits after one of four placeholders and groups.
    if (thousandPos == info.intPlaceholders)
      info.scaleAdjust -= 3 * thousandCount;
    else
      info.grouping = true;
  }
  return info;
}

// Picks a section by sign, measures it with Analyze, rounds to what its placeholders can show and
// then walks it again to write digits and literals. With one section the minus is added
// automatically.
std::string Custom(Number n, std::string_view format, const NumberFormatInfo& nfi) {
  const FormatSections sections = Sections(format);
  std::string_view section = sections[0];
  bool autoSign = true;
  // Reports whether it switched, so that the caller knows to analyze the new section.
  const auto pickZeroSection = [&] {
    if (sections.size() >= 3 && !sections[2].empty()) {
      section = sections[2];
      autoSign = false;
      return true;
    }
    return false;
  };
  if (n.IsZero()) {
    pickZeroSection();
  } else if (n.negative && sections.size() >= 2 && !sections[1].empty()) {
    // A section for negative numbers brings its own marks, so no minus is added: -5 with "0;(0)"
    // shows (5).
    section = sections[1];
    autoSign = false;
  }

  SectionInfo info = Analyze(section);
  if (!n.IsZero()) {
    // Scaling has to come before rounding: 0.256 with "0%" must become 25.6 first and then 26,
    // whereas rounding first would leave zero.
    n.scale += info.scaleAdjust;
    // Scientific form keeps as many significant digits as there are placeholders; other forms keep
    // a number of decimal places.
    RoundAt(n, info.scientific ? info.intPlaceholders + info.fracPlaceholders
                               : n.scale + info.fracPlaceholders);
    // A value can vanish by rounding: 0.001 with "0.0;-0.0;zero" shows the third section.
    if (n.IsZero() && pickZeroSection()) info = Analyze(section);
  }

  std::string integer;
  std::string fraction;
  int exponent = 0;
  if (info.scientific) {
    // The integer placeholders take a fixed number of leading digits and the exponent makes up for
    // it. 12345 with "00.0E+0" rounds to "123" with scale 5, which gives 12, 3 and exponent 3:
    // 12.3E+3.
    integer = n.digits.substr(0, std::min<std::size_t>(n.digits.size(), info.intPlaceholders));
    if (static_cast<int>(integer.size()) < info.intPlaceholders && !n.IsZero())
      integer.append(info.intPlaceholders - integer.size(), '0');
    if (n.digits.size() > static_cast<std::size_t>(info.intPlaceholders))
      fraction = n.digits.substr(static_cast<std::size_t>(info.intPlaceholders));
    exponent = n.IsZero() ? 0 : n.scale - info.intPlaceholders;
  } else {
    integer = IntegerDigits(n);
    fraction = FractionDigits(n);
  }
  while (!integer.empty() && integer[0] == '0') integer.erase(0, 1);
  // From the first '0' on, each integer position must be filled: "#00" requires two digits, so 5
  // shows as 05.
  const int minInt = info.firstZero < 0 ? 0 : info.intPlaceholders - info.firstZero;
  if (static_cast<int>(integer.size()) < minInt) integer.insert(0, minInt - integer.size(), '0');

  // What each fraction placeholder shows.
  std::string fractionOut;
  // Real digits come first, then zeros as far as the last '0' placeholder, then nothing. "0.0##"
  // shows 1.5 as 1.5 and 1 as 1.0.
  for (int k = 0; k < info.fracPlaceholders; ++k) {
    if (k < static_cast<int>(fraction.size()))
      fractionOut += fraction[static_cast<std::size_t>(k)];
    else if (k <= info.lastFracZero)
      fractionOut += '0';
    else
      break;
  }

  std::string out;
  const std::size_t L = integer.size();
  const auto emitDigit = [&](std::size_t idx) {
    out += integer[idx];
    if (info.grouping && IsGroupBoundary(nfi.groupSizes, L - 1 - idx)) out += nfi.groupSeparator;
  };
  const auto emitIntegerUpTo = [&](std::size_t count) {  // leading digits beyond placeholders
    for (std::size_t idx = 0; idx < count && idx < L; ++idx) emitDigit(idx);
  };
  int intSeen = 0;
  int fracSeen = 0;
  bool pointSeen = false;
  // Without an integer placeholder the integer digits have no place of their own and go in front
  // of the point: ".00" shows 12.5 as 12.50.
  bool integerFlushed = info.intPlaceholders > 0;
  for (std::size_t i = 0; i < section.size();) {
    const char c = section[i];
    if (c == '0' || c == '#') {
      if (!pointSeen) {
        // Digits are aligned to the right-hand placeholder, and the first placeholder also takes
        // the surplus in front. For 12345 with "0-00" the first index is 2, so 123 is written
        // there and 4 and 5 later, giving 123-45. A negative index writes nothing.
        const long idx = static_cast<long>(L) - info.intPlaceholders + intSeen;
        if (intSeen == 0)
          emitIntegerUpTo(static_cast<std::size_t>(std::max(0L, idx + 1)));
        else if (idx >= 0)
          emitDigit(static_cast<std::size_t>(idx));
        ++intSeen;
      } else {
        if (fracSeen < static_cast<int>(fractionOut.size()))
          out += fractionOut[static_cast<std::size_t>(fracSeen)];
        ++fracSeen;
      }
      ++i;
    } else if (c == '.') {
      if (!pointSeen) {
        if (!integerFlushed) {
          emitIntegerUpTo(L);
          integerFlushed = true;
        }
        // With no fraction digit to show the point is dropped too, so "0.##" shows 3 as 3.
        if (!fractionOut.empty()) out += nfi.decimalSeparator;
        pointSeen = true;
      }
      ++i;
    } else if (c == ',') {
      // Analyze has already turned the commas into grouping or scaling, so they leave no text.
      ++i;
    } else if (c == '%') {
      out += nfi.percentSymbol;
      ++i;
    } else if (section.substr(i, kPerMille.size()) == kPerMille) {
      out += nfi.perMilleSymbol;
      i += kPerMille.size();
    } else if ((c == 'E' || c == 'e') && ExponentToken(section, i) > 0) {
      const std::size_t len = ExponentToken(section, i);
      const std::string_view token = section.substr(i, len);
      // Only "E+" shows a plus; a negative exponent has its minus either way. The count of zeros
      // is the least number of exponent digits, so 1234 with "0.0E+00" gives 1.2E+03.
      const bool alwaysSign = token.size() > 1 && token[1] == '+';
      const int zeros = static_cast<int>(std::count(token.begin(), token.end(), '0'));
      if (!integerFlushed) {
        emitIntegerUpTo(L);
        integerFlushed = true;
      }
      out += c;
      out += Exponent(exponent, alwaysSign, zeros, nfi);
      i += len;
    } else if (c == '\\') {
      if (i + 1 < section.size()) {
        const std::size_t len = Utf8SequenceLength(static_cast<unsigned char>(section[i + 1]));
        out += section.substr(i + 1, len);
        i += 1 + len;
      } else {
        ++i;
      }
    } else if (c == '\'' || c == '"') {
      const std::size_t close = section.find(c, i + 1);
      const std::size_t end = close == std::string_view::npos ? section.size() : close;
      out += section.substr(i + 1, end - i - 1);
      i = end + 1;
    } else {
      out += c;
      ++i;
    }
  }
  if (!integerFlushed) emitIntegerUpTo(L);
  const bool shownZero = n.IsZero();
  // The minus goes in front of the whole text, literals included: -5 with "$0" shows -$5.
  if (autoSign && n.negative && !shownZero) out.insert(0, nfi.negativeSign);
  return out;
}

// `n` holds the decimal digits for nearly all formats. `rawBits` and `bits` serve the letter X
// alone, and floating-point callers pass zero for both.
std::string FormatNumberImpl(Number n, std::string_view format, Source source,
                             const NumberFormatInfo& nfi, std::uint64_t rawBits, int bits) {
  char letter = 0;
  int precision = -1;
  if (!ParseStandard(format, letter, precision)) return Custom(std::move(n), format, nfi);
  if (precision > kMaxPrecision) BadSpecifier();
  const bool upper = letter >= 'A' && letter <= 'Z';
  switch (upper ? letter : static_cast<char>(letter - 'a' + 'A')) {
    case 'C': {
      const int p = precision < 0 ? nfi.currencyDecimalDigits : precision;
      // scale + p is the digit position p places behind the point, as RoundAt expects. The sign
      // test comes after it, so an amount that rounds to zero takes the positive pattern.
      RoundAt(n, n.scale + p);
      const std::string body = Fixed(n, p, true, nfi);
      if (n.negative && !n.IsZero())
        return nfi.currencyNegativePrefix + body + nfi.currencyNegativeSuffix;
      return nfi.currencyPositivePrefix + body + nfi.currencyPositiveSuffix;
    }
    case 'D': {
      if (source != Source::Integer) BadSpecifier();
      std::string digits = IntegerDigits(n);
      if (digits.empty()) digits = "0";
      // The zeros are added before the sign, so the precision counts digits only: -5 with D3 shows
      // -005.
      if (static_cast<int>(digits.size()) < precision)
        digits.insert(0, precision - digits.size(), '0');
      return Signed(n, digits, nfi);
    }
    case 'E': {
      const int p = precision < 0 ? 6 : precision;
      // One more than p, for the digit in front of the point.
      RoundAt(n, p + 1);
      return Scientific(n, p, upper ? 'E' : 'e', true, 3, nfi);
    }
    case 'F':
    case 'N': {
      const int p = precision < 0 ? nfi.numberDecimalDigits : precision;
      RoundAt(n, n.scale + p);
      return Signed(n, Fixed(n, p, letter == 'N' || letter == 'n', nfi), nfi);
    }
    case 'G':
      return General(std::move(n), precision, upper ? 'E' : 'e', source, nfi);
    case 'R':
      // The precision is ignored. The Number already holds the shortest digits that read back to
      // the same value, and -1 keeps General from rounding them.
      return General(std::move(n), -1, upper ? 'E' : 'e', source, nfi);
    case 'P': {
      const int p = precision < 0 ? nfi.percentDecimalDigits : precision;
      // Multiplies by 100 by moving the point. Zero must keep scale 0, or IntegerDigits would pad
      // it to "00".
      if (!n.IsZero()) n.scale += 2;
      RoundAt(n, n.scale + p);
      const std::string body = Fixed(n, p, true, nfi);
      if (n.negative && !n.IsZero())
        return nfi.percentNegativePrefix + body + nfi.percentNegativeSuffix;
      return nfi.percentPositivePrefix + body + nfi.percentPositiveSuffix;
    }
    case 'X': {
      if (source != Source::Integer) BadSpecifier();
      // A negative value arrives sign-extended to 64 bits; the mask cuts it to its own width, so
      // an 8-bit -1 shows FF. A width of 64 is left out because shifting by 64 is undefined.
      if (bits < 64) rawBits &= (std::uint64_t{1} << bits) - 1;
      return Hex(rawBits, precision, upper);
    }
    default:
      BadSpecifier();
  }
}

template <class F>
std::string FormatFloating(F value, std::string_view format, const CultureInfo& culture,
                           Source source) {
  const NumberFormatInfo& nfi = culture.NumberFormat();
  // NaN and infinity have no digits to format, so their symbols are returned whatever the format
  // says.
  if (std::isnan(value)) return nfi.nanSymbol;
  if (std::isinf(value)) return value > 0 ? nfi.positiveInfinitySymbol : nfi.negativeInfinitySymbol;
  return FormatNumberImpl(FromFloating(value), format, source, nfi, 0, 0);
}

// ---- parsing ---------------------------------------------------------------------------------

bool IsWhite(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsNoBreakSpace(std::string_view s) {
  return s == "\u00A0" || s == "\u202F";
}

// A cursor over the text whose matches advance it only when they succeed. Copying it gives a trial
// position that can be dropped or assigned back.
struct Scanner {
  std::string_view s;
  std::size_t i = 0;

  bool AtEnd() const { return i >= s.size(); }
  bool Match(std::string_view token) {
    // An empty token must not match: an empty group separator would succeed without advancing and
    // keep the digit loop of ScanNumber running forever.
    if (token.empty() || s.substr(i, token.size()) != token) return false;
    i += token.size();
    return true;
  }
  bool MatchWhite() {
    if (AtEnd() || !IsWhite(s[i])) return false;
    while (!AtEnd() && IsWhite(s[i])) ++i;
    return true;
  }
};

struct ParsedNumber {
  Number number;
  bool fractionNonZero = false;  // digits after the point that an integer cannot hold
};

bool MatchNegative(Scanner& sc, const NumberFormatInfo& nfi) {
  // The ASCII hyphen is accepted next to the culture's own sign, so plain texts parse in cultures
  // with another minus.
  return sc.Match(nfi.negativeSign) || sc.Match("-");
}
bool MatchPositive(Scanner& sc, const NumberFormatInfo& nfi) {
  return sc.Match(nfi.positiveSign) || sc.Match("+");
}

bool MatchGroupSeparator(Scanner& sc, const NumberFormatInfo& nfi) {
  if (sc.Match(nfi.groupSeparator)) return true;
  // In cultures that group with a no-break space, an ordinary space or the other no-break space is
  // accepted too.
  if (IsNoBreakSpace(nfi.groupSeparator))
    return sc.Match(" ") || sc.Match("\u00A0") || sc.Match("\u202F");
  return false;
}

// The currency symbol, with the no-break space that the culture's currency texts put next to
// it, so that a currency text parses back in its own culture.
bool MatchCurrency(Scanner& sc, const NumberFormatInfo& nfi) {
  const auto noBreakSpace = [](Scanner& s) { return s.Match("\u00A0") || s.Match("\u202F"); };
  // Works on a copy, so that a space without a symbol after it is not used up.
  Scanner probe = sc;
  noBreakSpace(probe);
  if (!probe.Match(nfi.currencySymbol)) return false;
  noBreakSpace(probe);
  sc = probe;
  return true;
}

// Reads leading marks, digits, an exponent and trailing marks, each as far as the styles allow,
// and succeeds when the whole text is used up. `result` must come in fresh, because digits are
// appended to it.
bool ScanNumber(std::string_view text, NumberStyles styles, const NumberFormatInfo& nfi,
                ParsedNumber& result) {
  Scanner sc{text};
  const bool leadWhite = HasStyle(styles, NumberStyles::AllowLeadingWhite);
  const bool trailWhite = HasStyle(styles, NumberStyles::AllowTrailingWhite);
  const bool currency = HasStyle(styles, NumberStyles::AllowCurrencySymbol);
  bool signSeen = false, negative = false, paren = false, currencySeen = false;

  if (leadWhite) sc.MatchWhite();
  // Sign and currency symbol may come in either order, each once, so both -$5 and $-5 are read. A
  // pass that matches nothing ends the loop.
  for (bool progress = true; progress && !sc.AtEnd();) {
    progress = false;
    if (!signSeen && HasStyle(styles, NumberStyles::AllowLeadingSign)) {
      if (MatchNegative(sc, nfi)) {
        signSeen = negative = progress = true;
      } else if (MatchPositive(sc, nfi)) {
        signSeen = progress = true;
      }
    }
    if (!signSeen && !paren && HasStyle(styles, NumberStyles::AllowParentheses) && sc.Match("(")) {
      // A parenthesis counts as the sign, which is why a text such as (-5) is refused.
      signSeen = negative = paren = progress = true;
    }
    if (currency && !currencySeen && MatchCurrency(sc, nfi)) currencySeen = progress = true;
    if (progress && leadWhite) sc.MatchWhite();
  }

  Number& n = result.number;
  bool anyDigit = false, point = false;
  int integerDigits = 0;  // digits before the point, leading zeros excluded
  while (!sc.AtEnd()) {
    const char c = sc.s[sc.i];
    if (c >= '0' && c <= '9') {
      anyDigit = true;
      if (!point) {
        // Leading zeros are not stored but still set anyDigit, so "000" is a valid zero.
        if (!(c == '0' && n.digits.empty())) {
          n.digits += c;
          ++integerDigits;
        }
      } else {
        if (c != '0') result.fractionNonZero = true;
        // Before the first stored digit, each zero behind the point lowers the scale. "0.05"
        // reaches -1 with digits "5", which is 0.05.
        if (n.digits.empty() && c == '0')
          --integerDigits;  // leading zero of a fraction
        else
          n.digits += c;
      }
      ++sc.i;
    } else if (!point && HasStyle(styles, NumberStyles::AllowDecimalPoint) &&
               sc.Match(nfi.decimalSeparator)) {
      point = true;
    } else if (!point && anyDigit && HasStyle(styles, NumberStyles::AllowThousands) &&
               MatchGroupSeparator(sc, nfi)) {
      // group separators may sit anywhere among the integer digits
    } else {
      break;
    }
  }
  if (!anyDigit) return false;
  n.scale = integerDigits;

  if (HasStyle(styles, NumberStyles::AllowExponent) && !sc.AtEnd() &&
      (sc.s[sc.i] == 'e' || sc.s[sc.i] == 'E')) {
    // The exponent is tried on a copy and accepted once a digit follows. In "5e" the letter stays
    // unread and the end check refuses the text.
    Scanner probe = sc;
    ++probe.i;
    bool expNegative = false;
    if (MatchNegative(probe, nfi))
      expNegative = true;
    else
      MatchPositive(probe, nfi);
    if (!probe.AtEnd() && probe.s[probe.i] >= '0' && probe.s[probe.i] <= '9') {
      long exponent = 0;
      while (!probe.AtEnd() && probe.s[probe.i] >= '0' && probe.s[probe.i] <= '9') {
        // Stops growing at six digits so that the scale fits an int, while the remaining digits
        // are still read past.
        if (exponent < 100000) exponent = exponent * 10 + (probe.s[probe.i] - '0');
        ++probe.i;
      }
      n.scale += static_cast<int>(expNegative ? -exponent : exponent);
      sc = probe;
    }
  }

  for (bool progress = true; progress && !sc.AtEnd();) {
    progress = false;
    if (trailWhite && sc.MatchWhite()) progress = true;
    if (!signSeen && HasStyle(styles, NumberStyles::AllowTrailingSign)) {
      if (MatchNegative(sc, nfi)) {
        signSeen = negative = progress = true;
      } else if (MatchPositive(sc, nfi)) {
        signSeen = progress = true;
      }
    }
    if (paren && sc.Match(")")) {
      paren = false;
      progress = true;
    }
    if (currency && !currencySeen && MatchCurrency(sc, nfi)) currencySeen = progress = true;
  }
  // Text left over or a parenthesis still open makes the input invalid.
  if (!sc.AtEnd() || paren) return false;
  n.negative = negative;
  // Recompute the fraction flag from the digits an integer keeps.
  Trim(n);
  // Judged after the exponent and Trim: 1.0 and 1.5e1 count as whole numbers, 1.5 does not.
  result.fractionNonZero = !n.IsZero() && n.scale < static_cast<int>(n.digits.size());
  return true;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return CompareOrdinal(a, b, true) == 0;
}

std::string_view TrimWhite(std::string_view s) {
  while (!s.empty() && IsWhite(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsWhite(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string FormatNumber(double value, std::string_view format, const CultureInfo& culture) {
  return FormatFloating(value, format, culture, Source::Double);
}

// Passed on as a float, so that 0.1f shows 0.1 and not the longer digits of the double nearest to
// it.
std::string FormatNumber(float value, std::string_view format, const CultureInfo& culture) {
  return FormatFloating(value, format, culture, Source::Float);
}

std::string FormatInteger(std::int64_t value, std::string_view format, const CultureInfo& culture,
                          int bits) {
  // Negated as unsigned, because the lowest 64-bit value has no positive counterpart in the signed
  // type.
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  return FormatNumberImpl(FromMagnitude(magnitude, value < 0), format, Source::Integer,
                          culture.NumberFormat(), static_cast<std::uint64_t>(value), bits);
}

std::string FormatUnsigned(std::uint64_t value, std::string_view format,
                           const CultureInfo& culture) {
  return FormatNumberImpl(FromMagnitude(value, false), format, Source::Integer,
                          culture.NumberFormat(), value, 64);
}

namespace detail {

ParseStatus ParseDoubleText(std::string_view text, NumberStyles styles, const CultureInfo& culture,
                            double& out, bool single) {
  const NumberFormatInfo& nfi = culture.NumberFormat();
  ParsedNumber parsed;
  if (!ScanNumber(text, styles, nfi, parsed)) {
    // Names are tried once the text has failed as a number. White space around them is ignored
    // whatever the styles say.
    const std::string_view t = TrimWhite(text);
    if (EqualsIgnoreCase(t, nfi.nanSymbol) || EqualsIgnoreCase(t, "NaN")) {
      out = std::numeric_limits<double>::quiet_NaN();
      return ParseStatus::Ok;
    }
    for (std::string_view inf :
         {std::string_view(nfi.positiveInfinitySymbol), std::string_view("Infinity"),
          std::string_view("\u221E"), std::string_view("+\u221E")}) {
      if (EqualsIgnoreCase(t, inf)) {
        out = std::numeric_limits<double>::infinity();
        return ParseStatus::Ok;
      }
    }
    for (std::string_view inf : {std::string_view(nfi.negativeInfinitySymbol),
                                 std::string_view("-Infinity"), std::string_view("-\u221E")}) {
      if (EqualsIgnoreCase(t, inf)) {
        out = -std::numeric_limits<double>::infinity();
        return ParseStatus::Ok;
      }
    }
    return ParseStatus::Format;
  }
  const Number& n = parsed.number;
  if (n.IsZero()) {
    // A minus is kept on zero, so "-0" parses to negative zero.
    out = n.negative ? -0.0 : 0.0;
    return ParseStatus::Ok;
  }
  // Rewrites the number without culture symbols for from_chars: 1234.5 becomes "0.12345e4".
  const std::string literal = "0." + n.digits + "e" + std::to_string(n.scale);
  double v = 0;
  const auto overflowed = [&](std::errc ec) { return ec == std::errc::result_out_of_range; };
  if (single) {
    // Read directly as a float, since going through a double would round twice.
    float f = 0;
    const auto r = std::from_chars(literal.data(), literal.data() + literal.size(), f);
    // from_chars reports the same error for too large and too small, so the scale tells them
    // apart: above zero gives infinity, otherwise zero.
    v = overflowed(r.ec) ? (n.scale > 0 ? std::numeric_limits<double>::infinity() : 0.0) : f;
  } else {
    const auto r = std::from_chars(literal.data(), literal.data() + literal.size(), v);
    if (overflowed(r.ec)) v = n.scale > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  out = n.negative ? -v : v;
  return ParseStatus::Ok;
}

// `min` and `max` are the limits of the target type. `isSigned` selects which of the two outputs
// is written, and on failure neither is.
ParseStatus ParseIntegerText(std::string_view text, NumberStyles styles, const CultureInfo& culture,
                             bool isSigned, std::int64_t min, std::uint64_t max,
                             std::int64_t& outSigned, std::uint64_t& outUnsigned) {
  if (HasStyle(styles, NumberStyles::AllowHexSpecifier)) {
    const std::string_view t =
        HasStyle(styles, NumberStyles::AllowLeadingWhite) ? TrimWhite(text) : text;
    if (t.empty()) return ParseStatus::Format;
    std::uint64_t v = 0;
    for (char c : t) {
      int d = 0;
      if (c >= '0' && c <= '9')
        d = c - '0';
      else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
      else
        return ParseStatus::Format;
      // If the top four bits are in use, another digit would push them out. Leading zeros do no
      // harm.
      if (v >> 60) return ParseStatus::Overflow;
      v = (v << 4) | static_cast<std::uint64_t>(d);
    }
    // Hex texts are the bit pattern of the type.
    const std::uint64_t typeMask = isSigned ? (max << 1) | 1 : max;
    if (v > typeMask) return ParseStatus::Overflow;
    if (isSigned) {
      const std::uint64_t signBit = max + 1;
      // Fills the bits above the type with ones when its sign bit is set, so FF read as an 8-bit
      // signed value is -1.
      outSigned =
          (v & signBit) ? static_cast<std::int64_t>(v | ~typeMask) : static_cast<std::int64_t>(v);
    } else {
      outUnsigned = v;
    }
    return ParseStatus::Ok;
  }
  ParsedNumber parsed;
  if (!ScanNumber(text, styles, culture.NumberFormat(), parsed)) return ParseStatus::Format;
  const Number& n = parsed.number;
  // A fraction other than zero is reported as overflow, not as bad format: 1.0 is accepted and 1.5
  // is not.
  if (parsed.fractionNonZero) return ParseStatus::Overflow;
  std::uint64_t magnitude = 0;
  if (!n.IsZero()) {
    // The largest 64-bit value has 20 digits. The test also keeps a huge exponent from driving the
    // loop below.
    if (n.scale > 20) return ParseStatus::Overflow;
    for (int k = 0; k < n.scale; ++k) {
      // Positions past the stored digits are the trailing zeros that Trim removed.
      const int d = k < static_cast<int>(n.digits.size()) ? n.digits[k] - '0' : 0;
      // Tested before multiplying, since an unsigned overflow would wrap around unnoticed.
      if (magnitude > (std::numeric_limits<std::uint64_t>::max() - d) / 10)
        return ParseStatus::Overflow;
      magnitude = magnitude * 10 + static_cast<std::uint64_t>(d);
    }
  }
  if (n.negative) {
    if (!isSigned) {
      // An unsigned type still accepts "-0".
      if (magnitude != 0) return ParseStatus::Overflow;
      outUnsigned = 0;
      return ParseStatus::Ok;
    }
    // Adding one before the negation avoids overflow at the lowest value: for -128 this gives 127,
    // and then 128.
    if (magnitude > static_cast<std::uint64_t>(-(min + 1)) + 1) return ParseStatus::Overflow;
    // The same detour in the other direction: 128 becomes -127 and then -128.
    outSigned = magnitude == 0 ? 0 : -static_cast<std::int64_t>(magnitude - 1) - 1;
    return ParseStatus::Ok;
  }
  if (magnitude > max) return ParseStatus::Overflow;
  if (isSigned)
    outSigned = static_cast<std::int64_t>(magnitude);
  else
    outUnsigned = magnitude;
  return ParseStatus::Ok;
}

// Throws for whatever status it is given, so it must be called on failure only. The type name
// appears in the overflow text alone.
void ThrowParseError(ParseStatus status, std::string_view typeName) {
  if (status == ParseStatus::Overflow)
    throw OverflowException("Value was either too large or too small for " + std::string(typeName) +
                            ".");
  throw FormatException("Input string was not in a correct format.");
}

}  // namespace detail

// ---- composite formatting --------------------------------------------------------------------

std::string FormatArg::ToString(std::string_view format, const CultureInfo& culture) const {
  // Bool and string values ignore the format. Signed is here the held type with its value and bit
  // width, not the helper function of that name.
  return std::visit(
      [&](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, Signed>)
          return FormatInteger(v.value, format, culture, v.bits);
        else if constexpr (std::is_same_v<T, std::uint64_t>)
          return FormatUnsigned(v, format, culture);
        else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, float>)
          return FormatNumber(v, format, culture);
        else if constexpr (std::is_same_v<T, bool>)
          return v ? "True" : "False";
        else if constexpr (std::is_same_v<T, std::string>)
          return v;
        else if constexpr (std::is_same_v<T, TimeSpan>)
          return v.ToString(format, culture);
        else
          return v.ToString(format.empty() ? std::string_view("G") : format, culture);
      },
      value_);
}

namespace {

[[noreturn]] void BadComposite() {
  throw FormatException("Input string was not in a correct format.");
}

std::size_t CodePoints(std::string_view s) {
  return Utf8Length(s);
}

}  // namespace

std::string FormatList(const CultureInfo& culture, std::string_view format,
                       std::initializer_list<FormatArg> args) {
  std::string out;
  const FormatArg* const argv = args.begin();
  for (std::size_t i = 0; i < format.size();) {
    const char c = format[i];
    // A closing brace in plain text must be doubled; a single one is an error.
    if (c == '}') {
      if (i + 1 < format.size() && format[i + 1] == '}') {
        out += '}';
        i += 2;
        continue;
      }
      BadComposite();
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    // {index[,alignment][:format]}
    std::size_t j = i + 1;
    std::size_t index = 0;
    bool anyDigit = false;
    while (j < format.size() && format[j] >= '0' && format[j] <= '9') {
      index = index * 10 + static_cast<std::size_t>(format[j] - '0');
      // Keeps the arithmetic in range when the index has very many digits.
      if (index > 1'000'000) BadComposite();
      anyDigit = true;
      ++j;
    }
    if (!anyDigit) BadComposite();
    while (j < format.size() && format[j] == ' ') ++j;
    long width = 0;
    if (j < format.size() && format[j] == ',') {
      ++j;
      while (j < format.size() && format[j] == ' ') ++j;
      const bool left = j < format.size() && format[j] == '-';
      if (left) ++j;
      bool widthDigit = false;
      while (j < format.size() && format[j] >= '0' && format[j] <= '9') {
        width = width * 10 + (format[j] - '0');
        if (width > 1'000'000) BadComposite();
        widthDigit = true;
        ++j;
      }
      if (!widthDigit) BadComposite();
      if (left) width = -width;
      while (j < format.size() && format[j] == ' ') ++j;
    }
    std::string_view itemFormat;
    if (j < format.size() && format[j] == ':') {
      // The item format ends at the first closing brace, so it cannot contain one, not even
      // doubled.
      const std::size_t close = format.find('}', j + 1);
      if (close == std::string_view::npos) BadComposite();
      itemFormat = format.substr(j + 1, close - j - 1);
      j = close;
    }
    if (j >= format.size() || format[j] != '}') BadComposite();
    // Arguments that no item names are not an error.
    if (index >= args.size())
      throw FormatException(
          "Index (zero based) must be greater than or equal to zero and less than the size of "
          "the argument list.");
    const std::string text = argv[index].ToString(itemFormat, culture);
    const std::size_t len = CodePoints(text);
    // The width is a minimum, so longer text is not cut. A positive width pads in front and a
    // negative one behind: 42 with {0,5} gets three leading spaces.
    const std::size_t pad = static_cast<std::size_t>(width < 0 ? -width : width);
    if (width > 0 && len < pad) out.append(pad - len, ' ');
    out += text;
    if (width < 0 && len < pad) out.append(pad - len, ' ');
    i = j + 1;
  }
  return out;
}

}  // namespace engine
