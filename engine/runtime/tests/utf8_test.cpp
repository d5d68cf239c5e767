/*
 * Pins the shared UTF-8 rules at byte level: decoding, counting and sanitising have to agree on
 * where an ill-formed part ends, and encoding has to replace values that are no character.
 */
#include "engine/runtime/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

// Ill-formed input: each maximal ill-formed part reads as one U+FFFD.
TEST(Utf8Test, DecodesWithOneRuleForIllFormedText) {
  // Some literals are split after a hex escape because \x takes in as many hex digits as follow:
  // "\x80a" would be one escape, not a byte and a letter.
  const struct {
    const char* name;
    std::string bytes;
    std::u32string decoded;
  } cases[] = {
      {"well formed", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"a\u00E9\u20AC\U0001F600"},
      {"lone continuation",
       "\x80"
       "a",
       U"\uFFFDa"},
      {"truncated three-byte sequence",
       "\xE2\x82"
       "a",
       U"\uFFFDa"},
      {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
      {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"invalid lead",
       "\xFF"
       "b",
       U"\uFFFDb"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8Decode(c.bytes), c.decoded) << c.name;
    EXPECT_EQ(Utf8Length(c.bytes), c.decoded.size()) << c.name;
    EXPECT_EQ(Utf8Sanitize(c.bytes), Utf8Encode(c.decoded)) << c.name;
  }
}

TEST(Utf8Test, EncodesAndReplacesWhatIsNoCharacter) {
  EXPECT_EQ(Utf8Encode(U"a\u00E9\U0001F600"), "a\xC3\xA9\xF0\x9F\x98\x80");
  // Built from numbers, as a literal cannot hold an escape for a surrogate or for a value past
  // U+10FFFF.
  EXPECT_EQ(Utf8Encode(std::u32string{char32_t{0xD800}, char32_t{0x110000}}),
            "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf8Test, WhiteSpaceIsUnicodes) {
  for (char32_t c : {U'\t', U'\n', U'\r', U' ', U'\u0085', U'\u00A0', U'\u1680', U'\u2003',
                     U'\u2028', U'\u202F', U'\u3000'})
    EXPECT_TRUE(IsWhiteSpace(c)) << static_cast<unsigned>(c);
  // U+200B and U+FEFF are invisible but lack the White_Space property.
  for (char32_t c : {U'a', U'\u200B', U'\uFEFF', U'_'})
    EXPECT_FALSE(IsWhiteSpace(c)) << static_cast<unsigned>(c);
}

}  // namespace
}  // namespace engine
