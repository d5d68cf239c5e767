// Helpers on texts (UTF-8): placeholders, MD5 names, white space, comment stripping, regular
// expression escaping, word counts, money amounts and version texts.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace Quarn {

enum class StringComparison {
  CurrentCulture,
  CurrentCultureIgnoreCase,
  InvariantCulture,
  InvariantCultureIgnoreCase,
  Ordinal,
  OrdinalIgnoreCase,
};

// A version number major.minor.build.revision.
struct Version {
  int Major = 0;
  int Minor = 0;
  int Build = 0;
  int Revision = 0;

  friend bool operator==(const Version&, const Version&) = default;
  friend auto operator<=>(const Version&, const Version&) = default;
  std::string ToString() const;
};

class StringExtension {
 public:
  // Whether `str` occurs in `source`. The case-sensitive culture modes search by the culture's
  // collation (ignorable characters such as a soft hyphen do not count); the ignore-case culture
  // modes compare as OrdinalIgnoreCase.
  static bool Contains(std::string_view source, std::string_view str, StringComparison comparison);
  // Ordinal comparison of code points, ignoring case.
  static bool ContainsIgnoreCase(std::string_view source, std::string_view str);
  static bool EqualsIgnoreCase(std::string_view source, std::string_view str);

  // Replaces every "{key}" (or `key` itself when it already has the braces) by `value`. An empty
  // source logs a warning and is returned unchanged.
  static std::string Substitute(std::string_view source, std::string_view key,
                                std::string_view value);
  template <class V>
  requires std::is_arithmetic_v<V>
  static std::string Substitute(std::string_view source, std::string_view key, V value) {
    return Substitute(source, key, std::string_view(ValueText(value)));
  }
  // Applies the pairs in their order, each result feeding the next.
  template <class Pairs>
  requires requires(const Pairs& p) {
    p.begin();
    p.end();
  }
  static std::string Substitute(std::string_view source, const Pairs& substitution) {
    if (source.empty()) return WarnEmpty(source);
    std::string text(source);
    for (const auto& [key, value] : substitution) text = Substitute(text, key, value);
    return text;
  }

  // MD5 of the UTF-8 bytes as 32 lower-case hexadecimal digits.
  static std::string ToMD5(std::string_view source);
  static std::string RemoveWhitespace(std::string_view str);
  static bool IsEmailAddress(std::string_view email);
  static int CountWords(std::string_view source);
  static int CountWordsFast(std::string_view source);
  static std::string CamelCaseToSpaces(std::string_view str);
  // Reads a money amount ("$1,234.50", "1.234,50 €", "(12.00)"): the value is set to 0, then
  // the text is parsed with the currency number style of the current culture, then of each
  // other specific culture in turn, and the first culture that reads it gives the value. A text
  // that several cultures read differently ("1,5") takes the current culture's reading, else
  // that of the first in CultureInfo::GetSpecificCultures order. Like a
  // decimal number, the amount must be finite and within ±79228162514264337593543950335.
  static bool TryParseCurrency(std::string_view currencyString, double& currencyValue);
  // Title case by the rules of the culture named `cultureInfo` (the empty name stands for the
  // invariant culture); an empty text comes back unchanged. An unknown culture name throws
  // ArgumentException.
  static std::string ToTitleCase(std::string_view str, std::string_view cultureInfo);

  // Throws ArgumentNullException for a missing text, FormatException when it does not parse.
  static Version ParseVersion(const char* versionString);
  static Version ParseVersion(std::string_view versionString);
  static bool TryParseVersion(std::string_view versionString, Version& version);

  // Block comments (/* ... */) removed, then white space trimmed from both ends.
  static std::string StripComments(std::string_view str);
  // The text of each block comment, each followed by a line break.
  static std::string GetComments(std::string_view str);
  static std::string Escape(std::string_view str);
  static std::string Unescape(std::string_view str);

 private:
  static std::string WarnEmpty(std::string_view source);
  static std::string ValueText(double value);
  static std::string ValueText(bool value) { return value ? "True" : "False"; }
  template <std::integral I>
  requires(!std::is_same_v<I, bool>) static std::string ValueText(I value) {
    return std::to_string(value);
  }
  static std::string ValueText(float value);
};

// Releases a builder's buffer.
class StringBuilderExtension {
 public:
  static void Clear(std::string& stringBuilder) {
    stringBuilder.clear();
    stringBuilder.shrink_to_fit();
  }
};

// Relative addresses between absolute addresses ("scheme://host[:port]/path").
class UriExtension {
 public:
  // The relative address from `fromUri` to `toUri`; `toUri` unchanged when scheme, host or port
  // differ (ports as numbers, a missing port standing for the scheme's default: 80 for http,
  // 443 for https). Throws InvalidOperationException "net_uri_NotAbsolute" when either is not
  // absolute.
  static std::string MakeRelativeUriNet(std::string_view fromUri, std::string_view toUri);
  static std::string PathDifference(std::string_view path1, std::string_view path2,
                                    bool compareCase);
  static bool CheckForColonInFirstPathSegment(std::string_view uriString);
};

}  // namespace Quarn
