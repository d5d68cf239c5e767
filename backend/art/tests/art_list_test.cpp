/*
 * Tests the caching, the one-at-a-time gate and the refusals of the art lists and the tree loader
 * on fake bundles held in memory. The fake opens and loads take one frame each, so the frame
 * number stamped on a delivery shows what waited for what, and a record of opened paths shows what
 * came from the cache. The lists keep their state in statics, so the fixture resets them before
 * each test and starts loads with itself as host.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/art/art_list.h"
#include "backend/art/tree_loader.h"
#include "engine/core/routine_scheduler.h"
#include "engine/testing/headless_app.h"

namespace {

using namespace Orlin::Art;

// Bundles of a fake content folder: opening and loading each take one frame.
struct FakeBundle {
  std::map<std::string, std::string> assets;
  bool unloaded = false;
};
std::map<std::string, std::shared_ptr<FakeBundle>> gFolder;
// Paths in the order they were really opened; a load served from a list's cache adds nothing here.
std::vector<std::string> gOpened;

struct FakeTraits {
  using Asset = std::string;  // empty: none
  using Bundle = std::shared_ptr<FakeBundle>;
  static engine::Routine Open(std::string path, Bundle& out) {
    // Recorded before the wait, so an open that is stopped half-way or finds nothing still counts
    // as tried.
    gOpened.push_back(path);
    co_await engine::NextFrame{};
    const auto found = gFolder.find(path);
    out = found == gFolder.end() ? nullptr : found->second;
  }
  static engine::Routine Load(Bundle bundle, std::string id, Asset& out) {
    co_await engine::NextFrame{};
    const auto found = bundle->assets.find(id);
    out = found == bundle->assets.end() ? std::string{} : found->second;
  }
  static void Unload(const Bundle& bundle) { bundle->unloaded = true; }
};
// Empty but distinct types: a list's cache and gate are statics of its template instance, so using
// FakeTraits for both lists would make them one.
struct SpriteTraits : FakeTraits {};
struct ArchetypeTraits : FakeTraits {};
using Sprites = ArtList<SpriteTraits>;
using Archetypes = ArtList<ArchetypeTraits>;
using Trees = TreeLoaderOf<FakeTraits>;

class ArtListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gFolder = {
        {"AssetBundles/foxanimalsprites", std::make_shared<FakeBundle>(FakeBundle{
                                              {{"Icon_Fox_V1", "fox"}, {"Icon_Fox_V2", "fox2"}}})},
        {"AssetBundles/itemsprites",
         std::make_shared<FakeBundle>(FakeBundle{{{"Icon_Moss", "moss"}}})}};
    gOpened.clear();
    Sprites::Reset();
    Archetypes::Reset();
    Trees::Reset();
  }
  void Start(engine::Routine routine) {
    // The fixture is the host of the routine, which lets a test stop its loads with StopAll(this).
    engine::RoutineScheduler::Main().Start(std::move(routine), this);
  }
  // Collects what a load delivers, in order, as "<asset>@<frame>" ("none" for nothing).
  auto Into(std::vector<std::string>& out) {
    // Holds the vector by reference, so it must outlive the load; the tests step far enough to
    // finish or stop the load first.
    return [this, &out](const std::string& asset) {
      out.push_back((asset.empty() ? std::string("none") : asset) + "@" + std::to_string(frame_));
    };
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) {
      // Counted up before the step, so a callback run inside it sees the number of the current
      // frame, the first being 1.
      ++frame_;
      app_.Step();
    }
  }

  engine::HeadlessApp app_;
  int frame_ = 0;
};

TEST_F(ArtListTest, LoadsThroughOneListRunOneAfterAnotherAndReuseTheBundle) {
  std::vector<std::string> got;
  Start(Sprites::LoadAsnyc(Into(got), "Icon_Fox_V1", "AssetBundles/foxanimalsprites"));
  Start(Sprites::LoadAsnyc(Into(got), "Icon_Fox_V2", "AssetBundles/foxanimalsprites"));
  Step(6);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], "fox@2");  // open, load
  EXPECT_EQ(got[1].substr(0, 5), "fox2@");
  // The second load waits at the gate until the first is done. The exact frame depends on the
  // order in which routines resume, so it is only required to be later.
  EXPECT_GT(std::stoi(got[1].substr(5)), 2);
  EXPECT_EQ(gOpened.size(), 1u);
  EXPECT_FALSE(Sprites::IsLoading());
}

TEST_F(ArtListTest, DifferentListsLoadSideBySide) {
  std::vector<std::string> got;
  Start(Sprites::LoadAsnyc(Into(got), "Icon_Fox_V1", "AssetBundles/foxanimalsprites"));
  Start(Archetypes::LoadAsnyc(Into(got), "Icon_Moss", "AssetBundles/itemsprites"));
  // Two frames are enough for both loads, one to open and one to load; behind a shared gate the
  // second would not be done yet.
  Step(2);
  EXPECT_EQ(got, (std::vector<std::string>{"fox@2", "moss@2"}));
}

TEST_F(ArtListTest, MissingBundlesAndAssetsCallBackWithNone) {
  std::vector<std::string> got;
  Start(Sprites::LoadAsnyc(Into(got), "Icon_Owl_V1", "AssetBundles/owlanimalsprites"));
  Start(Sprites::LoadAsnyc(Into(got), "Icon_Owl_V2", "AssetBundles/owlanimalsprites"));
  // This bundle exists but holds no such asset, so the load gets as far as Load and still delivers
  // none.
  Start(Sprites::LoadAsnyc(Into(got), "Icon_Wolf_V1", "AssetBundles/foxanimalsprites"));
  Step(8);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].substr(0, 5), "none@");
  EXPECT_EQ(got[1].substr(0, 5), "none@");
  EXPECT_EQ(got[2].substr(0, 5), "none@");
  // The missing bundle was tried once; the next request failed at once.
  EXPECT_EQ(gOpened, (std::vector<std::string>{"AssetBundles/owlanimalsprites",
                                               "AssetBundles/foxanimalsprites"}));
  // One line for each request on the missing bundle, the cached miss included; the absent asset in
  // the fox bundle logs nothing.
  EXPECT_EQ(app_.Log().Count(engine::LogType::Log), 2u);
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Log,
                                  "Failed to load AssetBundle! - AssetBundles/owlanimalsprites"));
}

TEST_F(ArtListTest, PathsThatCouldLeaveTheBundleFolderAreRefused) {
  // In turn: a step up to the parent, a nested folder, a path without the prefix, the prefix
  // alone, and a space in the name.
  for (const char* path : {"AssetBundles/../secret", "AssetBundles/a/b", "/etc/passwd",
                           "AssetBundles/", "AssetBundles/fox animalsprites"}) {
    EXPECT_FALSE(IsSafeBundlePath(path)) << path;
    std::vector<std::string> got;
    Start(Sprites::LoadAsnyc(Into(got), "x", path));
    // A refusal never reaches the fake open, so there is no frame to wait for and the callback
    // comes within this step.
    Step(1);
    EXPECT_EQ(got.size(), 1u) << path;
  }
  EXPECT_TRUE(gOpened.empty());
  EXPECT_TRUE(IsSafeBundlePath("AssetBundles/oak_3"));
}

TEST_F(ArtListTest, ALoadStoppedHalfWayReleasesTheGate) {
  std::vector<std::string> got;
  Start(Sprites::LoadAsnyc(Into(got), "Icon_Fox_V1", "AssetBundles/foxanimalsprites"));
  // Starting a routine runs it up to its first wait, so the gate is already taken before any frame
  // has passed.
  EXPECT_TRUE(Sprites::IsLoading());
  // Stopping destroys the suspended coroutine along with its locals, and the destructor of the
  // gate object among them clears the flag.
  engine::RoutineScheduler::Main().StopAll(this);
  EXPECT_FALSE(Sprites::IsLoading());
  Start(Sprites::LoadAsnyc(Into(got), "Icon_Moss", "AssetBundles/itemsprites"));
  Step(3);
  // No frame passed before the stop, so the new load opens in frame 1 and delivers in frame 2,
  // with no delay left from the stopped one.
  EXPECT_EQ(got, std::vector<std::string>{"moss@2"});
}

TEST_F(ArtListTest, TreeModelsComeFromTheirLevelBand) {
  // Both sides of the band edges are covered: 10 and 11, 40 and 41, with levels below 1 and far
  // above 40 falling into the end bands.
  for (const auto& [level, band] : std::vector<std::pair<int, int>>{
           {-1, 1}, {0, 1}, {10, 1}, {11, 2}, {25, 3}, {40, 4}, {41, 5}, {99, 5}})
    EXPECT_EQ(Trees::GetSuffixByLevel(level), band) << level;

  auto band1 = std::make_shared<FakeBundle>(FakeBundle{{{"Oak_1", "oak1"}}});
  auto band2 = std::make_shared<FakeBundle>(FakeBundle{{{"Oak_11", "oak11"}}});
  gFolder["AssetBundles/oak_1"] = band1;
  gFolder["AssetBundles/oak_2"] = band2;
  std::vector<std::string> got;
  // Level 10 is band 1, so the model comes from AssetBundles/oak_1.
  Start(Trees::LoadAsnyc(Into(got), "oak", "Oak_1", 10));
  Step(3);
  // Level 11 crosses into band 2: oak_2 is opened, and the bundle of the band left behind is
  // unloaded.
  Start(Trees::LoadAsnyc(Into(got), "oak", "Oak_11", 11));
  Step(3);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].substr(0, 5), "oak1@");
  EXPECT_EQ(got[1].substr(0, 6), "oak11@");
  EXPECT_TRUE(band1->unloaded);
  EXPECT_FALSE(band2->unloaded);
  EXPECT_EQ(Trees::LastSuffix(), 2);
  // The tree loader's bundles are its own: the sprite list never opened them.
  EXPECT_TRUE(Sprites::Assets().empty());
}

}  // namespace
