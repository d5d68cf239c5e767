// The asset manager and its caches: loads shared per key, callbacks in order, unloads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/asset_types.h"
#include "engine/assets/scene_data.h"
#include "engine/core/application.h"
#include "engine/core/scene_node.h"
#include "engine/render/screen_capture.h"
#include "engine/testing/headless_app.h"
#include "foundation/assets/system/asset_images.h"
#include "foundation/assets/system/asset_manager.h"

namespace {

using namespace Quarn::Assets;
using engine::LogType;

// A reference set up as the editor would have saved it.
template <class Reference>
struct Saved : Reference {
  // Writes the fields directly, since the setters throw while playing. The path goes into both
  // resourcePath and url, so one constructor serves resource and web references.
  Saved(AssetType t, std::string path = {}, AssetBundleData bundle = {}) {
    this->type = t;
    this->resourcePath = path;
    this->url = path;
    this->assetBundleData = std::move(bundle);
  }
};
using Text = Saved<TextAsset>;

// Gives each test a folder of its own as the data path, with a text and a picture under Resources.
// The process id and the test name in the folder's name keep parallel runs apart.
class AssetManagerTest : public ::testing::Test {
 protected:
  AssetManagerTest()
      : folder_(std::filesystem::temp_directory_path() /
                ("orlin-assetmanager-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::create_directories(folder_ / "Resources/Notes");
    std::ofstream(folder_ / "Resources/Notes/a.txt") << "hello";
    std::filesystem::create_directories(folder_ / "Resources/UI");
    // 2 x 2 pixels of 4 bytes make the 16 bytes. The screenshot of this buffer becomes eco.png,
    // and the image test recognises the picture by its width of 2.
    engine::FrameBuffer::Set(2, 2, std::vector<std::uint8_t>(16, 200));
    EXPECT_TRUE(
        engine::ScreenCapture::CaptureScreenshot((folder_ / "Resources/UI/eco.png").string()));
    // The data path is shared by the whole process, so the old one is kept for the destructor.
    saved_ = engine::Application::DataPath();
    engine::Application::SetDataPath(folder_.string());
  }
  ~AssetManagerTest() override {
    engine::Application::SetDataPath(saved_);
    std::filesystem::remove_all(folder_);
  }
  // Counts successful loads by the start of their log line; what follows "in " is not compared.
  // The line for a failure reads "was not loaded" and so does not match.
  int Loads(const std::string& what) {
    int n = 0;
    for (const auto& e : app_.Log().Entries())
      if (e.message.starts_with(what + " was loaded successfully in ")) ++n;
    return n;
  }

  // Declared first, so the app exists before the constructor body sets the data path and still
  // exists when the destructor sets it back.
  engine::HeadlessApp app_;
  std::filesystem::path folder_;
  std::string saved_;
};

// The second request comes while the first is still pending and joins it, which shows as one log
// entry, one shared object and callbacks in the order of the requests.
TEST_F(AssetManagerTest, TwoReferencesWithOnePathShareOneLoadAndBothAreCalledBack) {
  Text first(AssetType::Resource, "Notes/a");
  Text second(AssetType::Resource, "Notes/a");
  std::vector<std::string> calls;
  AssetManager::Instance()->LoadAssetAsync(first, [&](IAsset&) { calls.push_back("first"); });
  AssetManager::Instance()->LoadAssetAsync(second, [&](IAsset&) { calls.push_back("second"); });
  EXPECT_TRUE(calls.empty());
  app_.Step(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  ASSERT_TRUE(first.IsLoaded());
  EXPECT_EQ(first.Value(), second.Value());
  EXPECT_EQ(first.Value()->Text(), "hello");
  EXPECT_EQ(Loads("Notes/a"), 1);

  // Cached now: a third request is answered at once, in the same call.
  Text third(AssetType::Resource, "Notes/a");
  bool answered = false;
  AssetManager::Instance()->LoadAssetAsync(third, [&](IAsset&) { answered = true; });
  EXPECT_TRUE(answered);
  EXPECT_EQ(third.Value(), first.Value());
}

TEST_F(AssetManagerTest, PhysicsMaterialAndShaderReferencesLoadThroughTheEngineLoaders) {
  std::filesystem::create_directories(folder_ / "Resources/Physics");
  std::ofstream(folder_ / "Resources/Physics/Ice.json") << R"({"staticFriction": 0.1})";
  std::ofstream(folder_ / "Resources/Physics/Ball.json") << R"({"friction": 0.2})";
  Saved<PhysicMaterial> ice(AssetType::Resource, "Physics/Ice");
  Saved<PhysicsMaterial2D> ball(AssetType::Resource, "Physics/Ball");
  // No file is written for this name: the shader comes from the engine.
  Saved<Shader> lit(AssetType::Resource, "Standard");
  Saved<Shader> none(AssetType::Resource, "No/Shader");
  // Goes through IAsset because the four references have different types. One unknown shader among
  // them must not keep the others from loading.
  for (IAsset* asset : std::initializer_list<IAsset*>{&ice, &ball, &lit, &none})
    AssetManager::Instance()->LoadAssetAsync(*asset, nullptr);
  app_.Step(2);
  ASSERT_TRUE(ice.IsLoaded() && ball.IsLoaded() && lit.IsLoaded());
  EXPECT_FLOAT_EQ(ice.Value()->staticFriction, 0.1f);
  EXPECT_FLOAT_EQ(ball.Value()->friction, 0.2f);
  EXPECT_EQ(lit.Value()->Name(), "Standard");
  EXPECT_FALSE(none.IsLoaded());
}

TEST_F(AssetManagerTest, UnloadingDropsTheKeyAndReleasesTheResourceOnce) {
  Text never(AssetType::Resource, "Notes/a");
  AssetManager::Instance()->UnloadAsset(never);  // never loaded: nothing happens
  Text first(AssetType::Resource, "Notes/a");
  Text second(AssetType::Resource, "Notes/a");
  AssetManager::Instance()->LoadAssetAsync(first);
  AssetManager::Instance()->LoadAssetAsync(second);
  app_.Step(2);
  // A pointer of the test's own, so the text can still be asked for its state after the unload has
  // cleared the reference.
  std::shared_ptr<engine::TextAsset> text = first.Value();
  ASSERT_TRUE(text);
  AssetManager::Instance()->UnloadAsset(first);
  EXPECT_FALSE(first.IsLoaded());
  EXPECT_TRUE(text->IsDestroyed());
  AssetManager::Instance()->UnloadAsset(second);  // the key is gone: nothing more happens
  // Only the reference passed to a working unload is cleared. This one was not, so it still
  // reports loaded although the text it points at has been destroyed.
  EXPECT_TRUE(second.IsLoaded());
}

// A failed load still completes the request, once; the caller has to look at IsLoaded() to tell
// the outcome.
TEST_F(AssetManagerTest, AMissingResourceCallsBackWithNone) {
  Text missing(AssetType::Resource, "Notes/none");
  int calls = 0;
  AssetManager::Instance()->LoadAssetAsync(missing, [&](IAsset&) { ++calls; });
  app_.Step(2);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(missing.IsLoaded());
  EXPECT_TRUE(app_.Log().Contains(LogType::Log, "Notes/none was not loaded successfully in "));
}

TEST_F(AssetManagerTest, AWebReferenceHasNoCacheAndIsNeverCalledBack) {
  Text web(AssetType::WWW, "https://example.org/a.txt");
  bool called = false;
  AssetManager::Instance()->LoadAssetAsync(web, [&](IAsset&) { called = true; });
  // The steps give a late callback the chance to show up.
  app_.Step(3);
  EXPECT_FALSE(called);
  EXPECT_TRUE(app_.Log().Contains(LogType::Exception, "Asset cache not found."));
}

// Unlike a web reference, a bundle reference does have a cache. The failure is therefore the
// cache's to report, and the callback runs.
TEST_F(AssetManagerTest, ABundleAssetThatCannotBeRequestedCompletesWithNoneAndAnError) {
  Text bundled(AssetType::AssetBundle, "", AssetBundleData{"nobundle", "", "a", ""});
  int calls = 0;
  AssetManager::Instance()->LoadAssetAsync(bundled, [&](IAsset&) { ++calls; });
  app_.Step(3);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(bundled.IsLoaded());
  EXPECT_TRUE(app_.Log().Contains(LogType::Error, "cannot be requested"));
}

TEST_F(AssetManagerTest, KeysTellSourcesApartAndSettersRefuseToRunWhilePlaying) {
  EXPECT_EQ(Text(AssetType::Resource, "a").Key(), Text(AssetType::Resource, "a").Key());
  EXPECT_NE(Text(AssetType::Resource, "a").Key(), Text(AssetType::WWW, "a").Key());
  // Joined without a mark between the parts, "ab" with "c" and "a" with "bc" would both read
  // "abc", and two different assets would share one cache entry.
  EXPECT_NE(Text(AssetType::AssetBundle, "", {"ab", "", "c", ""}).Key(),
            Text(AssetType::AssetBundle, "", {"a", "", "bc", ""}).Key());
  Text text(AssetType::Resource, "a");
  // The app counts as playing here, so the setter throws and leaves the path as it was.
  EXPECT_THROW(text.SetResourcePath("b"), Quarn::EditorOnlyException);
  EXPECT_EQ(text.ResourcePath(), "a");
}

// Both components show the same picture by different routes: Raw through a resource path, Image
// through a default object.
TEST_F(AssetManagerTest, ImagesShowTheirReferencedPicturesOnceLoaded) {
  engine::SceneData data = engine::SceneData::Parse(R"({"nodes": [{"name": "Icon",
      "rectTransform": {}, "children": [
      {"name": "Raw", "rectTransform": {}, "components": [{"class": "Quarn.Assets.RawImage",
        "fields": {"referenceTexture": {"type": "Resource", "resourcePath": "UI/eco"}}}]},
      {"name": "Image", "rectTransform": {}, "components": [{"class": "Quarn.Assets.Image",
        "fields": {"referenceSprite": {"type": "Default", "object": "UI/eco"}}}]}]}]})");
  // The message is evaluated only when the check fails, so the error list is not indexed while it
  // is empty.
  ASSERT_TRUE(data.Ok()) << data.Errors()[0];
  engine::SceneNode* node = data.Instantiate().roots[0];
  auto* image = node->FindChild("Image")->GetComponent<Image>();
  // A default object is there at once; a resource arrives on a later frame.
  ASSERT_TRUE(image->OverrideSprite());
  EXPECT_EQ(image->OverrideSprite()->GetTexture()->Width(), 2);
  auto* raw = node->FindChild("Raw")->GetComponent<RawImage>();
  EXPECT_FALSE(raw->GetTexture());
  app_.Step(2);
  ASSERT_TRUE(raw->GetTexture());
  EXPECT_EQ(raw->GetTexture()->Width(), 2);
}

}  // namespace
