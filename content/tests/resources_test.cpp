// The shipped resources and sprite bundles, loaded as the game loads them: through the engine's
// resources and asset bundles and the framework's localizer and player settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/archetype.h"
#include "engine/assets/asset_bundle.h"
#include "engine/assets/asset_types.h"
#include "engine/assets/resources.h"
#include "engine/core/application.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/render/sprite.h"
#include "engine/testing/headless_app.h"
#include "platform/localization/localizer.h"
#include "platform/settings/runtime_player_settings.h"

namespace {

namespace fs = std::filesystem;

class ShippedResources : public testing::Test {
 protected:
  ShippedResources() { engine::Application::SetDataPath(ORLIN_CONTENT_DIR); }

  engine::HeadlessApp app_;
};

TEST_F(ShippedResources, LocalizerHasTheNamesInEveryLanguage) {
  struct Case {
    const char* id;
    const char* language;
    const char* text;
  };
  for (const Case& c : {Case{"Fox_V1", "German", "Fuchs"}, Case{"Oak", "French", "Chêne"},
                        Case{"Treetop", "Italian", "Chioma"}, Case{"Bee_V1", "English", "Bee"}}) {
    EXPECT_EQ(Quarn::Localizer::Get(c.id, std::string(c.language)), c.text) << c.id;
    EXPECT_TRUE(Quarn::Localizer::ContainsLocalizedString(c.id, std::string(c.language))) << c.id;
  }
  EXPECT_EQ(app_.Log().Count(engine::LogType::Error), 0u);
}

// The backend's configuration entry is chosen by the app version, which the build reports.
TEST_F(ShippedResources, PlayerSettingsCarryTheAppVersion) {
  EXPECT_EQ(Quarn::RuntimePlayerSettings::BundleVersion(), ORLIN_APP_VERSION);
  EXPECT_EQ(Quarn::RuntimePlayerSettings::ProductName(), "Orlin");
  EXPECT_TRUE(Quarn::RuntimePlayerSettings::HasKey("gitShortCommit"));
}

TEST_F(ShippedResources, PreLocaIsATextResource) {
  const auto text = engine::Resources::Load<engine::TextAsset>("PreLoca");
  ASSERT_TRUE(text);
  EXPECT_NE(text->Text().find("PRIVACY_DIALOGUE_AGREE_BUTTON"), std::string::npos);
}

TEST_F(ShippedResources, EveryBundleOpensAndEveryAssetIsASpriteOrAWorkingArchetype) {
  const fs::path bundles = fs::path(ORLIN_CONTENT_DIR) / "StreamingAssets/AssetBundles";
  int sprites = 0;
  int archetypes = 0;
  for (const auto& entry : fs::directory_iterator(bundles)) {
    const std::string path = "AssetBundles/" + entry.path().filename().string();
    const auto bundle = engine::AssetBundle::LoadFromFile(path);
    ASSERT_TRUE(bundle) << path;
    for (const std::string& name : bundle->GetAllAssetNames()) {
      if (bundle->LoadAsset<engine::Sprite>(name)) {
        ++sprites;
        continue;
      }
      const auto archetype = bundle->LoadAsset<engine::Archetype>(name);
      ASSERT_TRUE(archetype) << path << " " << name << " is neither a sprite nor an archetype";
      engine::SceneNode* node = archetype->Instantiate();
      EXPECT_NE(node, nullptr) << path << " " << name;
      if (node) engine::Object::DestroyImmediate(node);
      ++archetypes;
    }
  }
  EXPECT_GT(sprites, 0);
  // Every level of the tree table has its model: 21 tree archetypes and a socket per band; then
  // the ten habitat items, the fifteen animals and the three mythical creatures.
  EXPECT_EQ(archetypes, 21 + 2 + 10 + 15 + 3);
  EXPECT_EQ(app_.Log().Count(engine::LogType::Error), 0u);
  EXPECT_EQ(app_.Log().Count(engine::LogType::Warning), 0u) << "a model that cannot be read warns";
}

}  // namespace
