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
#include "engine/physics/physics_materials.h"
#include "engine/render/shader.h"
#include "engine/render/sprite.h"

namespace assetreftest {

// A component with one reference to a sprite and one to a const archetype, so that resolving is
// also tried with a const asset type.
struct ShopIcon : engine::Script {
  engine::AssetRef<engine::Sprite> icon;
  engine::AssetRef<const engine::Archetype> prefab;
  ORLIN_REFLECT(ShopIcon);
};

}  // namespace assetreftest

namespace assetreftest {

// References to the 3D and 2D physics materials and to a shader. The type of the field decides how
// a path is read: both kinds of material come from plain JSON files in the same folder.
struct Surface : engine::Script {
  engine::AssetRef<engine::PhysicMaterial> material;
  engine::AssetRef<engine::PhysicsMaterial2D> material2D;
  engine::AssetRef<engine::Shader> shader;
  ORLIN_REFLECT(Surface);
};

}  // namespace assetreftest

// The last argument is the full class name for scene data. The tests also use the last part alone,
// such as "ShopIcon" or "Surface", so that part has to stay unique among registered classes.
ORLIN_TYPE(assetreftest::ShopIcon, engine::Script, "Test.AssetRef.ShopIcon")
ORLIN_TYPE(assetreftest::Surface, engine::Script, "Test.AssetRef.Surface")
void assetreftest::Surface::Reflect(engine::ClassBuilder<Surface>& b) {
  b.Field<&Surface::material>("material")
      .Field<&Surface::material2D>("material2D")
      .Field<&Surface::shader>("shader");
}
// These strings are the keys that scene documents use below "fields"; renaming one breaks the
// documents in the tests.
void assetreftest::ShopIcon::Reflect(engine::ClassBuilder<ShopIcon>& b) {
  b.Field<&ShopIcon::icon>("icon").Field<&ShopIcon::prefab>("prefab");
}

namespace {

using assetreftest::ShopIcon;

class AssetRefTest : public assettest::ContentFolderTest {
 protected:
  // Paths in scene data leave out both the Resources folder and the extension: these two files are
  // named "UI/eco" and "Props/Lamp".
  AssetRefTest() {
    WritePng("Resources/UI/eco.png", 4, 4, {10, 20, 30, 255}, {255, 0, 0, 255});
    Write("Resources/Props/Lamp.archetype.json", R"({"nodes": [{"name": "Lamp"}]})");
  }
};

TEST_F(AssetRefTest, SceneDataResolvesPathsAndClonesShareTheAsset) {
  engine::SceneData data = engine::SceneData::Parse(R"({"nodes": [{"name": "Shop", "components": [
      {"class": "Test.AssetRef.ShopIcon",
       "fields": {"icon": "UI/eco", "prefab": "Props/Lamp"}}]}]})");
  // The streamed part is evaluated only when the check fails, so Errors()[0] is not touched while
  // the list is empty.
  ASSERT_TRUE(data.Ok()) << data.Errors()[0];
  engine::SceneInstance made = data.Instantiate();
  ASSERT_TRUE(made.Ok());
  auto* shop = made.roots[0]->GetComponent<ShopIcon>();
  ASSERT_TRUE(shop->icon);
  EXPECT_EQ(shop->icon.Path(), "UI/eco");
  // Compares pointers: the reference must hold the very object that the resources hand out, not a
  // second one read from the same file.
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
    // The value is pasted in as raw JSON, so a case brings its own quotes and 3 arrives as a
    // number. Parse itself must report the problem, before anything is instantiated.
    engine::SceneData data = engine::SceneData::Parse(
        std::string(
            R"({"nodes": [{"name": "Shop", "components": [{"class": "Test.AssetRef.ShopIcon", "fields": {"icon": )") +
        c.value + "}}]}]}");
    ASSERT_FALSE(data.Ok());
    EXPECT_NE(data.Errors()[0].find(c.error), std::string::npos) << data.Errors()[0];
  }
  // Unlike an empty string, null is a valid value and leaves the reference empty.
  engine::SceneData cleared = engine::SceneData::Parse(
      R"({"nodes": [{"name": "Shop", "components": [{"class": "ShopIcon", "fields": {"icon": null}}]}]})");
  ASSERT_TRUE(cleared.Ok());
  EXPECT_FALSE(cleared.Instantiate().roots[0]->GetComponent<ShopIcon>()->icon);
}

TEST_F(AssetRefTest, PhysicsMaterialsAndShadersResolveByPath) {
  Write("Resources/Physics/Ice.json",
        R"({"dynamicFriction": 0.05, "bounciness": 0.3, "frictionCombine": "Minimum"})");
  Write("Resources/Physics/Ball.json", R"({"bounciness": 0.9})");
  Write("Resources/Physics/Bad.json", R"({"bounciness": "high"})");
  Write("Resources/Physics/Typo.json", R"({"bounce": 1})");
  // Takes the whole "fields" object as JSON text, so one call can set several references and
  // another just one.
  const auto parse = [](const std::string& fields) {
    return engine::SceneData::Parse(
        R"({"nodes": [{"name": "S", "components": [{"class": "Surface", "fields": )" + fields +
        "}]}]}");
  };
  engine::SceneData data =
      parse(R"({"material": "Physics/Ice", "material2D": "Physics/Ball", "shader": "Standard"})");
  ASSERT_TRUE(data.Ok()) << data.Errors()[0];
  // The instance returned by Instantiate is a temporary; the node lives on after it is gone and is
  // used through the rest of the test.
  engine::SceneNode* node = data.Instantiate().roots[0];
  auto* surface = node->GetComponent<assetreftest::Surface>();
  EXPECT_FLOAT_EQ(surface->material->dynamicFriction, 0.05f);
  EXPECT_FLOAT_EQ(surface->material->staticFriction, 0.6f) << "left out: its default";
  EXPECT_EQ(surface->material->frictionCombine, engine::PhysicMaterialCombine::Minimum);
  EXPECT_FLOAT_EQ(surface->material2D->bounciness, 0.9f);
  // No file was written for "Standard": a shader reference is resolved by the name that
  // Shader::Find takes.
  EXPECT_EQ(surface->shader.Get(), engine::Shader::Find("Standard").get());
  // One object per path, shared by every reference and by clones.
  EXPECT_EQ(engine::AssetRef<engine::PhysicMaterial>::Load("Physics/Ice").Get(),
            surface->material.Get());
  auto* copy = engine::Instantiate(node)->GetComponent<assetreftest::Surface>();
  EXPECT_EQ(copy->material.Get(), surface->material.Get());

  struct Case {
    const char* fields;
    const char* error;
  };
  // Bad and Typo exist as files but cannot be read as materials. The document reports them as
  // missing, and the cause goes to the log, which is checked after the loop.
  const Case cases[] = {
      {R"({"material": "Physics/Bad"})", "no asset 'Physics/Bad'"},
      {R"({"material": "Physics/Typo"})", "no asset 'Physics/Typo'"},
      {R"({"shader": "Unlit/Glow"})", "no asset 'Unlit/Glow'"},
      {R"({"material": "Standard"})", "no asset 'Standard'"},  // a shader is no material
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    engine::SceneData bad = parse(c.fields);
    ASSERT_FALSE(bad.Ok());
    EXPECT_NE(bad.Errors()[0].find(c.error), std::string::npos) << bad.Errors()[0];
  }
  // A damaged file names its field.
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "field 'bounciness': expected a number"));
  // An unknown field makes the file fail; it is not skipped with the defaults kept.
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "field 'bounce': class"));
}

TEST_F(AssetRefTest, AResolverRegisteredForAClassServesItsReferences) {
  // Local to this test, so a resolver registered for it cannot affect references in other tests.
  struct Font {
    std::string name;
  };
  auto font = std::make_shared<Font>(Font{"Sans"});
  EXPECT_FALSE(engine::AssetRef<Font>::Load("Fonts/Sans"));  // no resolver yet
  // The lambda holds its own shared pointer, so the font lives at least as long as its resolver.
  engine::AssetResolvers::Register<Font>(
      [font](std::string_view path) { return path == "Fonts/Sans" ? font : nullptr; });
  // The same path gave none before registration; that failure must not be remembered.
  EXPECT_EQ(engine::AssetRef<Font>::Load("Fonts/Sans").Get(), font.get());
  EXPECT_FALSE(engine::AssetRef<Font>::Load("Fonts/Serif"));
  // After this the path gives none again, so an earlier success must not be served from a cache
  // either.
  engine::AssetResolvers::Unregister<Font>();
  EXPECT_FALSE(engine::AssetRef<Font>::Load("Fonts/Sans"));
}

}  // namespace
