/*
 * Loads files from a temporary content folder through Resources and checks what comes back, what
 * is cached and what is logged. Paths are relative to the Resources folder and carry no extension;
 * the asset type asked for decides how the file found there is read. Successful loads stay in a
 * shared cache until they are unloaded, found unused or dropped by an engine reset, so the tests
 * follow object identity and LoadedCount closely. Asynchronous loads and the sweep for unused
 * assets finish only when the app steps a frame, which is why Step stands between asking and
 * checking.
 */
#include "engine/assets/resources.h"

#include <gtest/gtest.h>

#include "content_folder.h"
#include "engine/core/engine.h"
#include "engine/core/scene_node.h"

namespace assettest {
namespace {

using engine::AnyAsset;
using engine::Archetype;
using engine::JsonAsset;
using engine::LogType;
using engine::Resources;
using engine::SceneAsset;
using engine::Sprite;
using engine::TextAsset;
using engine::Texture2D;

// Writes one file for each kind of asset before each test. One settings file gives its class by
// the full name "AssetTest.GameSettings" and the other by the short "OtherSettings"; both must
// resolve. The picture gets two colours, and the tests expect the second, red, at pixel (0, 0).
class ResourcesTest : public ContentFolderTest {
 protected:
  ResourcesTest() {
    Write("Resources/PreLoca.json", R"([{"KEY": "ok", "EN": "OK"}])");
    Write("Resources/Notes/readme.txt", "plain text");
    Write("Resources/RuntimePlayerSettings.asset.json",
          R"({"class": "AssetTest.GameSettings",
              "fields": {"productName": "Orlin", "tags": ["a", "b"]}})");
    Write("Resources/Other.asset.json", R"({"class": "OtherSettings", "fields": {"value": 3}})");
    Write("Resources/Props/Lamp.archetype.json", R"({"nodes": [{"name": "Lamp"}]})");
    Write("Resources/Levels/Intro.scene.json", R"({"nodes": [{"name": "A"}, {"name": "B"}]})");
    WritePng("Resources/UI/eco.png", 8, 4, {10, 20, 30, 255}, {255, 0, 0, 255});
  }
};

TEST_F(ResourcesTest, EachKindLoadsByPathAndIsShared) {
  auto text = Resources::Load<TextAsset>("Notes/readme");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->Text(), "plain text");
  EXPECT_EQ(Resources::Load<TextAsset>("PreLoca")->Text(), R"([{"KEY": "ok", "EN": "OK"}])");
  // The same file was just loaded as text. One path can therefore give two assets, told apart by
  // the type asked for.
  EXPECT_EQ(Resources::Load<JsonAsset>("PreLoca")->Json()[0]["EN"], "OK");

  auto settings = Resources::Load<GameSettings>("RuntimePlayerSettings");
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->productName, "Orlin");
  // The file does not mention level, so this is the value the class itself starts with. Reading a
  // file leaves the fields it omits alone.
  EXPECT_EQ(settings->level, 7);
  EXPECT_EQ(settings->tags, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(settings->enabledCount, 1);
  EXPECT_EQ(settings->Name(), "RuntimePlayerSettings");
  // Asking by the base class must give the object already loaded, not a second one read from the
  // same file.
  EXPECT_EQ(Resources::Load<engine::DataAsset>("RuntimePlayerSettings"), settings);

  auto lamp = Resources::Load<Archetype>("Props/Lamp");
  ASSERT_TRUE(lamp);
  EXPECT_EQ(lamp->Instantiate()->Name(), "Lamp");
  EXPECT_EQ(Resources::Load<SceneAsset>("Levels/Intro")->Data().Roots().size(), 2u);

  auto texture = Resources::Load<Texture2D>("UI/eco");
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->Width(), 8);
  EXPECT_EQ(texture->GetPixel(0, 0), glm::u8vec4(255, 0, 0, 255));
  auto sprite = Resources::Load<Sprite>("UI/eco");
  ASSERT_TRUE(sprite);
  // The sprite is built on the texture loaded above, so the picture is held once for both uses.
  EXPECT_EQ(sprite->GetTexture(), texture);
  EXPECT_EQ(sprite->GetRect(), engine::Rect(0, 0, 8, 4));
  EXPECT_EQ(sprite->Pivot(), glm::vec2(0.5f));

  // A second load gives the same objects, without reading again.
  EXPECT_EQ(Resources::Load<TextAsset>("Notes/readme"), text);
  EXPECT_EQ(Resources::Load<GameSettings>("RuntimePlayerSettings"), settings);
  EXPECT_EQ(Resources::Load<Archetype>("Props/Lamp"), lamp);
  EXPECT_EQ(Resources::Load<Sprite>("UI/eco"), sprite);
  // Still 1 after the repeated load: the enable hook would have run again if the file had been
  // read into a new object.
  EXPECT_EQ(settings->enabledCount, 1);
  EXPECT_EQ(app_.Log().Count(LogType::Error), 0u);
}

// Each request either names no file or asks for a type that the file at that path does not hold.
// Callers may use this to probe, so none of them may log anything, not even a warning; the count
// of all entries at the end checks that.
TEST_F(ResourcesTest, MissingOrOfAnotherKindOrClassGivesNoneQuietly) {
  EXPECT_FALSE(Resources::Load<TextAsset>("Nothing"));
  EXPECT_FALSE(Resources::Load<Sprite>("PreLoca"));
  EXPECT_FALSE(Resources::Load<Archetype>("PreLoca"));
  EXPECT_FALSE(Resources::Load<GameSettings>("Other"));
  EXPECT_FALSE(Resources::Load<OtherSettings>("RuntimePlayerSettings"));
  EXPECT_FALSE(Resources::Load<SceneAsset>("Props/Lamp"));
  EXPECT_FALSE(Resources::Load<TextAsset>("UI/eco"));
  EXPECT_EQ(Resources::Load<OtherSettings>("Other")->value, 3);
  EXPECT_EQ(app_.Log().Entries().size(), 0u);
}

// In contrast to a missing file, a file that exists but cannot be read is reported. Each case
// gives the file to write, the path without its extension, the kind to ask for, and a piece of the
// message expected.
TEST_F(ResourcesTest, DamagedFilesAreNamedInOneErrorAndGiveNone) {
  struct Case {
    const char* file;
    const char* text;
    const char* path;
    engine::AssetKind kind;
    const char* message;
  } cases[] = {
      {"Bad/json.json", "[1, 2", "Bad/json", engine::AssetKind::Json, "malformed JSON"},
      {"Bad/field.asset.json", R"({"class": "GameSettings", "fields": {"levle": 2}})", "Bad/field",
       engine::AssetKind::Data, "field 'levle'"},
      {"Bad/value.asset.json", R"({"class": "GameSettings", "fields": {"level": "x"}})",
       "Bad/value", engine::AssetKind::Data, "field 'level'"},
      {"Bad/class.asset.json", R"({"class": "Nope", "fields": {}})", "Bad/class",
       engine::AssetKind::Data, "Nope"},
      {"Bad/abstract.asset.json", R"({"class": "Engine.DataAsset"})", "Bad/abstract",
       engine::AssetKind::Data, "abstract"},
      {"Bad/extra.asset.json", R"({"class": "OtherSettings", "field": {}})", "Bad/extra",
       engine::AssetKind::Data, "unknown key 'field'"},
      {"Bad/pair.archetype.json", R"({"nodes": [{"name": "A"}, {"name": "B"}]})", "Bad/pair",
       engine::AssetKind::Archetype, "exactly one root"},
      {"Bad/node.scene.json", R"({"nodes": [{"name": "A", "components": [{"class": "Nope"}]}]})",
       "Bad/node", engine::AssetKind::Scene, "A"},
      {"Bad/picture.png", "not a png at all", "Bad/picture", engine::AssetKind::Sprite,
       "not a readable PNG"},
  };
  for (const Case& c : cases) {
    Write(std::string("Resources/") + c.file, c.text);
    // Without this the errors of earlier cases would add up, and the check for exactly one error
    // would fail from the second case on.
    app_.Log().Clear();
    EXPECT_FALSE(Resources::Load(c.path, c.kind)) << c.file;
    ASSERT_EQ(app_.Log().Count(LogType::Error), 1u) << c.file;
    EXPECT_TRUE(app_.Log().Contains(LogType::Error, c.file)) << c.file;
    EXPECT_TRUE(app_.Log().Contains(LogType::Error, c.message)) << c.file;
  }
  // A failed load must not leave an entry behind, or later requests would find a broken asset in
  // the cache.
  EXPECT_EQ(Resources::LoadedCount(), 0u);
}

TEST_F(ResourcesTest, PathsThatCouldLeaveTheFolderAreRefused) {
  // This file lies beside Resources, not in it. The link made next leads from inside Resources
  // back to the parent folder, so "link/secret" has a harmless spelling and would still reach the
  // file.
  Write("secret.txt", "outside");
  std::filesystem::create_directory_symlink(folder_, folder_ / "Resources" / "link");
  for (const char* path : {"../secret", "/etc/hostname", "Notes//readme", "Notes\\readme", "",
                           "./PreLoca", "link/secret"}) {
    app_.Log().Clear();
    EXPECT_FALSE(Resources::Load<TextAsset>(path)) << path;
  }
  // The loop clears the log on each pass, so after it just the last path's messages remain. The
  // load is repeated to check the wording for a path with dots.
  EXPECT_FALSE(Resources::Load<TextAsset>("../secret"));
  EXPECT_TRUE(app_.Log().Contains(LogType::Error, "not a valid name"));
}

TEST_F(ResourcesTest, AnAsynchronousLoadCompletesOnALaterFrameWithProgress) {
  auto request = Resources::LoadAsync<GameSettings>("RuntimePlayerSettings");
  // Nothing is finished at the time of the request, even with the file at hand: the result arrives
  // with the next Step.
  EXPECT_FALSE(request->IsDone());
  EXPECT_EQ(request->Progress(), 0.0f);
  app_.Step();
  ASSERT_TRUE(request->IsDone());
  EXPECT_EQ(request->Progress(), 1.0f);
  EXPECT_EQ(request->As<GameSettings>()->productName, "Orlin");

  // Asked for inside a frame: not done before the next one.
  std::shared_ptr<engine::AssetRequest> inFrame;
  // The hook runs in each frame that follows, so the null check keeps it to a single request.
  // Otherwise the second Step would replace the request being watched.
  engine::Engine::AddPhaseHook(engine::FramePhase::Animation, [&] {
    if (!inFrame) inFrame = Resources::LoadAsync<TextAsset>("Notes/readme");
  });
  app_.Step();
  ASSERT_TRUE(inFrame);
  EXPECT_FALSE(inFrame->IsDone());
  app_.Step();
  EXPECT_TRUE(inFrame->IsDone());
  EXPECT_EQ(inFrame->As<TextAsset>()->Text(), "plain text");

  // A missing file still completes the request. Waiting code has to look at the asset as well as
  // at IsDone.
  auto missing = Resources::LoadAsync<TextAsset>("Nothing");
  app_.Step();
  EXPECT_TRUE(missing->IsDone());
  EXPECT_FALSE(missing->Asset());
}

// The count of 4 includes results that nobody holds any more, so the cache itself keeps assets
// alive until a sweep.
TEST_F(ResourcesTest, UnusedAssetsAreUnloadedAndHeldOnesKept) {
  auto kept = Resources::Load<TextAsset>("Notes/readme");
  Resources::Load<JsonAsset>("PreLoca");
  std::weak_ptr<Sprite> sprite = Resources::Load<Sprite>("UI/eco");
  EXPECT_EQ(Resources::LoadedCount(), 4u);  // text, JSON, texture, sprite
  // The sweep is put off to the next frame, so the count is unchanged right after the call. After
  // the step just the text remains, because kept still refers to it.
  auto operation = Resources::UnloadUnusedAssets();
  EXPECT_EQ(Resources::LoadedCount(), 4u);
  app_.Step();
  EXPECT_TRUE(operation->IsDone());
  EXPECT_EQ(Resources::LoadedCount(), 1u);
  EXPECT_TRUE(sprite.expired());
  EXPECT_EQ(Resources::Load<TextAsset>("Notes/readme"), kept);
}

TEST_F(ResourcesTest, UnloadingOneAssetDestroysItAndTheNextLoadReadsTheFileAgain) {
  auto first = Resources::Load<OtherSettings>("Other");
  // A Ref notices when its object is destroyed, even though first still holds the memory. Holding
  // first also keeps its address from being reused, so the later comparison with second is a true
  // test of identity.
  engine::Ref<OtherSettings> handle(first.get());
  Resources::UnloadAsset(first.get());
  EXPECT_FALSE(handle);
  // The new value 4 can appear only if the second load reads the file again and does not answer
  // from the cache.
  Write("Resources/Other.asset.json", R"({"class": "OtherSettings", "fields": {"value": 4}})");
  auto second = Resources::Load<OtherSettings>("Other");
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->value, 4);
}

TEST_F(ResourcesTest, AnEngineResetForgetsLoadedAssets) {
  // The result is dropped at once, so the cache is the sole holder when the engine is reset.
  Resources::Load<TextAsset>("Notes/readme");
  engine::Engine::Reset();
  EXPECT_EQ(Resources::LoadedCount(), 0u);
}

}  // namespace
}  // namespace assettest
