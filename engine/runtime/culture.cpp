/*
 * Supplies cultures built from ICU data: number and date formats, case mapping, collation and text
 * search. Find turns a requested name into a canonical tag and creates one culture per tag in a
 * registry that is never emptied, so pointers to cultures stay valid and the current culture can
 * be a plain atomic pointer. The constructor loads the formats, rewriting ICU date patterns in
 * custom format letters, while the collators wait for their first use. Callers pass UTF-8, most
 * work is done on UTF-16, and the positions IndexOf takes and returns count UTF-16 units.
 */
#include "engine/runtime/culture.h"

#include <unicode/coll.h>
#include <unicode/datefmt.h>
#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

#include "engine/runtime/exceptions.h"

namespace engine {

struct CultureInfo::Impl {
  icu::Locale locale;
  mutable std::once_flag collatorsOnce;
  mutable std::unique_ptr<icu::Collator> collator;            // tertiary strength
  mutable std::unique_ptr<icu::Collator> ignoreCaseCollator;  // secondary strength

  // Creates both collators at the first call; call_once lets several threads share one const
  // culture. A locale without a usable collator falls back to the root collation. Secondary
  // strength ignores case but still tells accents apart: "a" equals "A" but not "á". The returned
  // pointer stays owned by this object.
  const icu::Collator* Collator(bool ignoreCase) const {
    std::call_once(collatorsOnce, [this] {
      UErrorCode status = U_ZERO_ERROR;
      collator.reset(icu::Collator::createInstance(locale, status));
      if (U_FAILURE(status) || !collator) {
        status = U_ZERO_ERROR;
        collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
      }
      ignoreCaseCollator.reset(collator->clone());
      ignoreCaseCollator->setStrength(icu::Collator::SECONDARY);
    });
    return ignoreCase ? ignoreCaseCollator.get() : collator.get();
  }
};

namespace {

std::string Utf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

std::string Symbol(const icu::DecimalFormatSymbols& symbols,
                   icu::DecimalFormatSymbols::ENumberFormatSymbol which) {
  return Utf8(symbols.getSymbol(which));
}

// ASCII letters only: these are the fields of an ICU pattern, while letters of other scripts are
// literal text in it.
bool IsPatternLetter(UChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Rewrites an ICU date pattern in the custom date-time format letters. Separators equal to the
// culture's date or time separator stay bare; other special characters are escaped.
std::string ConvertIcuPattern(const icu::UnicodeString& icu, const std::string& dateSeparator,
                              const std::string& timeSeparator) {
  // Each turn of the loop takes one quoted literal, one run of equal letters or one other
  // character. "EEEE, MMMM d, y" becomes "dddd, MMMM d, yyyy", and "h:mm a" becomes "h:mm tt" when
  // the time separator is ":".
  std::string out;
  const int32_t n = icu.length();
  for (int32_t i = 0; i < n;) {
    const UChar c = icu.charAt(i);
    if (c == u'\'') {
      // Quoted literal, or '' for one apostrophe.
      if (i + 1 < n && icu.charAt(i + 1) == u'\'') {
        out += "\\'";
        i += 2;
        continue;
      }
      int32_t j = i + 1;
      std::string literal;
      while (j < n) {
        if (icu.charAt(j) == u'\'') {
          if (j + 1 < n && icu.charAt(j + 1) == u'\'') {
            literal += "\\'";
            j += 2;
            continue;
          }
          break;
        }
        literal += Utf8(icu::UnicodeString(icu, j, 1));
        ++j;
      }
      // The literal stays quoted so that its letters are not read as format fields. A quote that
      // is never closed runs to the end of the pattern; i then passes n and the loop ends.
      out += "'" + literal + "'";
      i = j + 1;
      continue;
    }
    if (IsPatternLetter(c)) {
      int32_t j = i;
      while (j < n && icu.charAt(j) == c) ++j;
      const int count = j - i;
      i = j;
      switch (c) {
        case u'y':
        case u'Y':
        case u'u':
          // Only a run of exactly two means the short year; a single ICU "y" is the full year.
          out += count == 2 ? "yy" : "yyyy";
          break;
        case u'M':
        case u'L':
          // Four letters are the longest month form here, so the narrow five-letter form becomes
          // the full name. The stand-alone "L" has no letter of its own and shares "M".
          out += std::string(std::min(count, 4), 'M');
          break;
        case u'd':
          out += std::string(std::min(count, 2), 'd');
          break;
        case u'E':
        case u'c':
        case u'e':
          // One to three letters all ask for the short weekday name in ICU.
          out += count >= 4 ? "dddd" : "ddd";
          break;
        case u'a':
        case u'b':
        case u'B':
          out += "tt";
          break;
        case u'h':
        case u'H':
        case u'm':
        case u's':
          out += std::string(std::min(count, 2), static_cast<char>(c));
          break;
        case u'K':
          // ICU's "K" counts hours 0-11 and "k" 1-24. The custom format has neither, so they take
          // the letters for the 12-hour and the 24-hour clock.
          out += std::string(std::min(count, 2), 'h');
          break;
        case u'k':
          out += std::string(std::min(count, 2), 'H');
          break;
        case u'S':
          // The custom format knows at most seven fraction digits.
          out += std::string(std::min(count, 7), 'f');
          break;
        case u'G':
          out += "gg";
          break;
        case u'z':
        case u'Z':
        case u'O':
        case u'v':
        case u'V':
        case u'x':
        case u'X':
          out += "zzz";
          break;
        default:
          break;  // fields the custom format has no letter for
      }
      continue;
    }
    // A lead surrogate is taken with the unit after it, so a character beyond U+FFFF is not split
    // in two.
    const std::string ch = Utf8(icu::UnicodeString(icu, i, U16_IS_LEAD(c) ? 2 : 1));
    i += U16_IS_LEAD(c) ? 2 : 1;
    // A bare "/" or ":" in a custom pattern stands for the culture's own separator. Where that
    // separator is another text, the character must be escaped below or it would be printed as
    // that text.
    if ((ch == "/" && ch == dateSeparator) || (ch == ":" && ch == timeSeparator)) {
      out += ch;
    } else if (ch == "/" || ch == ":" || ch == "%" || ch == "\\" || ch == "\"") {
      out += "\\" + ch;
    } else {
      out += ch;
    }
  }
  return out;
}

// The text between the first two fields of an ICU pattern that are both among `fields`.
std::string SeparatorOf(const icu::UnicodeString& pattern, std::u16string_view fields) {
  // Skips to the first wanted field, passes its letters, then collects up to the next letter or
  // quote. With the fields "dMy", "dd.MM.yy" gives "." and "d. M. y" gives ". " with its space.
  const int32_t n = pattern.length();
  int32_t i = 0;
  while (i < n && fields.find(pattern.charAt(i)) == std::u16string_view::npos) ++i;
  while (i < n && IsPatternLetter(pattern.charAt(i))) ++i;
  const int32_t start = i;
  while (i < n && !IsPatternLetter(pattern.charAt(i)) && pattern.charAt(i) != u'\'') ++i;
  // Empty when nothing stands between the fields, when the pattern ends, or when a quote or a
  // field outside the wanted ones comes next.
  if (i == start || i >= n || fields.find(pattern.charAt(i)) == std::u16string_view::npos)
    return {};
  return Utf8(icu::UnicodeString(pattern, start, i - start));
}

// Takes ownership of `format` and deletes it. A null format, or one that is not a
// SimpleDateFormat, gives an empty pattern.
icu::UnicodeString IcuPattern(icu::DateFormat* format) {
  icu::UnicodeString pattern;
  if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format)) simple->toPattern(pattern);
  delete format;
  return pattern;
}

// Works on a pattern already converted: "M/d/yy" becomes "M/d/yyyy". Only the first run of "y" is
// replaced, and a pattern without a year is left alone.
void ExpandShortDateYear(std::string& pattern) {
  // The short date shows the full year, as the run-time's cultures do.
  const auto pos = pattern.find('y');
  if (pos == std::string::npos) return;
  auto end = pos;
  while (end < pattern.size() && pattern[end] == 'y') ++end;
  pattern.replace(pos, end - pos, "yyyy");
}

// Reads the texts around the magnitude of a decimal format; nullptr (and nothing read) for a
// format of another kind.
const icu::DecimalFormat* ReadAffixes(const icu::NumberFormat* format, std::string& positivePrefix,
                                      std::string& positiveSuffix, std::string& negativePrefix,
                                      std::string& negativeSuffix) {
  // The cast also gives nullptr for a null format. The returned pointer refers to the caller's
  // object and is valid only as long as that lives.
  const auto* df = dynamic_cast<const icu::DecimalFormat*>(format);
  if (!df) return nullptr;
  // Every getter overwrites `s` and returns it, so its text is converted before the next call.
  icu::UnicodeString s;
  positivePrefix = Utf8(df->getPositivePrefix(s));
  positiveSuffix = Utf8(df->getPositiveSuffix(s));
  negativePrefix = Utf8(df->getNegativePrefix(s));
  negativeSuffix = Utf8(df->getNegativeSuffix(s));
  return df;
}

// Reads the symbols, the grouping, the percent affixes and the currency affixes in turn. ICU calls
// do nothing when handed a failed status, so it is reset before each creation. Failing symbols end
// the whole load; a later step that fails only leaves its own fields as they were.
void LoadNumberFormat(const icu::Locale& locale, NumberFormatInfo& info) {
  UErrorCode status = U_ZERO_ERROR;
  icu::DecimalFormatSymbols symbols(locale, status);
  if (U_FAILURE(status)) return;
  using S = icu::DecimalFormatSymbols;
  info.decimalSeparator = Symbol(symbols, S::kDecimalSeparatorSymbol);
  info.groupSeparator = Symbol(symbols, S::kGroupingSeparatorSymbol);
  info.negativeSign = Symbol(symbols, S::kMinusSignSymbol);
  info.positiveSign = Symbol(symbols, S::kPlusSignSymbol);
  info.percentSymbol = Symbol(symbols, S::kPercentSymbol);
  info.perMilleSymbol = Symbol(symbols, S::kPerMillSymbol);
  info.nanSymbol = Symbol(symbols, S::kNaNSymbol);
  info.positiveInfinitySymbol = Symbol(symbols, S::kInfinitySymbol);
  // Joined from the two symbols read above, so it has to follow them.
  info.negativeInfinitySymbol = info.negativeSign + info.positiveInfinitySymbol;
  info.currencySymbol = Symbol(symbols, S::kCurrencySymbol);

  status = U_ZERO_ERROR;
  std::unique_ptr<icu::NumberFormat> decimal(icu::NumberFormat::createInstance(locale, status));
  if (auto* df = dynamic_cast<icu::DecimalFormat*>(decimal.get()); U_SUCCESS(status) && df) {
    const int primary = df->getGroupingSize();
    const int secondary = df->getSecondaryGroupingSize();
    // The group next to the decimal separator comes first, and 3 stands in when the locale gives
    // no positive size. Indian grouping has primary 3 and secondary 2, so it gives {3, 2}, as in
    // 12,34,567.
    info.groupSizes = {primary > 0 ? primary : 3};
    if (secondary > 0 && secondary != primary) info.groupSizes.push_back(secondary);
  }

  status = U_ZERO_ERROR;
  std::unique_ptr<icu::NumberFormat> percent(
      icu::NumberFormat::createPercentInstance(locale, status));
  if (U_SUCCESS(status))
    ReadAffixes(percent.get(), info.percentPositivePrefix, info.percentPositiveSuffix,
                info.percentNegativePrefix, info.percentNegativeSuffix);
  status = U_ZERO_ERROR;
  std::unique_ptr<icu::NumberFormat> currency(
      icu::NumberFormat::createCurrencyInstance(locale, status));
  if (U_SUCCESS(status)) {
    // The digit count follows the locale's currency: 2 for US dollars, 0 for yen.
    if (const auto* df =
            ReadAffixes(currency.get(), info.currencyPositivePrefix, info.currencyPositiveSuffix,
                        info.currencyNegativePrefix, info.currencyNegativeSuffix))
      info.currencyDecimalDigits = df->getMinimumFractionDigits();
  }
}

// Copies names[first..first+N) (ICU weekday arrays start at index 1).
template <std::size_t N>
void CopyNames(const icu::UnicodeString* names, int32_t count, int32_t first,
               std::array<std::string, N>& out) {
  // Stops at the shorter of the two arrays; entries without a name keep what they held. Eight
  // weekday entries with first = 1 fill exactly seven names.
  for (std::size_t i = 0; i < N && first + static_cast<int32_t>(i) < count; ++i)
    out[i] = Utf8(names[first + static_cast<int32_t>(i)]);
}

// Fetches the ICU patterns, finds the separators in them, converts the patterns, then loads the
// names. The separators must come before the conversion, which decides by them what to escape.
void LoadDateTimeFormat(const icu::Locale& locale, DateTimeFormatInfo& info) {
  using DF = icu::DateFormat;
  const icu::UnicodeString shortDate = IcuPattern(DF::createDateInstance(DF::kShort, locale));
  const icu::UnicodeString longDate = IcuPattern(DF::createDateInstance(DF::kFull, locale));
  const icu::UnicodeString shortTime = IcuPattern(DF::createTimeInstance(DF::kShort, locale));
  const icu::UnicodeString longTime = IcuPattern(DF::createTimeInstance(DF::kMedium, locale));
  // When no separator is found, the one `info` already holds stays.
  if (const std::string sep = SeparatorOf(shortDate, u"dMy"); !sep.empty())
    info.dateSeparator = sep;
  if (const std::string sep = SeparatorOf(longTime, u"Hhm"); !sep.empty()) info.timeSeparator = sep;
  // Reads the separators from `info` at each call, not when the lambda is made.
  const auto convert = [&](const icu::UnicodeString& p) {
    return ConvertIcuPattern(p, info.dateSeparator, info.timeSeparator);
  };
  info.shortDatePattern = convert(shortDate);
  ExpandShortDateYear(info.shortDatePattern);
  info.longDatePattern = convert(longDate);
  info.shortTimePattern = convert(shortTime);
  info.longTimePattern = convert(longTime);

  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(locale, status));
  if (U_SUCCESS(status)) {
    // "MMMMd" only names the wanted fields; the generator picks their order and punctuation for
    // the locale, such as "MMMM d" for en-US and "d. MMMM" for German.
    info.monthDayPattern = convert(generator->getBestPattern("MMMMd", status));
    info.yearMonthPattern = convert(generator->getBestPattern("yMMMM", status));
  }

  status = U_ZERO_ERROR;
  icu::DateFormatSymbols symbols(locale, status);
  if (U_FAILURE(status)) return;
  using DS = icu::DateFormatSymbols;
  int32_t count = 0;
  const auto copy = [&](const icu::UnicodeString* names, int32_t first, auto& out) {
    CopyNames(names, count, first, out);  // `count` is set by the call that produced `names`
  };
  // Stand-alone forms are for a month by itself, format forms for one beside a day. Russian has
  // "январь" for the first and "января" for the second, hence the separate genitive lists.
  copy(symbols.getMonths(count, DS::STANDALONE, DS::WIDE), 0, info.monthNames);
  copy(symbols.getMonths(count, DS::STANDALONE, DS::ABBREVIATED), 0, info.abbreviatedMonthNames);
  copy(symbols.getMonths(count, DS::FORMAT, DS::WIDE), 0, info.monthGenitiveNames);
  copy(symbols.getMonths(count, DS::FORMAT, DS::ABBREVIATED), 0,
       info.abbreviatedMonthGenitiveNames);
  // Skipping entry 0 puts Sunday at index 0, as in LoadInvariant.
  copy(symbols.getWeekdays(count, DS::FORMAT, DS::WIDE), 1, info.dayNames);
  copy(symbols.getWeekdays(count, DS::FORMAT, DS::ABBREVIATED), 1, info.abbreviatedDayNames);
  const icu::UnicodeString* ampm = symbols.getAmPmStrings(count);
  if (count >= 2) {
    info.amDesignator = Utf8(ampm[0]);
    info.pmDesignator = Utf8(ampm[1]);
  }
}

// Fills in the names only; patterns, separators and day-half designators keep the values `info`
// came with.
void LoadInvariant(DateTimeFormatInfo& info) {
  info.monthNames = {"January", "February", "March",     "April",   "May",      "June",
                     "July",    "August",   "September", "October", "November", "December"};
  info.abbreviatedMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  info.monthGenitiveNames = info.monthNames;
  info.abbreviatedMonthGenitiveNames = info.abbreviatedMonthNames;
  info.dayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  info.abbreviatedDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
}

// A well-formed tag can still name a language that does not exist, so the parts are looked up in
// ICU's lists. Language and country are checked separately: "de-JP" passes although nobody may
// have listed that pair. A locale without a language is refused, which is why Find treats the
// empty name apart.
bool IsKnownLocale(const icu::Locale& locale) {
  if (locale.isBogus() || std::string_view(locale.getLanguage()).empty()) return false;
  int32_t count = 0;
  const icu::Locale* available = icu::Locale::getAvailableLocales(count);
  bool languageKnown = false;
  for (int32_t i = 0; i < count && !languageKnown; ++i)
    languageKnown = std::string_view(available[i].getLanguage()) == locale.getLanguage();
  if (!languageKnown) return false;
  const std::string_view country = locale.getCountry();
  if (country.empty()) return true;
  for (const char* const* c = icu::Locale::getISOCountries(); *c; ++c)
    if (country == *c) return true;
  return false;
}

// byName owns the cultures under their canonical tags; byRequestedName points to them under each
// spelling asked for successfully. The mutex guards both maps. Nothing is ever removed, which
// keeps the pointers handed out valid. std::less<> allows a lookup by string_view without building
// a string.
struct Registry {
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<CultureInfo>, std::less<>> byName;
  std::map<std::string, const CultureInfo*, std::less<>> byRequestedName;  // "de_DE" and the like
};

// Never deleted, so cultures can still be used while static objects are destroyed at exit.
Registry& TheRegistry() {
  static Registry* registry = new Registry();  // lives for the whole run
  return *registry;
}

// One slot for the whole process, not per thread; it is null until a culture is set or first asked
// for.
std::atomic<const CultureInfo*>& CurrentSlot() {
  static std::atomic<const CultureInfo*> current{nullptr};
  return current;
}

}  // namespace

CultureInfo::CultureInfo(std::string name, std::string icuName)
    : name_(std::move(name)), impl_(std::make_unique<Impl>()) {
  // The empty name means the invariant culture: its number and date formats keep their defaults
  // apart from the names and the bracketed negative currency set here.
  if (name_.empty()) {
    impl_->locale = icu::Locale::getRoot();
    language_ = "iv";
    LoadInvariant(dates_);
    numbers_.currencyNegativePrefix = "(\u00A4";
    numbers_.currencyNegativeSuffix = ")";
    return;
  }
  impl_->locale = icu::Locale(icuName.c_str());
  language_ = impl_->locale.getLanguage();
  // A culture without a country is neutral: "de" is, "de-DE" is not.
  neutral_ = std::string_view(impl_->locale.getCountry()).empty();
  LoadNumberFormat(impl_->locale, numbers_);
  LoadDateTimeFormat(impl_->locale, dates_);
}

// Defined here because deleting impl_ needs the complete Impl.
CultureInfo::~CultureInfo() = default;

// Looks up the exact spelling first, and parses the name only when it is new. Parsing runs without
// the lock, so two threads may do it for the same name; the second lookup, under the lock, still
// lets only one culture per tag be created. Unknown names give nullptr and are not remembered.
const CultureInfo* CultureInfo::Find(std::string_view name) {
  Registry& registry = TheRegistry();
  {
    std::lock_guard lock(registry.mutex);
    if (auto it = registry.byRequestedName.find(name); it != registry.byRequestedName.end())
      return it->second;
  }
  std::string key;
  std::string icuName;
  if (!name.empty()) {
    UErrorCode status = U_ZERO_ERROR;
    std::string tag(name);
    // Language tags are written with hyphens, so "de_DE" is parsed as "de-DE".
    std::replace(tag.begin(), tag.end(), '_', '-');
    icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
    if (U_FAILURE(status) || !IsKnownLocale(locale)) return nullptr;
    status = U_ZERO_ERROR;
    // The canonical spelling is the key, so "DE-de" and "de-DE" share one culture.
    key = locale.toLanguageTag<std::string>(status);
    if (U_FAILURE(status)) return nullptr;
    icuName = locale.getName();
  }
  std::lock_guard lock(registry.mutex);
  auto it = registry.byName.find(key);
  if (it == registry.byName.end()) {
    // The constructor runs with the mutex held. It must not reach Find or Get, since a std::mutex
    // cannot be locked again by the same thread.
    std::unique_ptr<CultureInfo> culture(new CultureInfo(key, icuName));
    it = registry.byName.emplace(key, std::move(culture)).first;
  }
  // Does nothing if another thread has stored this spelling in the meantime.
  registry.byRequestedName.emplace(std::string(name), it->second.get());
  return it->second.get();
}

const CultureInfo& CultureInfo::Get(std::string_view name) {
  if (const CultureInfo* culture = Find(name)) return *culture;
  throw ArgumentException(
      "Culture is not supported. " + std::string(name) + " is an invalid culture identifier.",
      "name");
}

const CultureInfo& CultureInfo::InvariantCulture() {
  // The static reference spares later calls the lookup and its lock.
  static const CultureInfo& invariant = Get("");
  return invariant;
}

const CultureInfo& CultureInfo::CurrentCulture() {
  // Pairs with the release store in SetCurrentCulture, so a thread that sees the pointer also sees
  // the finished culture.
  const CultureInfo* current = CurrentSlot().load(std::memory_order_acquire);
  if (!current) {
    current = &Get("en-US");
    const CultureInfo* expected = nullptr;
    // Installs the default only while the slot is still null. If another thread has set a culture
    // first, the exchange fails, puts that culture in `expected`, and it is used instead.
    if (!CurrentSlot().compare_exchange_strong(expected, current)) current = expected;
  }
  return *current;
}

// Built once, at the first call. Takes ICU's locales that have a country and no variant, as
// canonical tags.
const std::vector<std::string>& CultureInfo::GetSpecificCultures() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    int32_t count = 0;
    const icu::Locale* available = icu::Locale::getAvailableLocales(count);
    for (int32_t i = 0; i < count; ++i) {
      const icu::Locale& locale = available[i];
      if (std::string_view(locale.getCountry()).empty() ||
          !std::string_view(locale.getVariant()).empty() || !IsKnownLocale(locale))
        continue;
      UErrorCode status = U_ZERO_ERROR;
      std::string name = locale.toLanguageTag<std::string>(status);
      if (U_SUCCESS(status)) out.push_back(std::move(name));
    }
    // Sorted first because std::unique drops only neighbouring duplicates. The order is by bytes,
    // not by any culture.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }();
  return names;
}

void CultureInfo::SetCurrentCulture(std::string_view name) {
  // Get throws for an unknown name before the slot is touched, so the current culture stays.
  SetCurrentCulture(Get(name));
}

// Keeps the address, not a copy, so the culture must outlive its use as the current one. Those
// from Find and Get do.
void CultureInfo::SetCurrentCulture(const CultureInfo& culture) {
  CurrentSlot().store(&culture, std::memory_order_release);
}

// Uses the full mapping of the locale, so the length can change: "ß" becomes "SS". Turkish maps
// "i" to the dotted capital.
std::string CultureInfo::ToUpper(std::string_view text) const {
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(text);
  return Utf8(s.toUpper(impl_->locale));
}

std::string CultureInfo::ToLower(std::string_view text) const {
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(text);
  return Utf8(s.toLower(impl_->locale));
}

int CultureInfo::Compare(std::string_view a, std::string_view b, bool ignoreCase) const {
  UErrorCode status = U_ZERO_ERROR;
  // Compares the UTF-8 directly, without building UTF-16 copies. The result is -1, 0 or 1.
  const UCollationResult r =
      impl_->Collator(ignoreCase)
          ->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                        icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
  if (U_FAILURE(status)) return CompareOrdinal(a, b, ignoreCase);
  return static_cast<int>(r);
}

namespace {

// Whether every character of `text` is ignored by the collation (true for the empty text).
bool IsIgnorable(const icu::Collator& collator, const icu::UnicodeString& text) {
  UErrorCode status = U_ZERO_ERROR;
  // Comparing with the empty text shows whether anything counts; a lone soft hyphen, for example,
  // does not.
  return text.isEmpty() || collator.compare(text, icu::UnicodeString(), status) == UCOL_EQUAL;
}

// Half-open range in UTF-16 units; a start of -1 means no match.
struct SearchMatch {
  int32_t start = -1;
  int32_t end = -1;
};

// The first (or, with `last`, the final) collation match of `pattern` in `text` from `from` on.
SearchMatch FindMatch(const icu::Collator& collator, const icu::UnicodeString& pattern,
                      const icu::UnicodeString& text, int32_t from, bool last) {
  const auto* rules = dynamic_cast<const icu::RuleBasedCollator*>(&collator);
  // StringSearch needs a rule-based collator and refuses an empty text, so both cases end here as
  // no match.
  if (!rules || text.isEmpty()) return {};
  UErrorCode status = U_ZERO_ERROR;
  icu::StringSearch search(pattern, text, const_cast<icu::RuleBasedCollator*>(rules), nullptr,
                           status);
  if (U_FAILURE(status)) return {};
  // `from` has no effect when the last match is wanted.
  const int32_t start = last ? search.last(status) : search.following(from, status);
  if (U_FAILURE(status) || start == USEARCH_DONE) return {};
  // The matched length can differ from the pattern's: a composed "é" can match an "e" followed by
  // a combining accent.
  return {start, start + search.getMatchedLength()};
}

bool IsTurkic(const icu::Locale& locale) {
  const std::string_view language = locale.getLanguage();
  return language == "tr" || language == "az";
}

// Simple (one character to one character) case mappings, as the run-time's text info maps.
UChar32 SimpleUpper(UChar32 c, bool turkic) {
  if (turkic && c == u'i') return 0x0130;
  if (!turkic && c == 0x0131) return c;  // dotless i keeps its form outside Turkic cultures
  return u_toupper(c);
}

UChar32 SimpleLower(UChar32 c, bool turkic) {
  if (turkic && c == u'I') return 0x0131;
  if (c == 0x0130) return u'i';
  return u_tolower(c);
}

// Plain upper-casing would turn U+01C6 into U+01C4, with both parts capital; at the start of a
// word only the first part may be.
UChar32 TitleLetter(UChar32 c, bool turkic) {
  switch (c) {
    case 0x01C4:
    case 0x01C5:
    case 0x01C6:
      return 0x01C5;  // the digraphs take their title-case forms (Dz with caron, Lj, Nj, Dz)
    case 0x01C7:
    case 0x01C8:
    case 0x01C9:
      return 0x01C8;
    case 0x01CA:
    case 0x01CB:
    case 0x01CC:
      return 0x01CB;
    case 0x01F1:
    case 0x01F2:
    case 0x01F3:
      return 0x01F2;
    default:
      return SimpleUpper(c, turkic);
  }
}

// Spaces, control and format characters, punctuation and symbols end a word. The apostrophe is
// punctuation too, so ToTitleCase has to test for it before this mask.
constexpr uint32_t kWordSeparators =
    U_GC_Z_MASK | U_GC_CC_MASK | U_GC_CF_MASK | U_GC_P_MASK | U_GC_S_MASK;

}  // namespace

int CultureInfo::IndexOf(std::string_view source, std::string_view value, int startIndex) const {
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(source);
  // startIndex counts UTF-16 units, not bytes, and may equal the length. In "éa" the "a" is at
  // index 1, though it is the third byte in UTF-8.
  if (startIndex < 0 || startIndex > text.length())
    throw ArgumentOutOfRangeException(
        "startIndex",
        "Index was out of range. Must be non-negative and less than the size of "
        "the collection.");
  const icu::Collator& collator = *impl_->Collator(false);
  const icu::UnicodeString pattern = icu::UnicodeString::fromUTF8(value);
  // An empty or wholly ignorable value is found at once, where the search starts.
  if (IsIgnorable(collator, pattern)) return startIndex;
  return FindMatch(collator, pattern, text, startIndex, false).start;
}

bool CultureInfo::StartsWith(std::string_view source, std::string_view value) const {
  const icu::Collator& collator = *impl_->Collator(false);
  const icu::UnicodeString pattern = icu::UnicodeString::fromUTF8(value);
  if (IsIgnorable(collator, pattern)) return true;
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(source);
  const SearchMatch match = FindMatch(collator, pattern, text, 0, false);
  // The match need not be at index 0: ignorable characters, such as a soft hyphen, may stand
  // before it.
  return match.start >= 0 && IsIgnorable(collator, icu::UnicodeString(text, 0, match.start));
}

bool CultureInfo::EndsWith(std::string_view source, std::string_view value) const {
  const icu::Collator& collator = *impl_->Collator(false);
  const icu::UnicodeString pattern = icu::UnicodeString::fromUTF8(value);
  if (IsIgnorable(collator, pattern)) return true;
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(source);
  const SearchMatch match = FindMatch(collator, pattern, text, 0, true);
  // Mirrors StartsWith: takes the last match and accepts only ignorable characters after it.
  return match.start >= 0 && IsIgnorable(collator, icu::UnicodeString(text, match.end));
}

// Gives each word a title-case first letter and lower-cases the rest, unless the word has no
// lower-case letter, which is taken as an acronym. "hELLO NASA" becomes "Hello NASA".
std::string CultureInfo::ToTitleCase(std::string_view text) const {
  const icu::UnicodeString in = icu::UnicodeString::fromUTF8(text);
  const bool turkic = !IsInvariant() && IsTurkic(impl_->locale);
  icu::UnicodeString out;
  const int32_t n = in.length();
  // Appends in[from, to) lower-cased, or as it is.
  const auto appendRest = [&](int32_t from, int32_t to, bool lower) {
    // Steps by code points, so surrogate pairs stay whole.
    for (int32_t k = from; k < to;) {
      const UChar32 c = in.char32At(k);
      out.append(lower ? SimpleLower(c, turkic) : c);
      k += U16_LENGTH(c);
    }
  };
  for (int32_t i = 0; i < n;) {
    UChar32 c = in.char32At(i);
    // Characters before a word are copied as they are. A leading digit counts among them, so "3d"
    // becomes "3D".
    if (!(U_GET_GC_MASK(c) & U_GC_L_MASK)) {
      out.append(c);
      i += U16_LENGTH(c);
      continue;
    }
    bool hasLower = u_charType(c) == U_LOWERCASE_LETTER;
    out.append(TitleLetter(c, turkic));
    i += U16_LENGTH(c);
    // The rest of the word is only marked, not written, because a lower-case letter further on
    // decides how it is written.
    int32_t restStart = i;
    while (i < n) {
      c = in.char32At(i);
      const uint32_t mask = U_GET_GC_MASK(c);
      if (mask & U_GC_L_MASK) {
        if (u_charType(c) == U_LOWERCASE_LETTER) hasLower = true;
        i += U16_LENGTH(c);
      } else if (c == u'\'') {
        // Writes what came before with the state so far, then forces lower case for what follows.
        // "DON'T" becomes "DON't": "ON'" is kept and "T" is lowered.
        ++i;
        appendRest(restStart, i, hasLower);
        restStart = i;
        hasLower = true;
      } else if (!(mask & kWordSeparators)) {
        i += U16_LENGTH(c);  // digits and marks belong to the word
      } else {
        break;
      }
    }
    // Writes the part since the last apostrophe, or the whole rest when there was none.
    appendRest(restStart, i, hasLower);
  }
  return Utf8(out);
}

std::string ToUpperInvariant(std::string_view text) {
  return CultureInfo::InvariantCulture().ToUpper(text);
}

std::string ToLowerInvariant(std::string_view text) {
  return CultureInfo::InvariantCulture().ToLower(text);
}

int CompareOrdinal(std::string_view a, std::string_view b, bool ignoreCase) {
  const icu::UnicodeString ua = icu::UnicodeString::fromUTF8(a);
  const icu::UnicodeString ub = icu::UnicodeString::fromUTF8(b);
  // Orders by UTF-16 units, which is not the order of the UTF-8 bytes: U+1F600 starts with the
  // unit D83D and so sorts before U+FF5E.
  if (!ignoreCase) return ua.compare(ub);
  // Upper-case code point by code point, then compare the UTF-16 code units.
  const auto upper = [](const icu::UnicodeString& s) {
    icu::UnicodeString out;
    for (int32_t i = 0; i < s.length();) {
      const UChar32 c = s.char32At(i);
      // The simple mapping follows no culture and keeps one character for one: "ß" stays as it is.
      out.append(u_toupper(c));
      i += U16_LENGTH(c);
    }
    return out;
  };
  return upper(ua).compare(upper(ub));
}

int Compare(std::string_view a, std::string_view b, const CultureInfo& culture, bool ignoreCase) {
  return culture.Compare(a, b, ignoreCase);
}

int Compare(std::string_view a, std::string_view b, bool ignoreCase) {
  // The result depends on the culture set at the time of the call, so an order made with it may
  // not hold after a change.
  return CultureInfo::CurrentCulture().Compare(a, b, ignoreCase);
}

void SortStrings(std::vector<std::string>& texts, const CultureInfo& culture, bool ignoreCase) {
  // The stable sort keeps texts that compare equal, such as "a" and "A" when case is ignored, in
  // their given order.
  std::stable_sort(texts.begin(), texts.end(), CultureStringLess(culture, ignoreCase));
}

}  // namespace engine
