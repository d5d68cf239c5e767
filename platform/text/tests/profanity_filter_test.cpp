/*
 * Runs the profanity lookup against a small word list handed out by a fake resource loader. Tests
 * change the list or withhold the resource through fixture members, and a counter shows whether
 * the loader was asked at all.
 */
#include "platform/text/profanity_filter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/culture.h"
#include "engine/runtime/exceptions.h"
#include "engine/testing/headless_app.h"
#include "platform/core/resource_asset.h"

namespace Quarn {
namespace {

class ProfanityFilterTest : public ::testing::Test {
 protected:
  ProfanityFilterTest() {
    // The escapes are the UTF-8 bytes of the umlaut. "Capital" keeps its capital so that the tests
    // can show such an entry is out of reach.
    words_->profanityFilterList = {"abc", "Capital", "idiot", "\xC3\xA4rger"};  // ärger
    filter_->profanityFilterAsset = words_;
    ResourceLoading::SetLoader([this](std::string_view name) -> std::shared_ptr<engine::Object> {
      // Counts before the name is checked, so refused requests are included.
      ++loads_;
      if (name == "ProfanityFilter" && provide_) return filter_;
      return nullptr;
    });
  }

  engine::HeadlessApp app_;
  std::shared_ptr<ProfanityFilterAsset> words_ = std::make_shared<ProfanityFilterAsset>();
  std::shared_ptr<ProfanityFilter> filter_ = std::make_shared<ProfanityFilter>();
  bool provide_ = true;
  int loads_ = 0;
};

TEST_F(ProfanityFilterTest, WholeLowerCasedTextMustEqualAnEntry) {
  struct Case {
    std::string input;
    bool expected;
  };
  // "Capital" is lowered to "capital", which differs from the entry, so both spellings fail. The
  // last input is lowered from bytes C3 84 to C3 A4 and matches, so lowering must go beyond ASCII.
  const std::vector<Case> cases = {
      {"ABC", true},      {"abc", true},      {"abc def", false}, {"xabc", false},
      {"Capital", false}, {"capital", false}, {"IDIOT", true},    {"\xC3\x84rger", true},
  };
  // A Turkish device must not turn "I" into a dotless i.
  for (const char* culture : {"en-US", "tr-TR"}) {
    engine::CultureInfo::SetCurrentCulture(culture);
    for (const Case& c : cases)
      EXPECT_EQ(ProfanityFilter::ContainsProfanity(c.input), c.expected) << c.input << culture;
  }
  // Puts the culture back so that later tests don't run under the Turkish one.
  engine::CultureInfo::SetCurrentCulture("en-US");
}

TEST_F(ProfanityFilterTest, MatchLogsTheInputAsTyped) {
  ASSERT_TRUE(ProfanityFilter::ContainsProfanity("ABC"));
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Log, "Profanity detected ABC!"));
}

TEST_F(ProfanityFilterTest, EmptyInputNeedsNoFilterAndMissingOnesAreErrors) {
  provide_ = false;
  EXPECT_FALSE(ProfanityFilter::ContainsProfanity(""));
  // The empty text is answered before the resource is requested.
  EXPECT_EQ(loads_, 0);
  EXPECT_THROW(ProfanityFilter::ContainsProfanity("abc"), engine::NullReferenceException);
  provide_ = true;
  // The loader can now deliver the filter, but it has no word list, which must throw as well.
  filter_->profanityFilterAsset = nullptr;
  EXPECT_THROW(ProfanityFilter::ContainsProfanity("abc"), engine::NullReferenceException);
}

}  // namespace
}  // namespace Quarn
