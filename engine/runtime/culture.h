// Cultures: the names, number symbols, date patterns, casing and collation of a language and
// region, read from ICU. The current culture is process-wide ("en-US" until the app sets the
// device culture); every culture-aware text operation of the engine defaults to it.
//
// Texts are UTF-8 throughout. Separators are exactly what ICU gives: French groups with a narrow
// no-break space (U+202F), German percent and currency affixes carry a no-break space (U+00A0).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct NumberFormatInfo {
  std::string decimalSeparator = ".";
  std::string groupSeparator = ",";
  std::vector<int> groupSizes{3};  // from the decimal point leftwards; the last one repeats
  std::string negativeSign = "-";
  std::string positiveSign = "+";
  std::string percentSymbol = "%";
  std::string perMilleSymbol = "\u2030";
  std::string nanSymbol = "NaN";
  std::string positiveInfinitySymbol = "Infinity";
  std::string negativeInfinitySymbol = "-Infinity";
  int numberDecimalDigits = 2;  // default precision of "N" and "F"
  int percentDecimalDigits = 2;
  int currencyDecimalDigits = 2;
  std::string currencySymbol = "\u00A4";
  // Texts around the formatted magnitude (symbols resolved, minus sign included).
  std::string percentPositivePrefix, percentPositiveSuffix = " %";
  std::string percentNegativePrefix = "-", percentNegativeSuffix = " %";
  std::string currencyPositivePrefix = "\u00A4", currencyPositiveSuffix;
  std::string currencyNegativePrefix = "-\u00A4", currencyNegativeSuffix;
};

// Patterns use the custom date-time format letters (d, M, y, H, h, m, s, f, t, ...).
struct DateTimeFormatInfo {
  std::string shortDatePattern = "MM/dd/yyyy";
  std::string longDatePattern = "dddd, dd MMMM yyyy";
  std::string shortTimePattern = "HH:mm";
  std::string longTimePattern = "HH:mm:ss";
  std::string monthDayPattern = "MMMM dd";
  std::string yearMonthPattern = "yyyy MMMM";
  std::string dateSeparator = "/";
  std::string timeSeparator = ":";
  std::string amDesignator = "AM";
  std::string pmDesignator = "PM";
  std::array<std::string, 12> monthNames;  // stand-alone forms
  std::array<std::string, 12> abbreviatedMonthNames;
  std::array<std::string, 12> monthGenitiveNames;  // the forms used next to a day number
  std::array<std::string, 12> abbreviatedMonthGenitiveNames;
  std::array<std::string, 7> dayNames;  // Sunday first
  std::array<std::string, 7> abbreviatedDayNames;
};

class CultureInfo {
 public:
  // A culture by name ("en-US", "de_DE", "fr"; the empty name is the invariant culture).
  // Unknown names throw ArgumentException ("Culture is not supported.").
  static const CultureInfo& Get(std::string_view name);
  static const CultureInfo* Find(std::string_view name);  // nullptr when unknown
  static const CultureInfo& InvariantCulture();
  static const CultureInfo& CurrentCulture();
  static void SetCurrentCulture(std::string_view name);  // throws like Get
  static void SetCurrentCulture(const CultureInfo& culture);
  // The names of the specific cultures (a language with a country, "de-DE", "az-Cyrl-AZ"), one
  // for each such locale ICU has, sorted by name (ordinal) so that the order does not hang on
  // how ICU lists them. Left out: neutral cultures, regions that are areas ("es-419") and
  // variants. Get accepts every name.
  static const std::vector<std::string>& GetSpecificCultures();

  CultureInfo(const CultureInfo&) = delete;
  CultureInfo& operator=(const CultureInfo&) = delete;
  ~CultureInfo();

  const std::string& Name() const { return name_; }  // "en-US"; empty for the invariant culture
  const std::string& TwoLetterISOLanguageName() const { return language_; }  // "iv" invariant
  bool IsInvariant() const { return name_.empty(); }
  bool IsNeutralCulture() const { return neutral_; }  // a language without a region
  const NumberFormatInfo& NumberFormat() const { return numbers_; }
  const DateTimeFormatInfo& DateTimeFormat() const { return dates_; }

  // Full case mapping by the culture's rules (Turkish dotted i and the like).
  std::string ToUpper(std::string_view text) const;
  std::string ToLower(std::string_view text) const;

  // Linguistic comparison by the culture's collation: negative, 0 or positive.
  int Compare(std::string_view a, std::string_view b, bool ignoreCase = false) const;

  // Linguistic search by the culture's collation: a match never splits a combining sequence,
  // and characters the collation ignores (a soft hyphen, say) do not count. Positions count
  // UTF-16 code units. A value that is empty or wholly ignorable is found at once.
  // The first occurrence of `value` at or after `startIndex`, or -1; a start outside
  // 0..length of `source` throws ArgumentOutOfRangeException.
  int IndexOf(std::string_view source, std::string_view value, int startIndex = 0) const;
  bool StartsWith(std::string_view source, std::string_view value) const;
  bool EndsWith(std::string_view source, std::string_view value) const;

  // Title case as the run-time's text info does it: each word's first letter upper-cased, the
  // rest of the word lower-cased unless the word has no lower-case letter (acronyms stay);
  // after an apostrophe the word goes on in lower case. Letters, digits and marks make words;
  // spaces, punctuation and symbols separate them. Case mapping is character by character.
  std::string ToTitleCase(std::string_view text) const;

  struct Impl;
  const Impl& impl() const { return *impl_; }

 private:
  CultureInfo(std::string name, std::string icuName);

  std::string name_;
  std::string language_;
  bool neutral_ = false;
  NumberFormatInfo numbers_;
  DateTimeFormatInfo dates_;
  std::unique_ptr<Impl> impl_;
};

// Invariant-culture casing.
std::string ToUpperInvariant(std::string_view text);
std::string ToLowerInvariant(std::string_view text);

// Comparison by UTF-16 code units, as the run-time's ordinal comparison; the ignore-case form
// upper-cases each character (simple mapping) first. Negative, 0 or positive.
int CompareOrdinal(std::string_view a, std::string_view b, bool ignoreCase = false);

// Culture-aware comparison; the current culture when none is given.
int Compare(std::string_view a, std::string_view b, const CultureInfo& culture,
            bool ignoreCase = false);
int Compare(std::string_view a, std::string_view b, bool ignoreCase = false);

// A strict weak "less than" by a culture's collation, for sorting.
class CultureStringLess {
 public:
  explicit CultureStringLess(const CultureInfo& culture = CultureInfo::CurrentCulture(),
                             bool ignoreCase = false)
      : culture_(&culture), ignoreCase_(ignoreCase) {}
  bool operator()(std::string_view a, std::string_view b) const {
    return culture_->Compare(a, b, ignoreCase_) < 0;
  }

 private:
  const CultureInfo* culture_;
  bool ignoreCase_;
};

// Stable sort of texts by a culture's collation.
void SortStrings(std::vector<std::string>& texts,
                 const CultureInfo& culture = CultureInfo::CurrentCulture(),
                 bool ignoreCase = false);

}  // namespace engine
