/*
 * Exercises culture-dependent text handling: culture look-up, number formatting and parsing,
 * composite formatting, casing, comparison, search and title case. Most checks hand a culture to
 * the call through the short accessors below; the test that switches the process-wide culture
 * relies on the fixture to put it back. The tests are largely tables walked by a loop, with
 * SCOPED_TRACE naming the row so that a failure points at its data. Many expected strings are ICU
 * locale data written out character by character, so other ICU data can break them with no change
 * in the engine.
 */
#include "engine/runtime/culture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/runtime/exceptions.h"
#include "engine/runtime/number_format.h"

namespace engine {
namespace {

// Exactly what ICU 72 gives: French groups with a narrow no-break space, French and German
// percent and currency affixes carry a no-break space.
#define NBSP "\u00A0"
// Macros rather than constants, because the tables rely on adjacent string literals joining at
// compile time: "1" NNBSP "234" is one literal.
#define NNBSP "\u202F"

// Keeps the process-wide culture as it was.
class CultureTest : public ::testing::Test {
 protected:
  // Keeps the name as an own string, not a reference to the culture, since the current culture may
  // be another one by the time TearDown needs it.
  void SetUp() override { previous_ = CultureInfo::CurrentCulture().Name(); }
  // GoogleTest runs this after a failed assertion too, so a failure halfway through a test does
  // not leak its culture into the next one.
  void TearDown() override { CultureInfo::SetCurrentCulture(previous_); }

  std::string previous_;
};

// The accessors return references to the objects that look-up hands out, which lets the tests
// compare cultures by address and store pointers to them in tables.
const CultureInfo& En() {
  return CultureInfo::Get("en-US");
}
const CultureInfo& De() {
  return CultureInfo::Get("de-DE");
}
const CultureInfo& Fr() {
  return CultureInfo::Get("fr-FR");
}
const CultureInfo& It() {
  return CultureInfo::Get("it-IT");
}
// The invariant culture has the empty name. Its texts differ from those of en-US in places: the
// percent sign follows a space ("1 %") and infinity is spelled out.
const CultureInfo& Iv() {
  return CultureInfo::InvariantCulture();
}

TEST_F(CultureTest, NamesAndLookUp) {
  EXPECT_EQ(En().Name(), "en-US");
  EXPECT_EQ(CultureInfo::Get("de_DE").Name(), "de-DE");
  // Compares addresses, not contents: the underscore and hyphen spellings must lead to one shared
  // object, not to two equal ones.
  EXPECT_EQ(&CultureInfo::Get("de_DE"), &De());
  EXPECT_EQ(Fr().TwoLetterISOLanguageName(), "fr");
  EXPECT_FALSE(It().IsNeutralCulture());
  EXPECT_TRUE(CultureInfo::Get("fr").IsNeutralCulture());
  EXPECT_TRUE(Iv().IsInvariant());
  EXPECT_EQ(Iv().Name(), "");
  EXPECT_EQ(Iv().TwoLetterISOLanguageName(), "iv");
  EXPECT_EQ(&CultureInfo::Get(""), &Iv());
  // The same bad name is reported in two ways: Find returns null, while Get and SetCurrentCulture
  // throw. "en-XX" has a known language with an unknown region, so look-up must not quietly fall
  // back to plain "en".
  for (const char* bad : {"xx-XX", "zz", "en-XX", "not a culture", "-"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(CultureInfo::Find(bad), nullptr);
    EXPECT_THROW(CultureInfo::Get(bad), ArgumentException);
    EXPECT_THROW(CultureInfo::SetCurrentCulture(bad), ArgumentException);
  }
}

TEST_F(CultureTest, SpecificCulturesAreSortedRegionalCulturesThatResolve) {
  // Must stay a reference. The last check of this test compares its address with that of a second
  // call, which a copied vector would fail.
  const std::vector<std::string>& names = CultureInfo::GetSpecificCultures();
  // Fatal on purpose: on an empty list the loop below would pass without checking anything.
  ASSERT_GT(names.size(), 100u);
  // Sorted order comes first because the later checks build on it: binary_search requires it, and
  // adjacent_find sees duplicates only when equal names are neighbours.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
  // "az-Cyrl-AZ" has a script between language and region, so a filter that takes the second part
  // of a name for the region would lose it.
  for (const char* expected : {"de-DE", "en-US", "fr-FR", "it-IT", "az-Cyrl-AZ"})
    EXPECT_TRUE(std::binary_search(names.begin(), names.end(), expected)) << expected;
  // Left out are bare languages, names whose region is a numeric area code (419, 001) and a name
  // with a Unicode extension.
  for (const char* absent : {"de", "en", "es-419", "en-001", "en-US-u-va-posix"})
    EXPECT_FALSE(std::binary_search(names.begin(), names.end(), absent)) << absent;
  for (const std::string& name : names) {
    const CultureInfo* culture = CultureInfo::Find(name);
    // Fatal because the pointer is dereferenced on the next line.
    ASSERT_NE(culture, nullptr) << name;
    EXPECT_EQ(culture->Name(), name);
    EXPECT_FALSE(culture->IsNeutralCulture()) << name;
  }
  EXPECT_EQ(&CultureInfo::GetSpecificCultures(), &names);  // built once
}

// The calls here that name no culture must read the current one at the time of the call. The same
// value and format therefore give "1,234.5" first and "1.234,5" after the switch.
TEST_F(CultureTest, CurrentCultureDrivesTheDefaults) {
  CultureInfo::SetCurrentCulture("en-US");
  EXPECT_EQ(CultureInfo::CurrentCulture().Name(), "en-US");
  EXPECT_EQ(FormatNumber(1234.5, "N1"), "1,234.5");
  EXPECT_EQ(Format("{0:0.#}", 1.5), "1.5");
  CultureInfo::SetCurrentCulture("de-DE");
  EXPECT_EQ(&CultureInfo::CurrentCulture(), &De());
  EXPECT_EQ(FormatNumber(1234.5, "N1"), "1.234,5");
  EXPECT_EQ(FormatNumber(1.5), "1,5");
  EXPECT_EQ(Format("{0:0.#}", 1.5), "1,5");
  // Parsing follows the switch as well: under de-DE the point groups and the comma starts the
  // fraction.
  EXPECT_EQ(Parse<double>("1.234,5"), 1234.5);
  EXPECT_EQ(TryParse<int>("12"), 12);
}

// ---- number formats --------------------------------------------------------------------------

struct CultureRow {
  // A double also in the integer table, where the loop casts it back to int. The whole numbers
  // used there are far below 2^53, so the cast loses nothing.
  double value;
  const char* format;
  const char* en;
  const char* de;
  const char* fr;
  const char* it;
};

TEST_F(CultureTest, DoubleFormatsInFourCultures) {
  // Standard formats such as N and C bring their own grouping, while a custom pattern groups only
  // when it has a comma between digits: 1234.5 gives "1,235" with "#,##0" but "1235" with "0". P
  // multiplies by 100 first, so -0.256 with P1 shows -25.6. An exponent written by E has at least
  // three digits, as in "1.00e+021".
  const CultureRow rows[] = {
      {1234567.891, "N0", "1,234,568", "1.234.568", "1" NNBSP "234" NNBSP "568", "1.234.568"},
      {1234567.891, "N2", "1,234,567.89", "1.234.567,89", "1" NNBSP "234" NNBSP "567,89",
       "1.234.567,89"},
      {-1234.5, "N", "-1,234.50", "-1.234,50", "-1" NNBSP "234,50", "-1.234,50"},
      {1234.56, "F1", "1234.6", "1234,6", "1234,6", "1234,6"},
      {0.125, "F2", "0.13", "0,13", "0,13", "0,13"},
      {-3.14159, "F4", "-3.1416", "-3,1416", "-3,1416", "-3,1416"},
      {1234.5, "0", "1235", "1235", "1235", "1235"},
      {12.345, "0.#", "12.3", "12,3", "12,3", "12,3"},
      {1.5, "0.##", "1.5", "1,5", "1,5", "1,5"},
      {3.0, "0.##", "3", "3", "3", "3"},
      {7.0, "00", "07", "07", "07", "07"},
      {0.5, "P0", "50%", "50" NBSP "%", "50" NBSP "%", "50%"},
      {-0.256, "P1", "-25.6%", "-25,6" NBSP "%", "-25,6" NBSP "%", "-25,6%"},
      {1234.5, "C", "$1,234.50", "1.234,50" NBSP "\u20AC", "1" NNBSP "234,50" NBSP "\u20AC",
       "1.234,50" NBSP "\u20AC"},
      {-1234.5, "C0", "-$1,235", "-1.235" NBSP "\u20AC", "-1" NNBSP "235" NBSP "\u20AC",
       "-1.235" NBSP "\u20AC"},
      {1e21, "e2", "1.00e+021", "1,00e+021", "1,00e+021", "1,00e+021"},
      {-12345.678, "e2", "-1.23e+004", "-1,23e+004", "-1,23e+004", "-1,23e+004"},
      {0.00012, "E3", "1.200E-004", "1,200E-004", "1,200E-004", "1,200E-004"},
      {0.1, "G", "0.1", "0,1", "0,1", "0,1"},
      {1234567.891, "", "1234567.891", "1234567,891", "1234567,891", "1234567,891"},
      {1234567.891, "#,##0.00", "1,234,567.89", "1.234.567,89", "1" NNBSP "234" NNBSP "567,89",
       "1.234.567,89"},
  };
  // One row checks four cultures. The trace prints the value through std::to_string, which has six
  // decimals and serves only as a label.
  for (const CultureRow& r : rows) {
    SCOPED_TRACE(std::string(r.format) + " of " + std::to_string(r.value));
    EXPECT_EQ(FormatNumber(r.value, r.format, En()), r.en);
    EXPECT_EQ(FormatNumber(r.value, r.format, De()), r.de);
    EXPECT_EQ(FormatNumber(r.value, r.format, Fr()), r.fr);
    EXPECT_EQ(FormatNumber(r.value, r.format, It()), r.it);
  }
}

TEST_F(CultureTest, IntegerFormatsInFourCultures) {
  const CultureRow rows[] = {
      {1234567, "N0", "1,234,567", "1.234.567", "1" NNBSP "234" NNBSP "567", "1.234.567"},
      {-1234567, "N0", "-1,234,567", "-1.234.567", "-1" NNBSP "234" NNBSP "567", "-1.234.567"},
      {1234, "N2", "1,234.00", "1.234,00", "1" NNBSP "234,00", "1.234,00"},
      {7, "D3", "007", "007", "007", "007"},
      {-42, "D", "-42", "-42", "-42", "-42"},
      {12, "F1", "12.0", "12,0", "12,0", "12,0"},
  };
  for (const CultureRow& r : rows) {
    SCOPED_TRACE(std::string(r.format) + " of " + std::to_string(r.value));
    // The cast selects integer formatting. Passing the double would fail for the D rows, as D
    // throws FormatException for a floating-point value.
    const auto v = static_cast<int>(r.value);
    EXPECT_EQ(FormatNumber(v, r.format, En()), r.en);
    EXPECT_EQ(FormatNumber(v, r.format, De()), r.de);
    EXPECT_EQ(FormatNumber(v, r.format, Fr()), r.fr);
    EXPECT_EQ(FormatNumber(v, r.format, It()), r.it);
  }
  // The smallest 64-bit integer has no positive counterpart in its type, so a formatter that
  // simply negates the value before writing digits would overflow here.
  EXPECT_EQ(FormatNumber(std::numeric_limits<std::int64_t>::min(), "N0", En()),
            "-9,223,372,036,854,775,808");
  EXPECT_EQ(FormatNumber(std::numeric_limits<std::uint64_t>::max(), "D", En()),
            "18446744073709551615");
  EXPECT_EQ(FormatNumber(255, "X", Iv()), "FF");
  EXPECT_EQ(FormatNumber(255, "x4", Iv()), "00ff");
  // Negative numbers in hex show the two's complement bits at the width of the argument type: -1
  // is eight digits as int and sixteen as int64_t, and -2 is four digits as int16_t. Widening the
  // argument beforehand would change the text.
  EXPECT_EQ(FormatNumber(-1, "X", Iv()), "FFFFFFFF");
  EXPECT_EQ(FormatNumber(std::int64_t{-1}, "X", Iv()), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(FormatNumber(std::int16_t{-2}, "X", Iv()), "FFFE");
  // Three significant digits cannot show a seven-digit number in full, so G3 switches to an
  // exponent. It has two digits here, not the three that E writes.
  EXPECT_EQ(FormatNumber(1234567, "G3", Iv()), "1.23E+06");
  EXPECT_EQ(FormatNumber(1234567, "", Iv()), "1234567");
  // Without a precision an integer stays written out, unlike the float 1e7f further down, which
  // becomes "1E+07".
  EXPECT_EQ(FormatNumber(1000000, "G", Iv()), "1000000");
  // 10^19 is above the largest int64_t (about 9.22 * 10^18), so the value has to stay unsigned all
  // the way to the text.
  EXPECT_EQ(FormatNumber(std::uint64_t{10'000'000'000'000'000'000u}, "R", Iv()),
            "10000000000000000000");
}

// Halves are judged on the decimal digits of the number, not on its exact binary value. The double
// 1.005 is stored slightly below 1.005, so rounding the stored value to two places would give
// 1.00; the expected text is 1.01. The rows 2.675, 1.45 and 0.15 pin the same rule.
TEST_F(CultureTest, RoundingTakesHalvesAwayFromZero) {
  struct Case {
    double value;
    const char* format;
    const char* expected;
  };
  // Rounding can carry into new digits: 999.999 with "0" becomes 1000, and 9.995 with "0.##"
  // becomes 10.00, whose zeros the # places then drop. For P0 the scaling comes first: 0.005 is
  // 0.5 percent, which rounds to 1.
  const Case cases[] = {
      {2.5, "F0", "3"},
      {-2.5, "F0", "-3"},
      {0.5, "0", "1"},
      {1.5, "N0", "2"},
      {0.125, "F2", "0.13"},
      {-0.125, "F2", "-0.13"},
      {1.005, "F2", "1.01"},
      {2.675, "0.##", "2.68"},
      {1.45, "0.#", "1.5"},
      {999.999, "0", "1000"},
      {9.995, "0.##", "10"},
      {1.234567, "0.##", "1.23"},
      {0.005, "P0", "1 %"},
      {2.5, "E0", "3E+000"},
      {0.15, "F1", "0.2"},
      {1234.5, "#,##0", "1,235"},
      // A result that shows only zeros has no sign.
      {-0.001, "F2", "0.00"},
      {-0.4, "0", "0"},
      {-0.0, "F1", "0.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " of " + std::to_string(c.value));
    EXPECT_EQ(FormatNumber(c.value, c.format, Iv()), c.expected);
  }
}

TEST_F(CultureTest, GeneralFormIsTheShortestRoundTripText) {
  struct Case {
    double value;
    const char* expected;
  };
  // The rows sit on both sides of each switch to an exponent: 0.0001 is written out and 1e-5 is
  // not; 123456789012345 is written out and 1e15 is not. The sum 0.1 + 0.2 needs all 17 digits to
  // read back as the same double.
  const Case doubles[] = {
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e15, "1E+15"},
      {123456789012345.0, "123456789012345"},
      {1e-5, "1E-05"},
      {0.0001, "0.0001"},
      {-1.5e300, "-1.5E+300"},
      {0.0, "0"},
      {100.0, "100"},
  };
  for (const Case& c : doubles) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(FormatNumber(c.value, "", Iv()), c.expected);
    EXPECT_EQ(FormatNumber(c.value, "R", Iv()), c.expected);
  }
  // A float has to be shortened as a float. Widened to double first, 0.1f would print as
  // 0.10000000149011612.
  EXPECT_EQ(FormatNumber(0.1f, "", Iv()), "0.1");
  EXPECT_EQ(FormatNumber(150.0f / 100.0f, "", Iv()), "1.5");
  EXPECT_EQ(FormatNumber(16777216.0f, "", Iv()), "16777216");
  // This has the same power of ten as 16777216 above, yet only this one gets an exponent: it has a
  // single significant digit, while the other needs all eight.
  EXPECT_EQ(FormatNumber(1e7f, "", Iv()), "1E+07");
  EXPECT_EQ(FormatNumber(1.0 / 3, "G5", Iv()), "0.33333");
  EXPECT_EQ(FormatNumber(123456.0, "g2", Iv()), "1.2e+05");
  // NaN and infinities ignore the number format and use the symbols of the culture, which is why
  // en-US gives the infinity sign and the invariant culture a word.
  EXPECT_EQ(FormatNumber(std::nan(""), "N2", En()), "NaN");
  EXPECT_EQ(FormatNumber(std::numeric_limits<double>::infinity(), "", En()), "\u221E");
  EXPECT_EQ(FormatNumber(-std::numeric_limits<double>::infinity(), "", Iv()), "-Infinity");
}

TEST_F(CultureTest, CustomPatterns) {
  struct Case {
    double value;
    const char* format;
    const char* expected;
  };
  // Up to three sections split by semicolons serve positive, negative and zero values; the
  // negative section writes its own mark, so -5 is "(5)" without a minus. Digits fill the places
  // from the right across literals, which turns 5551234567 into "(555) 123-4567". A # place shows
  // nothing for a missing digit, so 0 with "#" is an empty text and 0.5 with "#.##" is ".5".
  const Case cases[] = {
      {1234567890.0, "0,,", "1235"},  // each comma before the point divides by 1000
      {1234567890.0, "#,##0,K", "1,234,568K"},
      {12345.0, "0.00E+00", "1.23E+04"},
      {0.00012, "0.0e0", "1.2e-4"},
      {-5.0, "0;(0);zero", "(5)"},
      {0.0, "0;(0);zero", "zero"},
      {5.0, "0;(0);zero", "5"},
      {-0.2, "0;(0);zero", "zero"},  // rounds to zero: the zero section
      {5.0, "'#'0", "#5"},
      {5.0, "\\#0", "#5"},
      {0.25, "0%", "25%"},
      {0.0025, "0.0\u2030", "2.5\u2030"},
      {5551234567.0, "(000) 000-0000", "(555) 123-4567"},
      {0.5, "#.##", ".5"},
      {0.0, "#", ""},
      {0.0, "0.#", "0"},
      {1.5, "0.#0", "1.50"},
      {123.0, "0000.0", "0123.0"},
      {-12.5, "0.0 'units'", "-12.5 units"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(FormatNumber(c.value, c.format, Iv()), c.expected);
  }
  // Comma and point in a pattern are placeholders, not output: French writes its own separators in
  // their places.
  EXPECT_EQ(FormatNumber(1234.5, "#,##0.0", Fr()), "1" NNBSP "234,5");
  // One letter with optional digits is read as a standard format, so an unknown letter is an error
  // and not literal text. D and X exist but refuse a double, and a precision of 1001 is refused
  // too.
  for (const char* bad : {"D", "X2", "Q", "z9", "N1001"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(FormatNumber(1.5, bad, Iv()), FormatException);
  }
  EXPECT_THROW(FormatNumber(15, "Q", Iv()), FormatException);
}

// ---- parsing ---------------------------------------------------------------------------------

TEST_F(CultureTest, FormattedNumbersParseBack) {
  const double values[] = {1234567.891, -0.256, 1e-7, 12345678901234.5, 0.1 + 0.2, -1e300, 0.0};
  for (const CultureInfo* culture : {&En(), &De(), &Fr(), &It(), &Iv()}) {
    for (double v : values) {
      SCOPED_TRACE(culture->Name() + " " + FormatNumber(v, "R", *culture));
      EXPECT_EQ(Parse<double>(FormatNumber(v, "R", *culture), *culture), v);
      // E16 writes 17 significant digits, one before the point and 16 after, which is enough to
      // identify any double exactly.
      EXPECT_EQ(Parse<double>(FormatNumber(v, "E16", *culture), *culture), v);
      // N2 drops digits, so the result cannot be compared with v. Reading the F2 text instead
      // isolates the group separators: 1234567.891 must come back as 1234567.89 from both.
      const std::string grouped = FormatNumber(v, "N2", *culture);
      EXPECT_EQ(Parse<double>(grouped, *culture),
                Parse<double>(FormatNumber(v, "F2", *culture), *culture));
    }
    // 64-bit integers get their own loop because a double cannot hold the extreme values exactly.
    // N0 needs NumberStyles::Number to read back, since the default style for integers takes no
    // group separators.
    for (std::int64_t v :
         {std::int64_t{0}, std::int64_t{-42}, std::int64_t{1234567},
          std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()}) {
      SCOPED_TRACE(culture->Name() + " " + std::to_string(v));
      EXPECT_EQ(Parse<std::int64_t>(FormatNumber(v, "D", *culture), *culture), v);
      EXPECT_EQ(
          Parse<std::int64_t>(FormatNumber(v, "N0", *culture), NumberStyles::Number, *culture), v);
    }
    EXPECT_EQ(Parse<float>(FormatNumber(0.1f, "", *culture), *culture), 0.1f);
    // The values have no more than two decimals, so the currency format loses nothing and an exact
    // comparison is valid.
    for (double v : {1234.5, -1234.5, 0.25}) {
      SCOPED_TRACE(culture->Name() + " " + FormatNumber(v, "C", *culture));
      EXPECT_EQ(Parse<double>(FormatNumber(v, "C", *culture), NumberStyles::Currency, *culture), v);
    }
  }
}

TEST_F(CultureTest, ParsingFollowsTheNumberStyles) {
  EXPECT_EQ(Parse<int>(" -17 ", En()), -17);
  EXPECT_EQ(Parse<int>("+17", En()), 17);
  EXPECT_FALSE(TryParse<int>("1,234", En()).has_value());  // Integer: no group separators
  EXPECT_EQ(TryParse<int>("1,234", NumberStyles::Number, En()), 1234);
  EXPECT_EQ(TryParse<int>("1.234", NumberStyles::Number, De()), 1234);
  // The French separator is the narrow no-break space, which is hard to type, so a plain space and
  // an ordinary no-break space are accepted in its place.
  EXPECT_EQ(TryParse<int>("1 234 567", NumberStyles::Number, Fr()), 1234567);  // plain spaces
  EXPECT_EQ(TryParse<int>("1" NBSP "234", NumberStyles::Number, Fr()), 1234);
  EXPECT_EQ(TryParse<double>("1.234,5", De()), 1234.5);
  EXPECT_EQ(TryParse<double>("1,234.5", En()), 1234.5);
  EXPECT_EQ(TryParse<double>("1.5e3", En()), 1500.0);
  EXPECT_EQ(TryParse<double>("-.5", En()), -0.5);
  // Out-of-range doubles are not failures: too large gives infinity and too small gives zero.
  // Integers differ and fail on overflow, as checked below.
  EXPECT_EQ(TryParse<double>("1e400", En()), std::numeric_limits<double>::infinity());
  EXPECT_EQ(TryParse<double>("1e-400", En()), 0.0);
  EXPECT_TRUE(std::isnan(*TryParse<double>("NaN", De())));
  EXPECT_EQ(TryParse<double>("\u221E", En()), std::numeric_limits<double>::infinity());
  EXPECT_EQ(TryParse<double>("-Infinity", Iv()), -std::numeric_limits<double>::infinity());
  EXPECT_FALSE(TryParse<double>("1.5e", En()).has_value());
  EXPECT_FALSE(TryParse<double>("1,5", NumberStyles::Float, En()).has_value());
  // A trailing sign needs a style that allows it. With the default styles the similar "1-" is in
  // the list of rejected texts below.
  EXPECT_EQ(TryParse<double>("5-", NumberStyles::Number, En()), -5.0);
  EXPECT_EQ(TryParse<double>("($1,234.50)", NumberStyles::Currency, En()), -1234.5);
  EXPECT_EQ(TryParse<double>("1.234,50 \u20AC", NumberStyles::Currency, De()), 1234.5);
  EXPECT_EQ(TryParse<int>("ff", NumberStyles::HexNumber, Iv()), 255);
  // Hex digits are read as the bits of the target type, so eight Fs fill an int and mean -1. Nine
  // digits no longer fit, and "100000000" overflows at the end of this test.
  EXPECT_EQ(TryParse<int>("FFFFFFFF", NumberStyles::HexNumber, Iv()), -1);
  EXPECT_EQ(TryParse<std::uint8_t>("200", Iv()), 200);
  // Floats round once: just above the half-way point between 1 and the next float.
  EXPECT_EQ(Parse<float>("1.0000000596046447753906251", Iv()), std::nextafter(1.0f, 2.0f));
  // 10^39 is finite as a double but above the largest float (about 3.4 * 10^38), so the range of
  // the target type decides.
  EXPECT_EQ(Parse<float>("1e39", Iv()), std::numeric_limits<float>::infinity());
  // A fraction of zeros is fine for an integer when the style allows a decimal point. A non-zero
  // one, as in "12.5" below, counts as overflow and not as bad format.
  EXPECT_EQ(TryParse<int>("12.0", NumberStyles::Number, En()), 12);

  // These must fail for int and double alike under the default styles.
  for (const char* bad : {"", " ", "abc", "1 2", "--1", "1-", "(1", "0x10", "1.2.3"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(TryParse<int>(bad, En()).has_value());
    EXPECT_FALSE(TryParse<double>(bad, En()).has_value());
    EXPECT_THROW(Parse<int>(bad, En()), FormatException);
  }
  // TryParse reports both kinds of failure as an empty result; Parse tells them apart, with
  // FormatException for malformed text and OverflowException for a well-formed number outside the
  // type.
  EXPECT_FALSE(TryParse<int>("2147483648", En()).has_value());
  EXPECT_THROW(Parse<int>("2147483648", En()), OverflowException);
  // The magnitude 2147483648 fits only with the minus sign, so the sign has to be known before the
  // range is checked.
  EXPECT_EQ(Parse<int>("-2147483648", En()), std::numeric_limits<int>::min());
  EXPECT_THROW(Parse<std::uint32_t>("-1", En()), OverflowException);
  EXPECT_THROW(Parse<std::uint8_t>("256", En()), OverflowException);
  EXPECT_THROW(Parse<std::uint64_t>("18446744073709551616", En()), OverflowException);
  EXPECT_THROW(Parse<int>("12.5", NumberStyles::Number, En()), OverflowException);
  EXPECT_THROW(Parse<int>("100000000", NumberStyles::HexNumber, Iv()), OverflowException);
}

// ---- composite formatting --------------------------------------------------------------------

TEST_F(CultureTest, CompositeFormatting) {
  EXPECT_EQ(Format(Iv(), "{0:00}:{1:00}.{2:00}", 2, 5, 67), "02:05.67");
  EXPECT_EQ(Format(Iv(), "{0}:{1:00}:{2:00}", 3, 5, 7), "3:05:07");
  // The "D" is the second argument and is inserted as text; it is not taken as a format for the 2.
  EXPECT_EQ(Format(Iv(), "{0} {1}", 2, "D"), "2 D");
  EXPECT_EQ(Format(De(), "{0:F1} FPS ({1:F1}ms)", 59.94, 16.68), "59,9 FPS (16,7ms)");
  // A positive width aligns right and a negative one left. Width counts characters, not UTF-8
  // bytes: the accented letter takes two bytes but still gets two spaces in a field of three.
  EXPECT_EQ(Format(Iv(), "[{0,5}|{0,-5}|{1,3}]", 42, "\u00E9"), "[   42|42   |  \u00E9]");
  // Doubled braces stand for literal ones, so this reads as an opening brace, item 0 and a closing
  // brace.
  EXPECT_EQ(Format(Iv(), "{{{0}}}", 1), "{1}");
  EXPECT_EQ(Format(Iv(), "{1}{0}{1}", "a", "b"), "bab");
  EXPECT_EQ(Format(Iv(), "{0} {1} {2}", true, 2.5f, std::uint64_t{7}), "True 2.5 7");
  // The first colon ends the item number. The later one belongs to the TimeSpan pattern, where a
  // literal colon must be escaped.
  EXPECT_EQ(Format(Iv(), "{0:hh\\:mm}", TimeSpan(5, 7, 0)), "05:07");
  EXPECT_EQ(Format(Iv(), "{0}", TimeSpan(5, 7, 0)), "05:07:00");
  EXPECT_EQ(Format(De(), "{0:d}", DateTime(2026, 3, 7)), "07.03.2026");
  EXPECT_EQ(Format(Iv(), "{0}", DateTime(2026, 3, 7)), "03/07/2026 00:00:00");
  EXPECT_EQ(Format(Iv(), "no items"), "no items");
  // One argument is passed, so "{1}" is malformed only because its index is too high; the other
  // texts are wrong in their syntax.
  for (const char* bad : {"{1}", "{0", "}", "{x}", "{0,}", "{0:0", "{-1}"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(Format(Iv(), bad, 1), FormatException);
  }
}

// ---- casing and comparison -------------------------------------------------------------------

TEST_F(CultureTest, CasingFollowsTheCulture) {
  // Turkish has two letter pairs, dotted and dotless i, so its casing of plain ASCII letters
  // differs from that of other cultures.
  const CultureInfo& tr = CultureInfo::Get("tr-TR");
  EXPECT_EQ(tr.ToUpper("istanbul"), "\u0130STANBUL");
  EXPECT_EQ(tr.ToLower("I"), "\u0131");
  EXPECT_EQ(En().ToUpper("istanbul"), "ISTANBUL");
  EXPECT_EQ(ToUpperInvariant("i"), "I");
  EXPECT_EQ(ToLowerInvariant("\u00C9T\u00C9"), "\u00E9t\u00E9");
  // Upper-casing may lengthen the text, here from six letters to seven, so callers cannot assume
  // that positions carry over. Title casing below maps one character to one instead.
  EXPECT_EQ(De().ToUpper("stra\u00DFe"), "STRASSE");
  EXPECT_EQ(En().ToLower("MiXeD 123"), "mixed 123");
  EXPECT_EQ(En().ToUpper(""), "");
}

TEST_F(CultureTest, LinguisticAndOrdinalComparison) {
  EXPECT_LT(Compare("a", "B", En()), 0);
  EXPECT_GT(CompareOrdinal("a", "B"), 0);  // 'a' (0x61) after 'B' (0x42)
  EXPECT_NE(Compare("abc", "ABC", En()), 0);
  EXPECT_EQ(Compare("abc", "ABC", En(), true), 0);
  EXPECT_NE(Compare("abc", "\u00E1bc", En(), true), 0);  // accents still count
  EXPECT_LT(Compare("\u00E4", "z", De()), 0);
  EXPECT_GT(Compare("\u00E4", "z", CultureInfo::Get("sv-SE")), 0);  // Swedish sorts ä after z
  EXPECT_EQ(Compare("same", "same", Iv()), 0);
  EXPECT_EQ(CompareOrdinal("abc", "abc"), 0);
  EXPECT_LT(CompareOrdinal("ab", "abc"), 0);
  EXPECT_EQ(CompareOrdinal("ABC", "abc", true), 0);
  // The underscore (0x5F) lies between the upper-case letters (A is 0x41) and the lower-case ones
  // (a is 0x61), so folding to lower case would reverse this result.
  EXPECT_GT(CompareOrdinal("_", "a", true), 0);  // ignoring case compares upper case
  // UTF-16 order: a supplementary character (surrogates D800..) sorts before U+FF61.
  EXPECT_LT(CompareOrdinal("\U00010000", "\uFF61"), 0);

  // Linguistic order keeps the umlaut with the A words and puts lower case before upper case when
  // texts otherwise match. Byte order would put "Apple" first and the umlaut last.
  std::vector<std::string> names = {"banana", "\u00C4rger", "Apple", "cherry", "apple"};
  SortStrings(names, De());
  EXPECT_EQ(names, (std::vector<std::string>{"apple", "Apple", "\u00C4rger", "banana", "cherry"}));
  std::vector<std::string> same = {"b", "B", "a", "A"};
  SortStrings(same, En(), true);  // stable: equal texts keep their order
  EXPECT_EQ(same, (std::vector<std::string>{"a", "A", "b", "B"}));
  std::vector<std::string> viaLess = {"z", "\u00E4", "a"};
  std::sort(viaLess.begin(), viaLess.end(), CultureStringLess(CultureInfo::Get("sv-SE")));
  EXPECT_EQ(viaLess, (std::vector<std::string>{"a", "z", "\u00E4"}));
}

TEST_F(CultureTest, LinguisticSearch) {
  struct Case {
    const char* source;
    const char* value;
    int start;
    int expected;
  };
  // Positions are counted from the beginning of the source, not from the start argument: searching
  // "o" from 5 in "Hello World" gives 7.
  const Case cases[] = {
      {"Hello World", "World", 0, 6},
      {"Hello World", "o", 5, 7},
      {"Hello World", "o", 8, -1},
      {"abc", "", 2, 2},
      {"abc", "\u00AD", 1, 1},  // a wholly ignorable value is found at the start
      {"ABC", "abc", 0, -1},    // case counts
      {"co\u00ADop", "coop", 0, 0},
      {"caf\u00E9", "cafe\u0301", 0, 0},  // canonically equivalent forms match
      {"cafe\u0301 bar", "cafe", 0, -1},  // a match does not split a combining sequence
      {"\U0001F600x", "x", 0, 2},         // positions count UTF-16 code units
      {"", "a", 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " / " + c.value);
    EXPECT_EQ(En().IndexOf(c.source, c.value, c.start), c.expected);
  }
  EXPECT_EQ(CultureInfo::Get("sv-SE").IndexOf("\u00C5r", "A"),
            -1);                                // A-ring is a letter of its own
  EXPECT_EQ(De().IndexOf("\u00C5r", "A"), -1);  // the accent still counts
  EXPECT_THROW(En().IndexOf("abc", "a", 4), ArgumentOutOfRangeException);
  EXPECT_THROW(En().IndexOf("abc", "a", -1), ArgumentOutOfRangeException);
  // A start equal to the length is legal and finds nothing here; only 4 and -1, which lie outside
  // 0 to 3, throw.
  EXPECT_EQ(En().IndexOf("abc", "c", 3), -1);

  struct Affix {
    const char* source;
    const char* value;
    bool starts;
    bool ends;
  };
  const Affix affixes[] = {
      {"Hello", "He", true, false},
      {"Hello", "lo", false, true},
      {"Hello", "he", false, false},
      {"Hello", "Hello", true, true},
      {"Hello", "Hello!", false, false},
      {"\u00ADHello\u00AD", "Hello", true, true},  // ignorable characters around do not count
      {"cafe\u0301", "cafe", false, false},        // the accent belongs to the last letter
      {"cafe\u0301", "\u00E9", false, true},
      {"abc", "", true, true},
      {"", "a", false, false},
  };
  for (const Affix& a : affixes) {
    SCOPED_TRACE(std::string(a.source) + " / " + a.value);
    EXPECT_EQ(En().StartsWith(a.source, a.value), a.starts);
    EXPECT_EQ(En().EndsWith(a.source, a.value), a.ends);
  }
}

TEST_F(CultureTest, TitleCase) {
  struct Case {
    const CultureInfo* culture;
    const char* text;
    const char* expected;
  };
  const CultureInfo& tr = CultureInfo::Get("tr-TR");
  // A word gets a title-case first letter and lower case after it, but an all-capitals word is
  // kept. The apostrophe row is the exception: O'NEIL becomes O'neil although it has no lower-case
  // letter. The first letter takes the title form, not the upper-case form, which matters for
  // digraphs such as U+01C6, whose title form U+01C5 capitalises only its first half.
  const Case cases[] = {
      {&En(), "war and peace", "War And Peace"},
      {&En(), "WAR AND PEACE", "WAR AND PEACE"},  // words without lower case stay
      {&En(), "wAr aNd pEaCe", "War And Peace"},
      {&En(), "hELLO", "Hello"},
      {&En(), "o'neil O'NEIL", "O'neil O'neil"},  // after an apostrophe: lower case
      {&En(), "1st place", "1St Place"},          // a digit does not start a word
      {&En(), "hello-world (again)", "Hello-World (Again)"},
      {&En(), "  two  spaces ", "  Two  Spaces "},
      {&En(), "", ""},
      {&En(), "izmir", "Izmir"},
      {&En(), "\u01C6emal \u01C9ubljana", "\u01C5emal \u01C8ubljana"},
      {&De(), "stra\u00DFe \u00FCber", "Stra\u00DFe \u00DCber"},  // one character to one
      {&tr, "izmir ILIK", "\u0130zmir ILIK"},
      {&tr, "istanbul IRMAK", "\u0130stanbul IRMAK"},
      {&tr, "iI", "\u0130\u0131"},
      {&Iv(), "izmir", "Izmir"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.culture->Name() + ": " + c.text);
    EXPECT_EQ(c.culture->ToTitleCase(c.text), c.expected);
  }
}

TEST_F(CultureTest, CompositeTwoDigitItemsInFourCultures) {
  // These patterns produce neither a group nor a decimal separator, so the text must be the same
  // in the four cultures.
  for (const CultureInfo* culture : {&En(), &De(), &Fr(), &It()}) {
    SCOPED_TRACE(culture->Name());
    EXPECT_EQ(Format(*culture, "{0:00}:{1:00}", 5, 42), "05:42");
    // Two zeros set a minimum width and never cut digits. Rounding happens before padding, so 7.5
    // becomes 8 and then "08".
    EXPECT_EQ(Format(*culture, "{0:00}", 123), "123");
    EXPECT_EQ(Format(*culture, "{0:00}", 7.5), "08");
  }
}

}  // namespace
}  // namespace engine
