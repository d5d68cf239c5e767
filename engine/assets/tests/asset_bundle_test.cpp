/*
 * Loads asset bundles from a content folder and checks what they hand out, then checks the
 * manifest parser by itself. The fixture writes one bundle folder, a manifest and the files it
 * names, and its two helpers start an asynchronous request, step the application once and return
 * the result. On top of them the tests check object identity, sprite data, unloading with and
 * without the loaded objects, and the log lines that failures leave. The manifest test needs no
 * folder or application and feeds JSON text straight to the parser.
 */
#include "engine/assets/asset_bundle.h"

#include <gtest/gtest.h>

#include "content_folder.h"
#include "engine/core/scene_node.h"

namespace assettest {
namespace {

using engine::AssetBundle;
using engine::BundleManifest;
using engine::LogType;
using engine::Sprite;
using engine::TextAsset;

// Relative to the content folder, for writing files. The tests open the same folder as
// "AssetBundles/itemsprites", so a relative bundle path is taken from below StreamingAssets.
constexpr const char* kItemSprites = "StreamingAssets/AssetBundles/itemsprites/";

class AssetBundleTest : public ContentFolderTest {
 protected:
  AssetBundleTest() {
    // The base constructor has already made the folder and set it as the data path, so files can
    // be written here. Both icons are cut from one 32 by 8 picture, the left and the right half.
    // Feeder_Icon leaves out pivot, border and pixelsPerUnit so that a default can be checked.
    Write(std::string(kItemSprites) + "manifest.json", R"({"assets": {
      "Nest_Icon": {"kind": "sprite", "file": "atlas.png", "rect": [0, 0, 16, 8],
                    "pivot": [0.5, 0], "border": [2, 1, 2, 1], "pixelsPerUnit": 16},
      "Feeder_Icon": {"kind": "sprite", "file": "atlas.png", "rect": [16, 0, 16, 8]},
      "Nest": {"kind": "archetype", "file": "nest.json"},
      "Notes": {"kind": "text", "file": "notes.txt"},
      "Settings": {"kind": "data", "file": "settings.json"}}})");
    WritePng(std::string(kItemSprites) + "atlas.png", 32, 8, {0, 0, 255, 255}, {0, 255, 0, 255});
    Write(std::string(kItemSprites) + "nest.json", R"({"nodes": [{"name": "Nest"}]})");
    Write(std::string(kItemSprites) + "notes.txt", "first");
    Write(std::string(kItemSprites) + "settings.json",
          R"({"class": "GameSettings", "fields": {"productName": "bundled"}})");
  }

  // The request must be unfinished when it is returned and finished after exactly one step.
  // Failures are recorded with EXPECT because ASSERT cannot be used in a function that returns a
  // value. A null bundle is passed on to the caller, which the tests of bad paths rely on.
  std::shared_ptr<AssetBundle> Open(const std::string& path) {
    auto request = AssetBundle::LoadFromFileAsync(path);
    EXPECT_FALSE(request->IsDone());
    app_.Step();
    EXPECT_TRUE(request->IsDone());
    return request->Bundle();
  }
  template <class T>
  engine::AssetPtr<T> Load(AssetBundle& bundle, const std::string& name) {
    auto request = bundle.LoadAssetAsync<T>(name);
    EXPECT_FALSE(request->IsDone());
    app_.Step();
    EXPECT_TRUE(request->IsDone());
    // The type of the request depends on T, so the compiler needs the word template to read As<T>
    // as a call.
    return request->template As<T>();
  }
};

TEST_F(AssetBundleTest, OneObjectPerAssetAndNoneForAMissingOne) {
  auto bundle = Open("AssetBundles/itemsprites");
  ASSERT_TRUE(bundle);
  auto first = Load<Sprite>(*bundle, "Nest_Icon");
  ASSERT_TRUE(first);
  EXPECT_EQ(Load<Sprite>(*bundle, "Nest_Icon"), first);
  // A missing name and a name of another kind both give null quietly; the error count at the end
  // of the test holds them to that.
  EXPECT_FALSE(Load<Sprite>(*bundle, "Missing_Icon"));
  EXPECT_FALSE(Load<Sprite>(*bundle, "Nest"));  // an archetype, not a sprite
  auto nest = Load<engine::Archetype>(*bundle, "Nest");
  ASSERT_TRUE(nest);
  EXPECT_EQ(nest->Instantiate()->Name(), "Nest");
  // The settings file names its class GameSettings, although it is registered as
  // AssetTest.GameSettings, so the short name must be found too.
  EXPECT_EQ(Load<GameSettings>(*bundle, "Settings")->productName, "bundled");
  EXPECT_TRUE(bundle->Contains("Feeder_Icon"));
  // Sorted by name, not in the order of the manifest, which starts with Nest_Icon. Nest comes
  // before Nest_Icon because it is a prefix of it.
  EXPECT_EQ(bundle->GetAllAssetNames(),
            (std::vector<std::string>{"Feeder_Icon", "Nest", "Nest_Icon", "Notes", "Settings"}));
  EXPECT_EQ(app_.Log().Count(LogType::Error), 0u);
}

TEST_F(AssetBundleTest, SpritesTakeTheirRectPivotAndBorderFromTheManifest) {
  auto bundle = Open("AssetBundles/itemsprites");
  auto nest = Load<Sprite>(*bundle, "Nest_Icon");
  auto feeder = Load<Sprite>(*bundle, "Feeder_Icon");
  ASSERT_TRUE(nest && feeder);
  EXPECT_EQ(nest->Name(), "Nest_Icon");
  EXPECT_EQ(nest->GetRect(), engine::Rect(0, 0, 16, 8));
  EXPECT_EQ(nest->Pivot(), glm::vec2(0.5f, 0.0f));
  EXPECT_EQ(nest->Border(), glm::vec4(2, 1, 2, 1));
  // Pixels divided by pixelsPerUnit: 16 / 16 = 1 wide and 8 / 16 = 0.5 high.
  EXPECT_EQ(nest->Size(), glm::vec2(1.0f, 0.5f));
  EXPECT_EQ(feeder->GetRect(), engine::Rect(16, 0, 16, 8));
  // The manifest gives no value for this icon, so this is the default.
  EXPECT_EQ(feeder->PixelsPerUnit(), 100.0f);
  EXPECT_EQ(feeder->GetTexture(), nest->GetTexture());  // one picture, read once
  // WritePng gives the bottom-left pixel the corner colour, so green at (0, 0) shows that rows are
  // read bottom to top; a flipped picture would give blue.
  EXPECT_EQ(nest->GetTexture()->GetPixel(0, 0), glm::u8vec4(0, 255, 0, 255));
}

TEST_F(AssetBundleTest, AMissingBundleGivesNoneAndOneLogLine) {
  EXPECT_FALSE(Open("AssetBundles/nosuchbundle"));
  // Counts entries of every level, so the warning must be all that is logged.
  EXPECT_EQ(app_.Log().Entries().size(), 1u);
  EXPECT_TRUE(app_.Log().Contains(LogType::Warning, "nosuchbundle"));
}

TEST_F(AssetBundleTest, OneBundleObjectPerFolderWhileLoaded) {
  // Both requests start before the first step, one with a relative path and one with the absolute
  // path and a trailing slash. They must still end in one shared bundle.
  auto a = AssetBundle::LoadFromFileAsync("AssetBundles/itemsprites");
  auto b = AssetBundle::LoadFromFileAsync((folder_ / kItemSprites).string());
  app_.Step();
  ASSERT_TRUE(a->Bundle());
  EXPECT_EQ(a->Bundle(), b->Bundle());
  EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 1u);
  a->Bundle()->Unload(false);
  EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
  auto again = Open("AssetBundles/itemsprites");
  ASSERT_TRUE(again);
  // The first request still holds the unloaded bundle, so its address cannot have been reused and
  // a different pointer proves a new object.
  EXPECT_NE(again, a->Bundle());
}

TEST_F(AssetBundleTest, UnloadingWithObjectsMakesLaterLoadsReadTheFileAgain) {
  auto bundle = Open("AssetBundles/itemsprites");
  auto notes = Load<TextAsset>(*bundle, "Notes");
  auto icon = Load<Sprite>(*bundle, "Nest_Icon");
  // The handles watch the objects while notes and icon still hold their pointers. That they turn
  // false shows that Unload(true) ends the objects themselves instead of waiting for the last
  // holder.
  engine::Ref<TextAsset> notesHandle(notes.get());
  engine::Ref<Sprite> iconHandle(icon.get());
  bundle->Unload(true);
  EXPECT_FALSE(notesHandle);
  EXPECT_FALSE(iconHandle);
  EXPECT_FALSE(bundle->IsLoaded());
  EXPECT_FALSE(bundle->LoadAsset<TextAsset>("Notes"));

  // Changed text makes a new read visible: a cached asset would still say "first".
  Write(std::string(kItemSprites) + "notes.txt", "second");
  auto reopened = Open("AssetBundles/itemsprites");
  auto fresh = Load<TextAsset>(*reopened, "Notes");
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->Text(), "second");
  EXPECT_NE(fresh, notes);
}

TEST_F(AssetBundleTest, UnloadingWithoutObjectsLeavesThemToTheirHolders) {
  auto bundle = Open("AssetBundles/itemsprites");
  auto notes = Load<TextAsset>(*bundle, "Notes");
  engine::Ref<TextAsset> handle(notes.get());
  bundle->Unload(false);
  EXPECT_TRUE(handle);
  EXPECT_EQ(notes->Text(), "first");
}

TEST_F(AssetBundleTest, DamagedFilesAndBadPathsGiveNoneWithTheirName) {
  // A rect of two numbers instead of four. One bad entry makes the whole bundle fail to open.
  Write("StreamingAssets/AssetBundles/broken/manifest.json",
        R"({"assets": {"A": {"kind": "sprite", "file": "a.png", "rect": [0, 0]}}})");
  Write("outside/manifest.json", R"({"assets": {}})");
  EXPECT_FALSE(Open("AssetBundles/broken"));
  EXPECT_TRUE(app_.Log().Contains(LogType::Error, "broken/manifest.json: asset 'A', key 'rect'"));
  // A relative path that climbs out and an absolute path elsewhere both give none, while an
  // absolute path inside the content folder is accepted in the test of one bundle per folder.
  EXPECT_FALSE(Open("../../outside"));
  EXPECT_FALSE(Open("/etc"));
  EXPECT_TRUE(app_.Log().Contains(LogType::Error, "outside the content folder"));

  Write(std::string(kItemSprites) + "notes.txt", "kept");
  Write(std::string(kItemSprites) + "atlas.png", "damaged");
  auto bundle = Open("AssetBundles/itemsprites");
  // The bundle has opened with the damaged picture in place. Clearing the log here means the error
  // checked below must come from loading the sprite.
  app_.Log().Clear();
  EXPECT_FALSE(Load<Sprite>(*bundle, "Nest_Icon"));
  EXPECT_TRUE(app_.Log().Contains(LogType::Error, "itemsprites/atlas.png"));
  // Damage to one file costs only the assets that use it; the text beside it still loads.
  EXPECT_EQ(Load<TextAsset>(*bundle, "Notes")->Text(), "kept");
}

TEST(BundleManifestTest, MistakesNameTheAssetAndTheKey) {
  // The message is a fragment that the first error must contain. The cases cover the outer shape,
  // the required keys, file paths that are absolute or climb with "..", keys that do not fit the
  // kind, and bad values. A pixelsPerUnit of 0 is refused because sprite sizes are divided by it.
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"{", "m.json: malformed JSON"},
      {"[]", "one key, \"assets\""},
      {R"({"assets": {}, "extra": 1})", "one key, \"assets\""},
      {R"({"assets": {"A": 3}})", "asset 'A': expected an object"},
      {R"({"assets": {"A": {"file": "a.txt"}}})", "asset 'A', key 'kind'"},
      {R"({"assets": {"A": {"kind": "movie", "file": "a.txt"}}})", "asset 'A', key 'kind'"},
      {R"({"assets": {"A": {"kind": "text"}}})", "asset 'A', key 'file'"},
      {R"({"assets": {"A": {"kind": "text", "file": "../a.txt"}}})", "asset 'A', key 'file'"},
      {R"({"assets": {"A": {"kind": "text", "file": "/etc/passwd"}}})", "asset 'A', key 'file'"},
      {R"({"assets": {"A": {"kind": "text", "file": "a.txt", "rect": [0, 0, 1, 1]}}})",
       "key 'rect': only sprites"},
      {R"({"assets": {"A": {"kind": "sprite", "file": "a.png", "pivot": [0.5]}}})",
       "key 'pivot': expected an array of 2"},
      {R"({"assets": {"A": {"kind": "sprite", "file": "a.png", "pixelsPerUnit": 0}}})",
       "key 'pixelsPerUnit': expected a positive"},
      {R"({"assets": {"A": {"kind": "sprite", "file": "a.png", "colour": 1}}})",
       "key 'colour': unknown key"},
  };
  for (const Case& c : cases) {
    BundleManifest m = BundleManifest::Parse(c.text, "m.json");
    EXPECT_FALSE(m.Ok()) << c.text;
    EXPECT_TRUE(m.Entries().empty()) << c.text;
    // An ASSERT, because front() on an empty vector is undefined.
    ASSERT_FALSE(m.Errors().empty()) << c.text;
    EXPECT_NE(m.Errors().front().find(c.message), std::string::npos)
        << c.text << " gave " << m.Errors().front();
  }
  // One bad entry keeps the good ones out too: nothing half-read.
  BundleManifest mixed = BundleManifest::Parse(
      R"({"assets": {"A": {"kind": "text", "file": "a.txt"}, "B": {"kind": "x", "file": "b"}}})",
      "m.json");
  EXPECT_TRUE(mixed.Entries().empty());
}

}  // namespace
}  // namespace assettest
