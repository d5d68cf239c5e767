/*
 * Checks the text helpers, mostly by running tables of inputs against exact expected results:
 * placeholder replacement, comment stripping, version and currency parsing, comparison, and
 * relative paths and addresses. The current culture is global and affects how numbers are written
 * and read, so tests that switch it put it back before they end. They use non-fatal checks in
 * between, so a mismatch does not skip that step. Parsers that report success by a bool are also
 * checked for what they leave in the output when they fail.
 */
#include "foundation/extensions/string_extension.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/culture.h"
#include "engine/runtime/exceptions.h"
#include "engine/testing/log_capture.h"

namespace {

using Quarn::StringComparison;
using Quarn::StringExtension;
using Quarn::UriExtension;
using Quarn::Version;

TEST(StringExtension, Substitute) {
  // The key may be given with or without its braces, every occurrence is replaced, and a
  // placeholder with no matching key stays as it is.
  const struct {
    const char* source;
    const char* key;
    const char* value;
    const char* expected;
  } cases[] = {
      {"Hi {name}", "name", "Ann", "Hi Ann"},    {"Hi {name}", "{name}", "Ann", "Hi Ann"},
      {"{n} and {n}", "n", "1", "1 and 1"},      {"Hi {name}", "other", "Ann", "Hi {name}"},
      {"Hi {name}", "Name", "Ann", "Hi {name}"},  // exact (ordinal) match
      {"Hi name", "name", "Ann", "Hi name"},      // only the braced form is replaced
      {"Hi {name}!", "name", "", "Hi !"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StringExtension::Substitute(c.source, c.key, c.value), c.expected) << c.source;
  EXPECT_EQ(StringExtension::Substitute("Level {lvl}", "lvl", 42), "Level 42");
  // Doubles are written with enough digits to read back the same value, so the rounding error of
  // the sum stays visible.
  EXPECT_EQ(StringExtension::Substitute("x{v}", "v", 0.1 + 0.2), "x0.30000000000000004");
  EXPECT_EQ(StringExtension::Substitute("x{v}", "v", 1e20), "x1E+20");
  EXPECT_EQ(StringExtension::Substitute("x{v}", "v", true), "xTrue");
  // Numbers follow the current culture: under de-DE the decimal point of 2.5 becomes a comma.
  engine::CultureInfo::SetCurrentCulture("de-DE");
  EXPECT_EQ(StringExtension::Substitute("x{v}", "v", 2.5f), "x2,5");
  engine::CultureInfo::SetCurrentCulture("en-US");
}

TEST(StringExtension, SubstituteAppliesPairsInOrderFeedingEachResultOn) {
  // The first pair turns {a} into {b}!, and the second then finds the {b} that the first one
  // produced.
  std::vector<std::pair<std::string, std::string>> pairs{{"a", "{b}!"}, {"b", "done"}};
  EXPECT_EQ(StringExtension::Substitute("{a}", pairs), "done!");
  // In this order the pair for b runs while the text is still {a} and finds nothing, so the {b}
  // inserted later remains.
  std::vector<std::pair<std::string, std::string>> reversed{{"b", "done"}, {"a", "{b}!"}};
  EXPECT_EQ(StringExtension::Substitute("{a}", reversed), "{b}!");
}

TEST(StringExtension, SubstituteOnAnEmptyTextWarns) {
  // The capture must exist before the calls. Both the single pair and the map version return the
  // empty text and warn once each, which gives the count of 2.
  engine::LogCapture log;
  EXPECT_EQ(StringExtension::Substitute("", "k", "v"), "");
  EXPECT_EQ(StringExtension::Substitute("", std::map<std::string, std::string>{{"k", "v"}}), "");
  EXPECT_EQ(log.Count(engine::LogType::Warning), 2u);
  EXPECT_TRUE(log.Contains(engine::LogType::Warning,
                           "Trying to substitute string values on an empty string!"));
}

TEST(StringExtension, ToMD5) {
  // RFC 1321 test suite.
  EXPECT_EQ(StringExtension::ToMD5(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(StringExtension::ToMD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(StringExtension::ToMD5("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
}

TEST(StringExtension, StripAndGetComments) {
  // Stripping trims the ends of the result but leaves inner spaces, so removing a comment between
  // two spaces leaves both. Each comment found is returned with a newline after it, and one that
  // is never closed counts as plain text.
  const struct {
    const char* text;
    const char* stripped;
    const char* comments;
  } cases[] = {
      {"Hello /* note */ world", "Hello  world", "/* note */\n"},
      {"  /* lead */Text/* a\nmulti-line ** one */  ", "Text",
       "/* lead */\n/* a\nmulti-line ** one */\n"},
      {"no comments ", "no comments", ""},
      {"a /* open only", "a /* open only", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StringExtension::StripComments(c.text), c.stripped) << c.text;
    EXPECT_EQ(StringExtension::GetComments(c.text), c.comments) << c.text;
  }
  // A long comment (a localized text may hold one) is no problem.
  const std::string longComment = "/*" + std::string(200000, 'x') + "*/";
  EXPECT_EQ(StringExtension::StripComments("a " + longComment + " b"), "a  b");
  EXPECT_EQ(StringExtension::GetComments("a " + longComment + " b"), longComment + "\n");
}

TEST(StringExtension, EscapeAndUnescape) {
  // Holds pattern characters together with a space and control characters, so one round trip
  // covers each kind of escape.
  const char* text = "a.b*c (d) [e] {f} ^$|?+#\\ \t\n\r\f";
  std::string escaped = StringExtension::Escape(text);
  // Closing brackets and braces stay bare while the opening ones are escaped. Control characters
  // turn into a backslash and a letter, such as \t for a tab.
  EXPECT_EQ(escaped, "a\\.b\\*c\\ \\(d\\)\\ \\[e]\\ \\{f}\\ \\^\\$\\|\\?\\+\\#\\\\\\ \\t\\n\\r\\f");
  EXPECT_EQ(StringExtension::Unescape(escaped), text);
  EXPECT_EQ(StringExtension::Escape(""), "");
}

TEST(StringExtension, VersionTexts) {
  // Two to four parts are accepted, with spaces around them, and missing parts become 0. Signs,
  // letters and numbers too large for an int fail.
  const struct {
    const char* text;
    bool ok;
    Version version;
  } cases[] = {
      {"1.2", true, {1, 2, 0, 0}},
      {"1.2.3", true, {1, 2, 3, 0}},
      {"1.2.3.4", true, {1, 2, 3, 4}},
      {" 10 . 20 ", true, {10, 20, 0, 0}},
      {"1", false, {}},
      {"1.2.3.4.5", false, {}},
      {"1.x", false, {}},
      {"", false, {}},
      {"1.2.99999999999", false, {}},
      {"1.-2", false, {}},
      {"-1.2.3", false, {}},
  };
  for (const auto& c : cases) {
    // Starts from a value that no row expects, so a failed parse has to overwrite it with the
    // default version and not just return false.
    Version v{7, 7, 7, 7};
    EXPECT_EQ(StringExtension::TryParseVersion(c.text, v), c.ok) << c.text;
    EXPECT_EQ(v, c.version) << c.text;
  }
  EXPECT_EQ(StringExtension::ParseVersion("2.5.1"), (Version{2, 5, 1, 0}));
  // The throwing form separates bad text from a null pointer by exception type. The cast below
  // gives the null a const char* type.
  EXPECT_THROW(StringExtension::ParseVersion("2"), engine::FormatException);
  EXPECT_THROW(StringExtension::ParseVersion(static_cast<const char*>(nullptr)),
               engine::ArgumentNullException);
}

TEST(StringExtension, WordCountsAndPatterns) {
  // A lone two-letter word counts as 0, while a single letter after a space counts as 1. Callers
  // should expect an estimate for very short texts. Repeated spaces add no words.
  EXPECT_EQ(StringExtension::CountWordsFast("ab"), 0);
  EXPECT_EQ(StringExtension::CountWordsFast(" a"), 1);
  EXPECT_EQ(StringExtension::CountWordsFast("abc"), 1);
  EXPECT_EQ(StringExtension::CountWordsFast("one two  three"), 3);
  EXPECT_EQ(StringExtension::CountWords("\xE6\x97\xA5\xE6\x9C\xAC"), 3);  // two CJK characters
  EXPECT_EQ(StringExtension::CountWords("one two three"), 3);
  // A run of capitals stays together, and its last letter goes to the word that follows: XMLReader
  // splits before the R.
  EXPECT_EQ(StringExtension::CamelCaseToSpaces("MyXMLReader"), "My XML Reader");
  EXPECT_EQ(StringExtension::CamelCaseToSpaces("playerName"), "player Name");
  // Covers the no-break space and the ideographic space as well as ASCII ones. The literal is
  // split because the d after \xA0 would otherwise be read as another hex digit.
  EXPECT_EQ(StringExtension::RemoveWhitespace(" a b\tc\n\xC2\xA0"
                                              "d\xE3\x80\x80"),
            "abcd");

  // An address without an at sign, or with no dot in its domain, is refused.
  const struct {
    const char* address;
    bool valid;
  } emails[] = {
      {"first.last@example.com", true}, {"a-b@mail.co.uk", true},  {"a@b.info", false},
      {"a@localhost", false},           {"no-at-sign.com", false},
  };
  for (const auto& e : emails)
    EXPECT_EQ(StringExtension::IsEmailAddress(e.address), e.valid) << e.address;
}

TEST(StringExtension, ToTitleCaseByTheNamedCulture) {
  const struct {
    const char* text;
    const char* culture;
    const char* expected;
  } cases[] = {
      {"hello wORLD", "en-US", "Hello World"},
      {"NASA rocket", "en-US", "NASA Rocket"},   // words without lower-case letters stay
      {"istanbul", "tr-TR", "\xC4\xB0stanbul"},  // the Turkish dotted capital I
      {"istanbul", "", "Istanbul"},              // the empty name: the invariant culture
      {"", "en-US", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StringExtension::ToTitleCase(c.text, c.culture), c.expected) << c.text;
  // An unknown culture name throws, unlike the empty name, which is a valid choice.
  EXPECT_THROW(StringExtension::ToTitleCase("x", "qq-ZZ"), engine::ArgumentException);
}

TEST(StringExtension, TryParseCurrencyReadsAmountsOfAnyCulture) {
  const struct {
    const char* text;
    bool parses;
    double expected;
  } cases[] = {
      {"$1,234.50", true, 1234.5},
      {"  $1,234.50  ", true, 1234.5},
      {"($1,234.50)", true, -1234.5},  // parentheses make it negative
      {"1,234.50", true, 1234.5},
      {"1.234,50 \u20AC", true, 1234.5},
      {"-1.234,50 \u20AC", true, -1234.5},
      {"1\u202F234,50\u00A0\u20AC", true, 1234.5},  // French, with its no-break spaces
      {"1 234,50 \u20AC", true, 1234.5},            // plain spaces for them
      {"CHF\u00A01\u2019234.50", true, 1234.5},     // Swiss group apostrophe
      // The current culture's reading first: a group separator in en-US.
      {"1,500", true, 1500},
      {"$1,234", true, 1234},
      {"79228162514264337593543950335", true, 79228162514264337593543950335.0},
      {"", false, 0},
      {"garbage", false, 0},
      {"12abc", false, 0},
      {"$1,234.50 \u20AC", false, 0},  // two currency symbols
      {"1e5", false, 0},               // no exponents in money amounts
      {"NaN", false, 0},               // not a decimal number
      {"Infinity", false, 0},
      {"100000000000000000000000000000", false, 0},  // beyond a decimal number's range
  };
  // The culture is remembered here and restored at the end, because the rows and the checks after
  // them depend on switching it.
  const std::string previous = engine::CultureInfo::CurrentCulture().Name();
  engine::CultureInfo::SetCurrentCulture("en-US");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts at 99 so that a failed parse which leaves the output untouched is noticed.
    double value = 99;
    EXPECT_EQ(StringExtension::TryParseCurrency(c.text, value), c.parses);
    EXPECT_DOUBLE_EQ(value, c.expected);  // 0 whenever nothing parses
  }
  // In a culture with a decimal comma, the same text reads the other way.
  engine::CultureInfo::SetCurrentCulture("de-DE");
  // Under de-DE the comma is the decimal sign, so the text that gave 1500 above now gives 1.5. The
  // order in which cultures are tried therefore changes the result, not just whether parsing
  // succeeds.
  double value = 0;
  EXPECT_TRUE(StringExtension::TryParseCurrency("1,500", value));
  EXPECT_DOUBLE_EQ(value, 1.5);
  // A text the current culture cannot read goes to the others.
  EXPECT_TRUE(StringExtension::TryParseCurrency("$1,234.50", value));
  EXPECT_DOUBLE_EQ(value, 1234.5);
  engine::CultureInfo::SetCurrentCulture(previous);
}

TEST(StringExtension, ComparisonsIgnoringCase) {
  EXPECT_TRUE(StringExtension::ContainsIgnoreCase("Hello World", "WORLD"));
  EXPECT_FALSE(StringExtension::ContainsIgnoreCase("Hello", "planet"));
  // An empty search text is found in any text.
  EXPECT_TRUE(StringExtension::ContainsIgnoreCase("Hello", ""));
  // Character by character: the sharp s matches itself only, never "SS".
  EXPECT_TRUE(
      StringExtension::ContainsIgnoreCase("Gro\xC3\x9F"
                                          "e",
                                          "GRO\xC3\x9F"));
  EXPECT_FALSE(StringExtension::ContainsIgnoreCase("GROSSE", "gro\xC3\x9F"));
  // Case is also ignored beyond ASCII: the capital A umlaut matches the small one.
  EXPECT_TRUE(StringExtension::ContainsIgnoreCase("x\xC3\x84pfel", "\xC3\xA4PF"));
  EXPECT_TRUE(StringExtension::EqualsIgnoreCase("\xC3\x84pfel", "\xC3\xA4PFEL"));  // Äpfel
  EXPECT_FALSE(StringExtension::EqualsIgnoreCase("abc", "abd"));
  // The same pair of texts matches or fails by mode alone, so the caller's choice decides about
  // case.
  EXPECT_TRUE(StringExtension::Contains("Tree_01", "tree", StringComparison::OrdinalIgnoreCase));
  EXPECT_FALSE(StringExtension::Contains("Tree_01", "tree", StringComparison::Ordinal));
  // The culture modes search linguistically: a soft hyphen is ignored.
  EXPECT_TRUE(StringExtension::Contains("co\xC2\xADop", "coop", StringComparison::CurrentCulture));
  EXPECT_TRUE(
      StringExtension::Contains("co\xC2\xADop", "coop", StringComparison::InvariantCulture));
  // An ordinal search sees the soft hyphen as an ordinary character between the two o's, so there
  // is no match.
  EXPECT_FALSE(StringExtension::Contains("co\xC2\xADop", "coop", StringComparison::Ordinal));
  // The culture modes overlook such invisible characters but still tell upper from lower case.
  EXPECT_FALSE(StringExtension::Contains("Tree", "tree", StringComparison::CurrentCulture));
}

TEST(UriExtension, PathDifference) {
  // The shared part ends at a slash, and each further slash in the first path adds one step up.
  // From /a/b/c to /a/d, b/c is left over with one slash, giving ../d. With no shared start the
  // second path is returned whole, and going from a file to its own folder gives ./ instead of an
  // empty text.
  const struct {
    const char* path1;
    const char* path2;
    bool compareCase;
    const char* expected;
  } cases[] = {
      {"/a/b/c", "/a/d", false, "../d"}, {"/a/", "/a/", false, ""},
      {"/a/b", "/a/", false, "./"},      {"", "/x/y", false, "/x/y"},
      {"x/a", "/a", false, "/a"},        {"/A/b", "/a/c", false, "c"},
      {"/A/b", "/a/c", true, "../a/c"},  {"/a/b/c/d", "/a/x", false, "../../x"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(UriExtension::PathDifference(c.path1, c.path2, c.compareCase), c.expected)
        << c.path1 << " -> " << c.path2;
}

TEST(UriExtension, RelativeAddresses) {
  // The query and fragment of the target are dropped from the relative result.
  EXPECT_EQ(UriExtension::MakeRelativeUriNet("http://h.org/a/b/c", "http://h.org/a/d?q=1#f"),
            "../d");
  // A different scheme, or a different port as below, means there is no relative form, and the
  // target comes back in full.
  EXPECT_EQ(UriExtension::MakeRelativeUriNet("http://h.org/a/", "https://h.org/a/x"),
            "https://h.org/a/x");
  EXPECT_EQ(UriExtension::MakeRelativeUriNet("http://h.org:80/a/", "http://h.org:81/a/x"),
            "http://h.org:81/a/x");
  // A default port is the same as none; ports compare as numbers.
  const struct {
    const char* from;
    const char* to;
    const char* expected;
  } ports[] = {
      {"http://h.org/a/b", "http://h.org:80/a/c", "c"},
      {"https://h.org:443/a/b", "https://h.org/a/c", "c"},
      {"http://h.org:080/a/b", "http://h.org:80/a/c", "c"},
      {"https://h.org/a/b", "https://h.org:80/a/c", "https://h.org:80/a/c"},
  };
  for (const auto& c : ports)
    EXPECT_EQ(UriExtension::MakeRelativeUriNet(c.from, c.to), c.expected) << c.from << " " << c.to;
  // The exception is caught by hand so that its message can be compared. FAIL ends the test if
  // nothing is thrown.
  try {
    UriExtension::MakeRelativeUriNet("relative/path", "http://h.org/a");
    FAIL() << "no exception";
  } catch (const engine::InvalidOperationException& e) {
    EXPECT_EQ(e.Message(), "net_uri_NotAbsolute");
  }
  // Only a colon before the first slash counts, so the one in b:c, in the second segment, is
  // ignored.
  EXPECT_TRUE(UriExtension::CheckForColonInFirstPathSegment("c:/x"));
  EXPECT_FALSE(UriExtension::CheckForColonInFirstPathSegment("a/b:c"));
  EXPECT_FALSE(UriExtension::CheckForColonInFirstPathSegment("plain"));
}

}  // namespace
