// The habitat items' and animals' archetypes, found as the game finds them: each row of the
// shipped Items and Animals tables asks the art look-up for its archetype, which must load
// through the engine's bundles with its look, its anchors and its animator.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "backend/art/art_lists.h"
#include "backend/gamedata/animal_data.h"
#include "backend/gamedata/game_data_reader.h"
#include "backend/gamedata/item_data.h"
#include "engine/anim/animator.h"
#include "engine/core/application.h"
#include "engine/core/object.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/render/renderer.h"
#include "engine/testing/headless_app.h"

namespace {

namespace fs = std::filesystem;
namespace gd = Orlin::GameData;
using ArchetypePtr = engine::AssetPtr<engine::Archetype>;

// Each entry completes two anchor names: "Micro" is looked up as Anchors/Animal_Micro and
// Anchors/Camera_Micro.
constexpr const char* kSizes[] = {"Micro", "Small", "Medium", "Large", "Bird"};

// "Items" opens backend/JSON/Items_v1.json. The tests assert the row count right after the call,
// because an empty list would leave their loops nothing to check.
template <class Row>
std::vector<std::shared_ptr<Row>> ReadTable(const std::string& table) {
  std::ifstream in(fs::path(ORLIN_CONTENT_DIR) / "backend/JSON" / (table + "_v1.json"));
  std::stringstream text;
  text << in.rdbuf();
  return gd::GameDataReader(table).ReadList<Row>(text.str());
}

// Spawns models through the rows' own look-up and keeps them until the test ends. The art lists
// are reset before and after, so one test's lists are not carried into the next.
class WorldModels : public testing::Test {
 protected:
  WorldModels() {
    engine::Application::SetDataPath(ORLIN_CONTENT_DIR);
    Orlin::Art::ResetArtLists();
  }
  ~WorldModels() override {
    // This body runs before the members are destroyed, so the nodes go while app_ still exists.
    for (engine::SceneNode* node : made_) engine::Object::DestroyImmediate(node);
    engine::RoutineScheduler::Main().StopAll(this);
    Orlin::Art::ResetArtLists();
  }

  // The copy of the archetype the row's look-up hands out; null when it finds none.
  template <class Row>
  engine::SceneNode* Spawn(const Row& row) {
    // Set apart from the archetype, so a look-up that reports a null archetype ends the wait at
    // once.
    bool done = false;
    ArchetypePtr archetype;
    engine::RoutineScheduler::Main().Start(row.GetArchetype([&](const ArchetypePtr& found) {
      archetype = found;
      done = true;
    }),
                                           this);
    // The look-up is a routine and needs app steps to advance. Twenty steps bound the wait: a
    // look-up that has not reported by then leaves archetype null, and the caller's assertion
    // fails instead of the test hanging.
    for (int i = 0; i < 20 && !done; ++i) app_.Step();
    if (!archetype) return nullptr;
    engine::SceneNode* node = archetype->Instantiate();
    if (node) made_.push_back(node);
    return node;
  }

  // Every part of the model draws a mesh that was read.
  static void ExpectLook(const engine::SceneNode& root, const std::string& what) {
    const engine::SceneNode* model = root.FindChild("Model");
    ASSERT_NE(model, nullptr) << what;
    const auto filters = model->GetComponentsInChildren<engine::MeshFilter>();
    EXPECT_GE(filters.size(), 2u) << what << ": a model of a single part";
    for (const engine::MeshFilter* filter : filters)
      EXPECT_TRUE(filter->SharedMesh()) << what << ": a part without its mesh";
  }

  engine::HeadlessApp app_;
  std::vector<engine::SceneNode*> made_;
};

TEST_F(WorldModels, EveryItemHasItsLookAndAnAnimalAndCameraAnchorPerSize) {
  const auto items = ReadTable<gd::ItemData>("Items");
  ASSERT_EQ(items.size(), 10u);
  for (const auto& item : items) {
    const std::string what = item->Name + " in " + item->ArchetypeBundle();
    engine::SceneNode* root = Spawn(*item);
    ASSERT_NE(root, nullptr) << what;
    EXPECT_EQ(root->Name(), item->Name);
    ExpectLook(*root, what);
    for (const char* size : kSizes) {
      const engine::SceneNode* spot = root->FindChild(std::string("Anchors/Animal_") + size);
      const engine::SceneNode* camera = root->FindChild(std::string("Anchors/Camera_") + size);
      ASSERT_TRUE(spot && camera) << what << " lacks the anchors of size " << size;
      // The close-up camera looks at the visitor from in front and a little above.
      const glm::vec3 eye = camera->GetTransform()->Position();
      // Both vectors have unit length, so the dot product is the cosine of the angle between them:
      // above 0.97 means the camera aims less than about 14 degrees past the spot.
      const glm::vec3 toward = glm::normalize(spot->GetTransform()->Position() - eye);
      EXPECT_GT(glm::dot(camera->GetTransform()->Forward(), toward), 0.97f) << what << " " << size;
      EXPECT_GT(eye.y, spot->GetTransform()->Position().y) << what << " " << size;
    }
    const auto* animator = root->GetComponent<engine::Animator>();
    ASSERT_TRUE(animator && animator->Controller()) << what;
    EXPECT_NE(animator->Controller()->FindParameter(engine::Animator::StringToHash("upgrade")), -1)
        << what;
  }
  // Counted over the whole loop, so an error logged for one item fails the test even if its node
  // looked complete.
  EXPECT_EQ(app_.Log().Count(engine::LogType::Error), 0u);
}

TEST_F(WorldModels, EveryAnimalLeavesWithItsMoveOutClipOnTheLeaveTrigger) {
  const auto animals = ReadTable<gd::AnimalData>("Animals");
  ASSERT_EQ(animals.size(), 15u);
  for (const auto& animal : animals) {
    const std::string what = animal->Name + " in " + animal->ArchetypeBundle();
    engine::SceneNode* root = Spawn(*animal);
    ASSERT_NE(root, nullptr) << what;
    EXPECT_EQ(root->Name(), animal->Name);
    ExpectLook(*root, what);
    const engine::SceneNode* effect = root->FindChild("UpgradeEffect");
    ASSERT_NE(effect, nullptr) << what;
    EXPECT_FALSE(effect->ActiveSelf()) << what;

    auto* animator = root->GetComponent<engine::Animator>();
    ASSERT_TRUE(animator && animator->Controller()) << what;
    // Stays 0 when no clip name contains move_out, so the length check below reports a missing
    // clip and a too short one alike.
    float moveOut = 0;
    for (const engine::AnimationClip& clip : animator->Clips())
      if (clip.name.find("move_out") != std::string::npos) moveOut = clip.length;
    EXPECT_GT(moveOut, 0.5f) << what << ": no move_out clip long enough to be seen";

    engine::Transform* model = root->FindChild("Model")->GetTransform();
    // It stays idle, on its spot, until told to leave.
    for (int i = 0; i < 10; ++i) animator->Advance(0.1f);
    // Ten advances of 0.1 make one second of play without the trigger, so a controller that leaves
    // idle by itself is caught here.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("idle")) << what;
    EXPECT_FALSE(animator->IsInTransition(0)) << what;
    const glm::vec3 resting = model->LocalPosition();
    EXPECT_LT(glm::length(resting), 0.05f) << what;
    animator->SetTrigger("leave");
    // Plays the clip's length and half a second more for the change of state: a 1.0 second clip
    // gets about 15 advances of 0.1. The state read afterwards must still be move_out, so a
    // controller that has gone back to idle by then fails.
    for (float t = 0; t < moveOut + 0.5f; t += 0.1f) animator->Advance(0.1f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("move_out")) << what;
    // Gone from its spot, not just shuffling on it.
    EXPECT_GT(glm::length(model->LocalPosition() - resting), 0.3f) << what;
  }
  EXPECT_EQ(app_.Log().Count(engine::LogType::Error), 0u);
}

}  // namespace
