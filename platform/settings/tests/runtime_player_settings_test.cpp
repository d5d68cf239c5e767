/*
 * Checks the settings reads against a resource made in memory. The fixture fills the pairs, then
 * installs a loader that hands out that object, so the static reads run their normal path without
 * content files. The tests cover lookup order, defaults, culture independence and a missing
 * resource.
 */
#include "platform/settings/runtime_player_settings.h"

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

class PlayerSettingsTest : public ::testing::Test {
 protected:
  PlayerSettingsTest() {
    // Each pair serves a case: a repeated key, an empty value, an empty key, and text that fails
    // to parse or needs trimming.
    settings_->data = {
        {"gitShortCommit", ""},
        {"twitterKey", "first"},
        {"twitterKey", "second"},
        {"companyName", "Pair Co"},
        {"productName", "Pair Product"},
        {"count", "42"},
        {"bad", "12a"},
        {"ratio", "1.5"},
        {"grouped", "1,5"},
        {"on", " TRUE "},
        {"off", "false"},
        {"yes", "yes"},
        {"", "empty key"},
    };
    // Only this field is set, so companyName has both sources while productName has just its pair.
    settings_->companyName = "Field Co";
    ResourceLoading::SetLoader([this](std::string_view name) -> std::shared_ptr<engine::Object> {
      // provide_ is read at each load, so a test can make the resource vanish and return without a
      // new loader.
      if (name == "RuntimePlayerSettings" && provide_) return settings_;
      return nullptr;
    });
  }

  // Declared first, so the app is built before the settings and destroyed after them.
  engine::HeadlessApp app_;
  std::shared_ptr<RuntimePlayerSettings> settings_ = std::make_shared<RuntimePlayerSettings>();
  bool provide_ = true;
};

TEST_F(PlayerSettingsTest, FirstKeyWinsAndEmptyValuesGiveTheDefault) {
  EXPECT_EQ(RuntimePlayerSettings::GetString("twitterKey"), "first");
  EXPECT_EQ(RuntimePlayerSettings::GetString("gitShortCommit", "none"), "none");
  EXPECT_TRUE(RuntimePlayerSettings::HasKey("gitShortCommit"));
  EXPECT_FALSE(RuntimePlayerSettings::HasKey("twitterSecret"));
  EXPECT_EQ(RuntimePlayerSettings::Get("twitterSecret"), "");
  EXPECT_EQ(RuntimePlayerSettings::Get(""), "empty key");  // an empty key is an ordinary key
}

TEST_F(PlayerSettingsTest, FieldsWinOverPairs) {
  EXPECT_EQ(RuntimePlayerSettings::CompanyName(), "Field Co");
  EXPECT_EQ(RuntimePlayerSettings::ProductName(), "Pair Product");
  // Neither a field nor a pair exists here, and the result is still an empty string and not an
  // exception.
  EXPECT_EQ(RuntimePlayerSettings::BundleVersion(), "");
}

TEST_F(PlayerSettingsTest, TypedValuesAreReadTheSameInEveryCulture) {
  // German writes the decimal mark as a comma, so "1.5" would be at risk if the current culture
  // were used.
  for (const char* culture : {"en-US", "de-DE", "tr-TR"}) {
    engine::CultureInfo::SetCurrentCulture(culture);
    SCOPED_TRACE(culture);
    EXPECT_EQ(RuntimePlayerSettings::GetInt("count", -1), 42);
    EXPECT_EQ(RuntimePlayerSettings::GetInt("bad", -1), -1);
    EXPECT_EQ(RuntimePlayerSettings::GetInt("missing", 7), 7);
    EXPECT_EQ(RuntimePlayerSettings::GetFloat("ratio", -1.0f), 1.5f);
    EXPECT_EQ(RuntimePlayerSettings::GetFloat("gitShortCommit", 2.5f), 2.5f);
    EXPECT_TRUE(RuntimePlayerSettings::GetBool("on"));
    // The default is the opposite of the stored word, so a pass proves that the word was read.
    EXPECT_FALSE(RuntimePlayerSettings::GetBool("off", true));
    EXPECT_TRUE(RuntimePlayerSettings::GetBool("yes", true));
    EXPECT_FALSE(RuntimePlayerSettings::GetBool("count"));
  }
  // The loop ends in tr-TR, and the current culture outlives the loop, so it is set to en-US for
  // what runs next.
  engine::CultureInfo::SetCurrentCulture("en-US");
}

TEST_F(PlayerSettingsTest, MissingResourceIsAClearError) {
  provide_ = false;
  EXPECT_EQ(RuntimePlayerSettings::Instance(), nullptr);
  EXPECT_THROW(RuntimePlayerSettings::GetString("twitterKey"), engine::NullReferenceException);
  provide_ = true;
  // The earlier miss must not be remembered: the next call has to ask the loader again.
  EXPECT_EQ(RuntimePlayerSettings::Instance(), settings_.get());
}

}  // namespace
}  // namespace Quarn
