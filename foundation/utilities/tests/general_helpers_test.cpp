/*
 * Checks the small helpers by their visible results: ranges, layer masks, deferred destruction,
 * scene components, pooled collections, screenshots and file paths. Tests that need frames create
 * a HeadlessApp and call Step, since Start, the update callbacks and queued destruction run there,
 * not at the call that asks for them. Platform, play mode, layer names, folder paths and name
 * sources are process-wide, so a test that changes one sets it back before it ends; otherwise
 * later tests would run under it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <string>

#include "engine/assets/scene_data.h"
#include "engine/core/application.h"
#include "engine/core/file_system.h"
#include "engine/core/layer_mask.h"
#include "engine/core/system_info.h"
#include "engine/core/transform.h"
#include "engine/render/renderer.h"
#include "engine/testing/headless_app.h"
#include "foundation/collections/cached_dictionary.h"
#include "foundation/collections/cached_list.h"
#include "foundation/events/on_destroy_delegate.h"
#include "foundation/extensions/object_extension.h"
#include "foundation/utilities/anchor_transform.h"
#include "foundation/utilities/file_utilities.h"
#include "foundation/utilities/layer_mask_utility.h"
#include "foundation/utilities/lock_transform.h"
#include "foundation/utilities/min_max.h"
#include "foundation/utilities/quarn_tools.h"
#include "foundation/utilities/screenshot_creator.h"

namespace {

using engine::SceneNode;
using namespace Quarn;

TEST(MinMaxTest, RangesLerpClampAndShift) {
  const MinMaxFloat f(2, 4);
  // Lerp clamps its parameter to 0..1: 1.5 gives the upper end, -1 the lower, and 0.25 gives 2 +
  // 0.25 * 2 = 2.5.
  EXPECT_FLOAT_EQ(f.Lerp(1.5f), 4.0f);
  EXPECT_FLOAT_EQ(f.Lerp(-1.0f), 2.0f);
  EXPECT_FLOAT_EQ(f.Lerp(0.25f), 2.5f);
  EXPECT_FLOAT_EQ(f.Clamp(9.0f), 4.0f);
  EXPECT_TRUE(f.InsideRange(4));
  EXPECT_FALSE(f.InsideRange(4, true));
  EXPECT_FLOAT_EQ((f + 1).min, 3.0f);
  EXPECT_FLOAT_EQ((f - 0.5f).max, 3.5f);
  EXPECT_FLOAT_EQ(f.Scale(2).max, 8.0f);
  for (int i = 0; i < 200; ++i) {
    const float r = f.RandomRange();
    EXPECT_TRUE(r >= 2.0f && r <= 4.0f) << r;
  }

  const MinMaxInt n(1, 3);
  // Integer draws leave out the upper end unless asked to include it. With 400 draws a value that
  // can occur is all but certain to turn up, so the sets can be compared exactly.
  std::set<int> exclusive, inclusive;
  for (int i = 0; i < 400; ++i) {
    exclusive.insert(n.RandomRange());
    inclusive.insert(n.RandomRange(true));
  }
  EXPECT_EQ(exclusive, (std::set<int>{1, 2}));
  EXPECT_EQ(inclusive, (std::set<int>{1, 2, 3}));
  const MinMaxFloat inverted(4, 2);  // not checked at authoring: draws between the two ends
  std::set<bool> belowThree;
  for (int i = 0; i < 200; ++i) {
    const float r = inverted.RandomRange();
    EXPECT_TRUE(r >= 2.0f && r <= 4.0f) << r;
    belowThree.insert(r < 3.0f);
  }
  EXPECT_EQ(belowThree.size(), 2u);
  // With equal ends the exclusive range would hold no value at all; the result is the lower end.
  EXPECT_EQ(MinMaxInt(5, 5).RandomRange(), 5);
  // Results are cut toward zero, not rounded: 1.9 becomes 1 and 3.9 becomes 3.
  const MinMaxInt shifted = n + 0.9f;
  EXPECT_EQ(shifted.min, 1);
  EXPECT_EQ(shifted.max, 3);
  // The negative end tells truncation from flooring: -1.5 becomes -1, where floor would give -2.
  const MinMaxInt halved = MinMaxInt(-3, 3).Scale(0.5f);
  EXPECT_EQ(halved.min, -1);
  EXPECT_EQ(halved.max, 1);
  // Results beyond the int range clamp, NaN gives 0 (a plain cast would be undefined).
  const MinMaxInt huge = MinMaxInt(-3, 3).Scale(1e30f);
  EXPECT_EQ(huge.min, std::numeric_limits<int>::min());
  EXPECT_EQ(huge.max, std::numeric_limits<int>::max());
  const MinMaxInt notANumber = n + std::nanf("");
  EXPECT_EQ(notANumber.min, 0);
  EXPECT_EQ(notANumber.max, 0);
  EXPECT_EQ((MinMaxInt(0, 1) - 1e30f).min, std::numeric_limits<int>::min());
  EXPECT_TRUE(n.InsideRange(3));
  EXPECT_FALSE(n.InsideRange(3, true));
}

TEST(LayerMaskUtilityTest, MasksFromNumbersAndNames) {
  EXPECT_EQ(static_cast<std::uint32_t>(LayerMaskUtility::EverythingBut({0, 31})), 0x7FFFFFFEu);
  // Layer numbers wrap at 32, as a shift count taken modulo 32 does: 33 lands on bit 1, the same
  // bit as layer 1.
  EXPECT_EQ(LayerMaskUtility::CreateMask(std::vector<int>{1, 33}), 0b10);
  EXPECT_TRUE(LayerMaskUtility::ContainsLayer(0b10, 33));
  EXPECT_EQ(LayerMaskUtility::OnlyIncluding(std::vector<std::string>{"UI", "Water"}),
            (1 << 5) | (1 << 4));
  engine::LayerMask::SetLayerName(9, "Trees");
  // A name without a layer adds no bit, so only Trees, just put at layer 9, shows up.
  EXPECT_EQ(LayerMaskUtility::CreateMask(std::vector<std::string>{"Trees", "NoSuchLayer"}), 1 << 9);
  engine::LayerMask::ResetLayerNames();
  EXPECT_EQ(engine::LayerMask::NameToLayer("Trees"), -1);
}

TEST(QuarnToolsTest, SystemVersionIsTheLeadingWholeNumber) {
  struct Case {
    const char* os;
    float version;
  };
  // The minor parts are dropped, so 13.3.1 gives 13; the systems that are not iOS give -1 even
  // though their names hold numbers.
  for (Case k : {Case{"iPhone OS 13.3.1", 13}, Case{"iPhone OS 9", 9},
                 Case{"Android OS 10 / API-29", -1}, Case{"Linux 6.1", -1}}) {
    engine::SystemInfo::SetOperatingSystem(k.os);
    EXPECT_EQ(QuarnTools::iOSVersion(), k.version) << k.os;
  }
  engine::SystemInfo::SetOperatingSystem("");
}

TEST(QuarnToolsTest, DestroyImmediateIsDeferredInARunningProgram) {
  engine::HeadlessApp app;
  SceneNode* node = SceneNode::Create("n");
  auto* relay = SceneNode::Create("other")->AddComponent<OnDestroyDelegate>();
  int destroyed = 0;
  relay->OnDestroyed.Add([&](SceneNode* n) {
    EXPECT_EQ(n->Name(), "other");
    ++destroyed;
  });
  // A Ref reads as false once its object is destroyed, so it can be asked after the frame, when
  // the raw pointer would dangle.
  engine::Ref<SceneNode> ref(node);
  QuarnTools::DestroyImmediate(node);
  // Passes the component, not its node; the relay raises OnDestroyed for that as well, once.
  QuarnTools::DestroyImmediate(relay);
  QuarnTools::DestroyImmediate(nullptr);
  EXPECT_TRUE(ref);
  EXPECT_EQ(destroyed, 0);
  app.Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(destroyed, 1);
  QuarnTools::DestroyImmediate(ref.Get());  // already gone: ignored
}

// A mesh stands for an asset: an engine object that is neither a scene node nor a component.
TEST(ObjectExtensionTest, DestroyIsDeferredInPlayModeAndSparesAssetsWhileEditing) {
  engine::HeadlessApp app;
  SceneNode* node = SceneNode::Create("n");
  engine::Ref<SceneNode> nodeRef(node);
  ObjectExtension::Destroy(node, false);
  EXPECT_TRUE(nodeRef) << "end of frame in play mode";
  app.Step();
  EXPECT_FALSE(nodeRef);

  // The shared pointers keep the memory alive, so IsDestroyed can still be asked after the engine
  // has destroyed the mesh.
  auto kept = std::make_shared<engine::Mesh>();
  auto gone = std::make_shared<engine::Mesh>();
  SceneNode* edited = SceneNode::Create("edited");
  engine::Ref<SceneNode> editedRef(edited);
  engine::Application::SetPlaying(false);
  ObjectExtension::Destroy(edited, false);
  EXPECT_FALSE(editedRef) << "at once while editing";
  // The second argument allows destroying assets. Without it the mesh is left alone and an error
  // is logged; with it the mesh is destroyed.
  ObjectExtension::Destroy(kept.get(), false);
  ObjectExtension::Destroy(gone.get(), true);
  engine::Application::SetPlaying(true);
  EXPECT_FALSE(kept->IsDestroyed());
  EXPECT_TRUE(gone->IsDestroyed());
  EXPECT_TRUE(app.Log().Contains(engine::LogType::Error, "allowDestroyingAssets"));

  // The framework's destroy follows the same rule in the editor outside play mode.
  const engine::RuntimePlatform platform = engine::Application::Platform();
  engine::Application::SetPlatform(engine::RuntimePlatform::LinuxEditor);
  engine::Application::SetPlaying(false);
  // The same mesh serves again because it was spared above: first refused, then destroyed with the
  // permission given.
  QuarnTools::DestroyImmediate(kept.get());
  EXPECT_FALSE(kept->IsDestroyed());
  QuarnTools::DestroyImmediate(kept.get(), true);
  EXPECT_TRUE(kept->IsDestroyed());
  engine::Application::SetPlaying(true);
  engine::Application::SetPlatform(platform);
}

TEST(SmallComponentTest, AnchorFollowsItsTargetByLinkType) {
  engine::HeadlessApp app;
  SceneNode* target = SceneNode::Create("target");
  target->GetTransform()->SetPosition({1, 2, 3});
  target->GetTransform()->SetRotation(glm::angleAxis(1.0f, glm::vec3(0, 1, 0)));
  struct Case {
    AnchorTransform::AnchorType link;
    bool moves, turns;
  };
  for (Case k : {Case{static_cast<AnchorTransform::AnchorType>(3), true, true},
                 Case{AnchorTransform::AnchorType::Position, true, false},
                 Case{AnchorTransform::AnchorType::Scale, false, false}}) {
    // A fresh node starts with a pose unlike the target's, so equality afterwards can only come
    // from the anchor.
    SceneNode* node = SceneNode::Create("follower");
    auto* anchor = node->AddComponent<AnchorTransform>();
    anchor->target = target->GetTransform();
    anchor->linkType = k.link;
    app.Step();
    // Exact comparison works because the anchor copies the values without computing; comparing
    // against the flag also proves that an unlinked part stays put.
    EXPECT_EQ(node->GetTransform()->Position() == target->GetTransform()->Position(), k.moves);
    EXPECT_EQ(node->GetTransform()->Rotation() == target->GetTransform()->Rotation(), k.turns);
  }
  SceneNode* lonely = SceneNode::Create("lonely");
  lonely->AddComponent<AnchorTransform>();  // no target: nothing moves
  app.Step();
  EXPECT_EQ(lonely->GetTransform()->Position(), glm::vec3(0.0f));

  SceneNode* late = SceneNode::Create("late");
  auto* lateAnchor = late->AddComponent<AnchorTransform>();
  lateAnchor->target = target->GetTransform();
  lateAnchor->updateType = AnchorTransform::UpdateType::LateUpdate;
  app.Step();
  EXPECT_EQ(late->GetTransform()->Position(), target->GetTransform()->Position());
}

TEST(SmallComponentTest, LockHoldsThePoseFromStart) {
  engine::HeadlessApp app;
  SceneNode* locked = SceneNode::Create("locked");
  locked->GetTransform()->SetPosition({1, 1, 1});
  auto* lock = locked->AddComponent<LockTransform>();
  lock->lockPosition = true;
  SceneNode* free = SceneNode::Create("free");
  free->AddComponent<LockTransform>();
  // The first step runs Start, which records (1, 1, 1); moving the nodes earlier would have made
  // the new position the held one.
  app.Step();
  locked->GetTransform()->SetPosition({5, 5, 5});
  locked->GetTransform()->SetRotation(glm::angleAxis(1.0f, glm::vec3(0, 0, 1)));
  free->GetTransform()->SetPosition({5, 5, 5});
  app.Step();
  EXPECT_EQ(locked->GetTransform()->Position(), glm::vec3(1, 1, 1));
  // glm::quat takes w first, so this is the identity rotation the node started with.
  EXPECT_NE(locked->GetTransform()->Rotation(), glm::quat(1, 0, 0, 0)) << "rotation not locked";
  EXPECT_EQ(free->GetTransform()->Position(), glm::vec3(5, 5, 5));
}

TEST(SmallComponentTest, EnableRelayRaisesWithItsNode) {
  engine::HeadlessApp app;
  SceneNode* node = SceneNode::Create("relay");
  // Inactive before the component is added, so that the enable callback waits until the listeners
  // are in place.
  node->SetActive(false);
  auto* relay = node->AddComponent<OnEnableDelegate>();
  std::vector<std::string> seen;
  relay->OnEnabled.Add([&](SceneNode* n) { seen.push_back("on:" + n->Name()); });
  relay->OnDisabled.Add([&](SceneNode* n) { seen.push_back("off:" + n->Name()); });
  node->SetActive(true);
  relay->SetEnabled(false);
  EXPECT_EQ(seen, (std::vector<std::string>{"on:relay", "off:relay"}));
}

TEST(CachedCollectionTest, TakenCollectionsComeBackEmptyAndAreReused) {
  // Kept only to compare addresses; the list itself has gone back to the pool by then.
  const void* first = nullptr;
  {
    auto list = CachedList<int>::Get();
    list->push_back(1);
    first = list.get();
  }
  auto again = CachedList<int>::Get();
  EXPECT_EQ(again.get(), first) << "reused from the pool";
  EXPECT_TRUE(again->empty()) << "cleared on its return";
  again.Dispose();
  EXPECT_EQ(again.get(), nullptr);

  try {
    auto dict = CachedDictionary<std::string, int>::Get();
    (*dict)["a"] = 1;
    // Unwinding must return the dictionary as a normal exit does, and with its entry removed.
    throw std::runtime_error("leave the scope");
  } catch (const std::runtime_error&) {
  }
  auto pool = ObjectPoolManager::FindPool<CachedDictionary<std::string, int>>();
  ASSERT_NE(pool, nullptr);
  // One free instance means the exception's dictionary is in the pool; another free one of the
  // same type left by other code would break the count.
  EXPECT_EQ(pool->FreeCount(), 1u) << "given back on the way out";
  using Dictionary = CachedDictionary<std::string, int>;
  EXPECT_TRUE(Dictionary::Get()->empty());
}

class ScreenshotTest : public ::testing::Test {
 protected:
  // Points the pictures folder at a temporary one, so a capture does not write among the user's
  // own files, and fixes the product name that becomes the subfolder.
  ScreenshotTest()
      : dir_(std::filesystem::temp_directory_path() /
             ("orlin_shots_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
              "_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)))) {
    std::filesystem::create_directories(dir_);
    engine::FileSystem::SetFolderPath(engine::SpecialFolder::MyPictures, dir_.string());
    FileUtilities::SetProductNameSource([] { return std::string("Orlin"); });
  }
  ~ScreenshotTest() override {
    engine::FileSystem::SetFolderPath(engine::SpecialFolder::MyPictures, "");
    FileUtilities::SetProductNameSource(nullptr);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
};

TEST_F(ScreenshotTest, TakesTheFirstFreeNumberUnderTheProductFolder) {
  engine::HeadlessApp app;
  const auto folder = dir_ / "Orlin";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "Screenshot_001.png") << "x";
  std::ofstream(folder / "Screenshot_002.png") << "x";

  const std::string path = ScreenshotCreator::PerformScreenshot();
  EXPECT_EQ(path, (folder / "Screenshot_003.png").string());
  EXPECT_TRUE(app.Log().Contains(engine::LogType::Log, "Created screenshot at: " + path));
  std::ifstream png(path, std::ios::binary);
  char magic[4] = {};
  png.read(magic, 4);
  // A PNG file starts with the byte 0x89 followed by the letters PNG, hence the offset of 1.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  std::ifstream old(folder / "Screenshot_001.png");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "x") << "never overwritten";

  // Without the product name the file goes straight into the pictures folder; another prefix there
  // has its own numbering from 001.
  const std::string plain = ScreenshotCreator::PerformScreenshot(false, "Shot");
  EXPECT_EQ(plain, (dir_ / "Shot_001.png").string());
}

TEST(ScreenshotCreatorTest, SceneDataSetsTheKeyCombination) {
  engine::HeadlessApp app;
  engine::SceneData data = engine::SceneData::Parse(R"({"nodes": [{"name": "Shots", "components": [
      {"class": "Quarn.ScreenshotCreator", "fields": {"prefix": "Shot", "keyCombination": [
          {"keyCode": 306, "state": 2}, {"keyCode": 112, "state": 0}]}}]}]})");
  // The error text is evaluated only if the check fails, so front() is not called on an empty
  // list.
  ASSERT_TRUE(data.Ok()) << data.Errors().front();
  engine::SceneInstance made = data.Instantiate();
  ASSERT_TRUE(made.Ok());
  ASSERT_EQ(made.roots.size(), 1u);
  auto* creator = made.roots[0]->GetComponent<ScreenshotCreator>();
  ASSERT_NE(creator, nullptr);
  // The default combination also has two keys, so a size of 2 shows that the authored list
  // replaces it; appending would give 4.
  ASSERT_EQ(creator->keyCombination.size(), 2u);
  EXPECT_EQ(creator->keyCombination[0].keyCode, 306);
  EXPECT_EQ(creator->keyCombination[0].state, ScreenshotCreator::State::Down);
  EXPECT_EQ(creator->keyCombination[1].keyCode, 112);
  EXPECT_EQ(creator->prefix, "Shot");
}

TEST(FileUtilitiesTest, DesktopFolderJoinsCompanyAndProduct) {
  const auto dir = std::filesystem::temp_directory_path() / "orlin_fileutil_test";
  engine::FileSystem::SetFolderPath(engine::SpecialFolder::LocalApplicationData, dir.string());
  FileUtilities::SetCompanyNameSource([] { return std::string("Maker"); });
  FileUtilities::SetProductNameSource([] { return std::string("Game"); });
  const engine::RuntimePlatform platform = engine::Application::Platform();
  // Read before the platform is changed, as the value Android is expected to return.
  const std::string persistent = engine::Application::PersistentDataPath();

  engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
  EXPECT_EQ(FileUtilities::PersistentDataPath(), (dir / "Maker" / "Game").string());
  EXPECT_TRUE(std::filesystem::is_directory(dir / "Maker" / "Game"));
  engine::Application::SetPlatform(engine::RuntimePlatform::Android);
  EXPECT_EQ(FileUtilities::PersistentDataPath(), persistent);

  engine::Application::SetPlatform(platform);
  engine::FileSystem::SetFolderPath(engine::SpecialFolder::LocalApplicationData, "");
  FileUtilities::SetCompanyNameSource(nullptr);
  FileUtilities::SetProductNameSource(nullptr);
  std::filesystem::remove_all(dir);
}

}  // namespace
