// Asset references: written in scene data as paths, resolved through the resources, shared by
// clones.
#include "engine/core/asset_ref.h"

#include <gtest/gtest.h>

#include "content_folder.h"
#include "engine/assets/resources.h"
#include "engine/assets/scene_data.h"
#include "engine/core/clone.h"
#include "engine/core/scene_node.h"
#include "engine/core/script.h"
#include "engine/render/sprite.h"

namespace assetreftest {

struct ShopIcon : engine::Script {
  engine::AssetRef<engine::Sprite> icon;
  engine::AssetRef<const engine::Archetype> prefab;
  ORLIN_REFLECT(ShopIcon);
};

}  // namespace assetreftest

ORLIN_TYPE(assetreftest::ShopIcon, engine::Script, "Test.AssetRef.ShopIcon")
void assetreftest::ShopIcon::Reflect(engine::ClassBuilder<ShopIcon>& b) {
  b.Field<&ShopIcon::icon>("icon").Field<&ShopIcon::prefab>("prefab");
}

namespace {

using assetreftest::ShopIcon;

class AssetRefTest : public assettest::ContentFolderTest {
 protected:
  AssetRefTest() {
    WritePng("Resources/UI/eco.png", 4, 4, {10, 20, 30, 255}, {255, 0, 0, 255});
    Write("Resources/Props/Lamp.archetype.json", R"({"nodes": [{"name": "Lamp"}]})");
  }
};

TEST_F(AssetRefTest, SceneDataResolvesPathsAndClonesShareTheAsset) {
  engine::SceneData data = engine::SceneData::Parse(R"({"nodes": [{"name": "Shop", "components": [
      {"class": "Test.AssetRef.ShopIcon",
       "fields": {"icon": "UI/eco", "prefab": "Props/Lamp"}}]}]})");
  ASSERT_TRUE(data.Ok()) << data.Errors()[0];
  engine::SceneInstance made = data.Instantiate();
  ASSERT_TRUE(made.Ok());
  auto* shop = made.roots[0]->GetComponent<ShopIcon>();
  ASSERT_TRUE(shop->icon);
  EXPECT_EQ(shop->icon.Path(), "UI/eco");
  EXPECT_EQ(shop->icon.Shared(), engine::Resources::Load<engine::Sprite>("UI/eco"));
  EXPECT_EQ(shop->prefab->Instantiate()->Name(), "Lamp");

  engine::SceneNode* copy = engine::Instantiate(made.roots[0]);
  auto* copied = copy->GetComponent<ShopIcon>();
  EXPECT_EQ(copied->icon.Get(), shop->icon.Get());
  EXPECT_EQ(copied->icon.Path(), "UI/eco");
  EXPECT_EQ(copied->prefab.Shared(), shop->prefab.Shared());
}

TEST_F(AssetRefTest, AMissingAssetOrAWrongValueIsAnErrorOfTheDocument) {
  struct Case {
    const char* value;
    const char* error;
  };
  const Case cases[] = {
      {R"("UI/none")", "no asset 'UI/none'"},
      {R"("Props/Lamp")", "no asset 'Props/Lamp'"},  // an archetype is not a sprite
      {"3", "expected an asset path"},
      {R"("")", "expected an asset path"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    engine::SceneData data = engine::SceneData::Parse(
        std::string(
            R"({"nodes": [{"name": "Shop", "components": [{"class": "Test.AssetRef.ShopIcon", "fields": {"icon": )") +
        c.value + "}}]}]}");
    ASSERT_FALSE(data.Ok());
    EXPECT_NE(data.Errors()[0].find(c.error), std::string::npos) << data.Errors()[0];
  }
  engine::SceneData cleared = engine::SceneData::Parse(
      R"({"nodes": [{"name": "Shop", "components": [{"class": "ShopIcon", "fields": {"icon": null}}]}]})");
  ASSERT_TRUE(cleared.Ok());
  EXPECT_FALSE(cleared.Instantiate().roots[0]->GetComponent<ShopIcon>()->icon);
}

TEST_F(AssetRefTest, AResolverRegisteredForAClassServesItsReferences) {
  struct Font {
    std::string name;
  };
  auto font = std::make_shared<Font>(Font{"Sans"});
  EXPECT_FALSE(engine::AssetRef<Font>::Load("Fonts/Sans"));  // no resolver yet
  engine::AssetResolvers::Register<Font>(
      [font](std::string_view path) { return path == "Fonts/Sans" ? font : nullptr; });
  EXPECT_EQ(engine::AssetRef<Font>::Load("Fonts/Sans").Get(), font.get());
  EXPECT_FALSE(engine::AssetRef<Font>::Load("Fonts/Serif"));
  engine::AssetResolvers::Unregister<Font>();
  EXPECT_FALSE(engine::AssetRef<Font>::Load("Fonts/Sans"));
}

}  // namespace
