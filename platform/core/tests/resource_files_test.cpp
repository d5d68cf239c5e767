// The platform's settings assets read from the build's resource files, as shipped content
// writes them.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/application.h"
#include "engine/testing/headless_app.h"
#include "platform/localization/localizer.h"
#include "platform/settings/runtime_player_settings.h"
#include "platform/text/profanity_filter.h"

namespace Quarn {
namespace {

namespace fs = std::filesystem;

// Gives each test a data folder of its own, into which it writes the resource files it wants
// loaded.
class ResourceFilesTest : public ::testing::Test {
 protected:
  // dir_ is already set here, since members are initialised before the constructor's body runs.
  // The data path must point to it before the first asset is asked for.
  ResourceFilesTest() {
    fs::create_directories(dir_ / "Resources");
    engine::Application::SetDataPath(dir_.string());
  }
  ~ResourceFilesTest() override {
    engine::Resources::Clear();
    // With an error code, remove_all reports a failed removal there instead of throwing out of the
    // destructor.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void Write(const std::string& name, const std::string& json) {
    // Opening the stream replaces an earlier file of the same name, which the reload test depends
    // on. The temporary closes at the end of the statement, so the text is written before the next
    // load.
    std::ofstream(dir_ / "Resources" / (name + ".asset.json")) << json;
  }

  engine::HeadlessApp app_;
  // The process id and the test name keep tests that run at the same time out of each other's
  // folders.
  fs::path dir_ =
      fs::temp_directory_path() / ("orlin-platform-resources-" + std::to_string(::getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(ResourceFilesTest, SettingsAssetsLoadFromTheirFiles) {
  Write("Localizer", R"({"class": "Quarn.Localizer", "fields": {"localizationAsset": {
      "$type": "Quarn.XLSXLocalizationDatabase",
      "settings": {"automatic": false, "defaultLanguage": "English"},
      "localizationData": [
        {"id": "Oak", "values": [{"language": "English", "value": "Oak"},
                                  {"language": "German", "value": "Eiche"}]}]}}})");
  Write("RuntimePlayerSettings", R"({"class": "Quarn.RuntimePlayerSettings", "fields": {
      "productName": "Orlin", "bundleVersion": "0.1.0",
      "data": [{"key": "gitShortCommit", "value": "abc1234"}, {"key": "twitterSecret", "value": ""}]}})");
  Write("ProfanityFilter", R"({"class": "Quarn.ProfanityFilter", "fields": {
      "profanityFilterAsset": {"profanityFilterList": ["darn"]}}})");

  // German is asked for by name, while the current language stays at the file's default, English.
  EXPECT_EQ(Localizer::Get("Oak", "German"), "Eiche");
  EXPECT_EQ(Localizer::CurrentLanguage(), "English");
  EXPECT_EQ(RuntimePlayerSettings::ProductName(), "Orlin");
  EXPECT_EQ(RuntimePlayerSettings::GetString("gitShortCommit"), "abc1234");
  // The list holds "darn" in lower case, so this match shows that case is ignored.
  EXPECT_TRUE(ProfanityFilter::ContainsProfanity("DARN"));
  EXPECT_EQ(app_.Log().Count(engine::LogType::Error), 0u);
}

TEST_F(ResourceFilesTest, AnUnloadedAssetIsLoadedAgain) {
  Write("RuntimePlayerSettings",
        R"({"class": "Quarn.RuntimePlayerSettings", "fields": {"bundleVersion": "1"}})");
  RuntimePlayerSettings* first = RuntimePlayerSettings::Instance();
  ASSERT_NE(first, nullptr);
  Write("RuntimePlayerSettings",
        R"({"class": "Quarn.RuntimePlayerSettings", "fields": {"bundleVersion": "2"}})");
  EXPECT_EQ(RuntimePlayerSettings::BundleVersion(), "1");  // kept while held
  // Once unloaded, the held asset counts as gone, so the next access reads the file again and
  // finds "2". The pointer first is not used after this.
  engine::Resources::UnloadAsset(first);
  EXPECT_EQ(RuntimePlayerSettings::BundleVersion(), "2");
}

TEST_F(ResourceFilesTest, AResourceOfAnotherClassIsNone) {
  // The file has the name the filter looks for but holds another class, so the cast to the
  // filter's type gives null.
  Write("ProfanityFilter",
        R"({"class": "Quarn.RuntimePlayerSettings", "fields": {"bundleVersion": "1"}})");
  EXPECT_EQ(ProfanityFilter::Instance(), nullptr);
  EXPECT_EQ(Localizer::Instance(), nullptr);  // no file at all
}

}  // namespace
}  // namespace Quarn
