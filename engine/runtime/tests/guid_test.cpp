#include "engine/runtime/guid.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <unordered_set>

#include "engine/runtime/exceptions.h"

namespace engine {
namespace {

TEST(GuidTest, NewGuidTextForm) {
  std::set<std::string> texts;
  for (int i = 0; i < 50; ++i) {
    const std::string text = Guid::NewGuid().ToString();
    ASSERT_EQ(text.size(), 36u);
    for (std::size_t p = 0; p < text.size(); ++p) {
      // Hyphens at 9, 14, 19 and 24 counted from 1.
      if (p == 8 || p == 13 || p == 18 || p == 23) {
        EXPECT_EQ(text[p], '-') << text;
      } else {
        EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(text[p])) &&
                    !std::isupper(static_cast<unsigned char>(text[p])))
            << text;
      }
    }
    EXPECT_EQ(text[14], '4') << text;                                          // version 4
    EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;  // variant 1
    texts.insert(text);
  }
  EXPECT_EQ(texts.size(), 50u);
}

TEST(GuidTest, ParseRoundTripAndCase) {
  const Guid g = Guid::NewGuid();
  EXPECT_EQ(Guid::Parse(g.ToString()), g);
  const Guid upper = Guid::Parse("0F8FAD5B-D9CB-469F-A165-70867728950E");
  EXPECT_EQ(upper.ToString(), "0f8fad5b-d9cb-469f-a165-70867728950e");
  EXPECT_EQ(upper.ToByteArray()[0], 0x0f);
  EXPECT_EQ(upper.ToByteArray()[15], 0x0e);
  EXPECT_EQ(Guid::Parse("00000000-0000-0000-0000-000000000000"), Guid::Empty);
  EXPECT_TRUE(Guid::Empty.IsEmpty());
  EXPECT_FALSE(g.IsEmpty());
  EXPECT_EQ(Guid::Empty.ToString(), "00000000-0000-0000-0000-000000000000");
}

TEST(GuidTest, ParseRejectsOtherForms) {
  const std::string_view bad[] = {
      "",
      "0f8fad5bd9cb469fa16570867728950e",        // no hyphens
      "{0f8fad5b-d9cb-469f-a165-70867728950e}",  // braces
      "0f8fad5b-d9cb-469f-a165-70867728950",     // short
      "0f8fad5b-d9cb-469f-a165-70867728950e0",   // long
      "0f8fad5b-d9cb-469f-a165_70867728950e",    // wrong separator
      "0f8fad5b-d9cb-469f-a165-70867728950g",    // not hex
      " f8fad5b-d9cb-469f-a165-70867728950e",    // space
      std::string_view("0f8fad5b-d9cb-469f-a165-70867728950\0", 36),
  };
  for (std::string_view text : bad) {
    Guid out = Guid::NewGuid();
    const Guid before = out;
    EXPECT_FALSE(Guid::TryParse(text)) << text;
    EXPECT_FALSE(Guid::TryParse(text, out)) << text;
    EXPECT_EQ(out, before);
    EXPECT_THROW(Guid::Parse(text), FormatException) << text;
  }
}

TEST(GuidTest, OrderingFollowsTextAndHashes) {
  const Guid a = Guid::Parse("00000000-0000-0000-0000-0000000000ff");
  const Guid b = Guid::Parse("00000000-0000-0000-0001-000000000000");
  const Guid c = Guid::Parse("10000000-0000-0000-0000-000000000000");
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_LT(a.ToString(), b.ToString());
  EXPECT_NE(a, b);
  std::unordered_set<Guid> set{a, b, c, a};
  EXPECT_EQ(set.size(), 3u);
}

}  // namespace
}  // namespace engine
