/*
 * Checks a regex wrapper that takes UTF-8 text and reports positions as byte offsets into it. The
 * tests go from matching and groups to replacing, splitting and escaping, mostly as tables of
 * input and expected result. Static calls take the pattern with each call, while a Regex object is
 * built once and reused. A malformed pattern surfaces as an ArgumentException when the object is
 * built or the static call is made.
 */
#include "engine/runtime/regex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/exceptions.h"

namespace engine {
namespace {

using Texts = std::vector<std::string>;

TEST(RegexTest, IsMatchWithLookAheadAndWordClasses) {
  // Each dot in the last part must be followed by two or three word characters, so "co.uk" fits
  // but the four letters of "info" do not.
  const char* email = R"(^([\w\.\-]+)@([\w\-]+)((\.(\w){2,3})+)$)";
  const struct {
    const char* input;
    bool match;
  } cases[] = {
      {"john.doe@example.com", true},
      {"a-b@host.co.uk", true},
      {"a@b.info", false},
      {"a@b", false},
      {"a b@c.de", false},
      {"x@y.de\nz", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Regex::IsMatch(c.input, email), c.match) << c.input;

  EXPECT_TRUE(Regex::IsMatch("HELLO", "hello", RegexOptions::IgnoreCase));
  EXPECT_FALSE(Regex::IsMatch("HELLO", "hello"));
  EXPECT_TRUE(Regex::IsMatch("one\ntwo", "^two$", RegexOptions::Multiline));
  EXPECT_FALSE(Regex::IsMatch("one\ntwo", "^two$"));
  EXPECT_TRUE(Regex::IsMatch("a\nb", "a.b", RegexOptions::Singleline));
  EXPECT_FALSE(Regex::IsMatch("a\nb", "a.b"));
}

TEST(RegexTest, MatchGroupsAndByteIndexes) {
  // Singleline lets the lazy (.*?) cross the line break inside the first link, and laziness stops
  // it at the nearest </a>. A greedy version would run on to the last </a> and give one match
  // instead of two.
  const Regex link("<a href=([^>\\n\\s]+)>(.*?)(</a>)", RegexOptions::Singleline);
  const std::string text = "see <a href=http://x>the\nlink</a>, <a href=y>b</a>";
  const std::vector<RegexMatch> matches = link.Matches(text);
  ASSERT_EQ(matches.size(), 2u);
  EXPECT_TRUE(matches[0].Success);
  EXPECT_EQ(matches[0].Index, 4u);
  EXPECT_EQ(matches[0].Value, "<a href=http://x>the\nlink</a>");
  EXPECT_EQ(matches[0].Length, matches[0].Value.size());
  // Group 0 is the whole match, so three pairs of parentheses give four groups.
  ASSERT_EQ(matches[0].Groups().size(), 4u);
  EXPECT_EQ(matches[0].Group(1).Value, "http://x");
  EXPECT_EQ(matches[0].Group(2).Value, "the\nlink");
  EXPECT_EQ(matches[1].Group(1).Value, "y");
  EXPECT_EQ(matches[1].Group(2).Value, "b");
  // A group's Index counts from the start of the text, not of its match.
  EXPECT_EQ(text.substr(matches[1].Group(2).Index, matches[1].Group(2).Length), "b");
  // A group number the pattern lacks yields an unsuccessful group rather than an exception.
  EXPECT_FALSE(matches[1].Group(9).Success);

  // Offsets count UTF-8 bytes; values are the input's own bytes.
  const RegexMatch word = Regex::Match("h\xc3\xa9llo w\xc3\xb6rld", "w\\w+");
  // "h" is 1 byte, the accented letter 2, "llo" 3 and the space 1, so the word starts at 7.
  EXPECT_EQ(word.Index, 7u);
  EXPECT_EQ(word.Value, "w\xc3\xb6rld");
  EXPECT_EQ(word.Length, 6u);

  // A group that takes no part, a failed match, and a start offset.
  const RegexMatch alt = Regex::Match("b", "(a)|(b)");
  EXPECT_FALSE(alt.Group(1).Success);
  EXPECT_TRUE(alt.Group(2).Success);
  const RegexMatch none = Regex::Match("xyz", "(\\d)");
  EXPECT_FALSE(none.Success);
  EXPECT_EQ(none.Groups().size(), 2u);
  const Regex digit("\\d");
  // The search starts at offset 1, but the result is still measured from the start of the text.
  EXPECT_EQ(digit.Match("1a2b3", 1).Index, 2u);
  EXPECT_FALSE(Regex("^1").Match("1a1", 2).Success);  // ^ stays at the start of the text
  EXPECT_THROW(digit.Match("12", 3), ArgumentOutOfRangeException);

  // Code points above U+FFFF and ill-formed bytes keep the offsets right.
  const RegexMatch after = Regex::Match(
      "\xf0\x9f\x98\x80\xff"
      "ab",
      "b");
  // Four bytes for the first character, one for the ill-formed byte and one for "a" put "b" at 6.
  EXPECT_EQ(after.Index, 6u);

  // Each character from U+3001 up counts as a match; runs of non-white-space as another.
  EXPECT_EQ(Regex::Matches("\xe6\x97\xa5\xe6\x9c\xac", "[\\u3001-\\uFFFF]").size(), 2u);
  EXPECT_EQ(Regex::Matches("\xe6\x97\xa5\xe6\x9c\xac", "[\\S]+").size(), 1u);
}

TEST(RegexTest, ReplaceWithGroupReferences) {
  // Finds runs of capitals that start a new word. In "MyXMLReader" the first alternative takes
  // "XML", stopping before the "Re" that opens the next word, and the second takes "R". \B keeps
  // the leading "M" from matching.
  const char* camel = R"((\B[A-Z]+?(?=[A-Z][^A-Z])|\B[A-Z]+?(?=[^A-Z])))";
  EXPECT_EQ(Regex::Replace("MyXMLReader", camel, " $1"), "My XML Reader");
  EXPECT_EQ(Regex::Replace("playerName", camel, " $1"), "player Name");

  const struct {
    const char* replacement;
    const char* result;
  } cases[] = {
      {"[$1]", "[a]=[c]"},   {"${2}$1", "ba=dc"},
      {"$0$&", "abab=cdcd"}, {"$$1", "$1=$1"},
      {"$3", "$3=$3"},       {"$10", "$10=$10"},
      {"${first}", "a=c"},   {"${nope}", "${nope}=${nope}"},
      {"x$", "x$=x$"},       {"$a", "$a=$a"},
  };
  // On "ab" group 1, also named first, is "a" and group 2 is "b". References to groups that do not
  // exist, such as $3, $10 or ${nope}, stay in the output as written.
  const Regex re("(?<first>\\w)(\\w)+");
  for (const auto& c : cases)
    EXPECT_EQ(re.Replace("ab=cd", c.replacement), c.result) << c.replacement;

  EXPECT_EQ(Regex::Replace("no match", "\\d", "#"), "no match");
  EXPECT_EQ(Regex::Replace("abc", "x*", "-"), "-a-b-c-");  // empty matches between characters
  EXPECT_EQ(Regex::Replace("a/*c1*/b/*c2*/", R"((/\*([^*]|[\r\n]|(\*+([^*/]|[\r\n])))*\*+/))", ""),
            "ab");
}

// A match at either edge leaves an empty part there, so the empty pattern, which matches at
// offsets 0 to 3 of "abc", yields five parts. Empty input still gives one empty part.
TEST(RegexTest, Split) {
  const struct {
    const char* input;
    const char* pattern;
    Texts parts;
  } cases[] = {
      {"a1b22c", "\\d+", {"a", "b", "c"}},
      {"a-b_c", "([-_])", {"a", "-", "b", "_", "c"}},  // captured text goes between
      {"a-b", "(-)|(x)", {"a", "-", "b"}},             // unsuccessful groups are left out
      {"abc", "\\d", {"abc"}},
      {"1a1", "1", {"", "a", ""}},
      {"abc", "", {"", "a", "b", "c", ""}},
      {"", ",", {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(Regex::Split(c.input, c.pattern), c.parts) << c.pattern;
}

TEST(RegexTest, EscapeMatchesLiterally) {
  EXPECT_EQ(Regex::Escape("a b\t#.\n"), "a\\ b\\t\\#\\.\\n");
  // A closing brace is escaped but a closing square bracket is not.
  EXPECT_EQ(Regex::Escape("{}]"), "\\{\\}]");
  EXPECT_EQ(Regex::Escape(""), "");
  const std::string tricky = "\\*+?|{[()^$.# \t\n\r\f]}x";
  const RegexMatch m = Regex::Match("<" + tricky + ">", Regex::Escape(tricky));
  EXPECT_TRUE(m.Success);
  // The escaped text must match itself as a whole, right after the one-byte "<".
  EXPECT_EQ(m.Index, 1u);
  EXPECT_EQ(m.Value, tricky);
}

TEST(RegexTest, InvalidPatternThrowsArgumentException) {
  // In turn: an open group, an open set, a reversed interval, a quantifier with nothing to repeat,
  // an unknown escape and an open named group.
  for (const char* pattern : {"(", "[a-", "a{2,1}", "*a", "\\q", "(?<n>a"}) {
    try {
      Regex re(pattern);
      ADD_FAILURE() << pattern << " compiled";
    } catch (const ArgumentException& e) {
      EXPECT_EQ(e.ParamName(), "pattern");
      // The message must carry ICU's error name, which starts with this prefix.
      EXPECT_NE(e.Message().find("U_REGEX_"), std::string::npos) << e.Message();
    }
  }
  EXPECT_THROW(Regex::IsMatch("x", "("), ArgumentException);
}

}  // namespace
}  // namespace engine
