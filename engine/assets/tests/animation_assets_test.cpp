// Animator controllers and single clips as resources, and scene data that names them.
#include <gtest/gtest.h>

#include "content_folder.h"
#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/assets/resources.h"
#include "engine/assets/scene_data.h"
#include "engine/core/clone.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"

namespace assettest {
namespace {

using engine::AnimationClipAsset;
using engine::AnimatorController;
using engine::Resources;

// The files are written in the constructor, so they are in place before a test body asks for them.
// The broken controller is JSON that stops before its closing bracket.
class AnimationAssetsTest : public ContentFolderTest {
 protected:
  AnimationAssetsTest() {
    Write("Resources/Anim/Tree.controller.json", R"({
      "clips": [{"name": "sway", "loop": true, "curves": [
        {"property": "localPosition.x", "keys": [[0, 1, 0, 0], [1, 1, 0, 0]]}]}],
      "layers": [{"defaultState": "sway", "states": [{"name": "sway", "clip": "sway"}]}]})");
    // Each key begins with a time and a value, so this clip goes from 0 to -2 within half a
    // second, a slope of -4 that matches the other two numbers.
    Write("Resources/Anim/Drop.anim.json", R"({"curves": [
      {"property": "localPosition.y", "keys": [[0, 0, -4, -4], [0.5, -2, -4, -4]]}]})");
    Write("Resources/Anim/Splash.anim.json", R"({"loop": true})");
    Write("Resources/Anim/Broken.controller.json", "[1, 2");
  }
};

TEST_F(AnimationAssetsTest, ControllersAndClipsLoadByPathAndDamagedOnesGiveNone) {
  auto controller = Resources::Load<AnimatorController>("Anim/Tree");
  ASSERT_TRUE(controller);
  EXPECT_EQ(controller->Layers().at(0).states.at(0).name, "sway");
  // The second load has to return the same object, not an equal copy.
  EXPECT_EQ(Resources::Load<AnimatorController>("Anim/Tree"), controller) << "shared";
  auto drop = Resources::Load<AnimationClipAsset>("Anim/Drop");
  ASSERT_TRUE(drop);
  // The length is the time of the last key, and the name below is the file name without its folder
  // and endings.
  EXPECT_FLOAT_EQ(drop->Length(), 0.5f);
  EXPECT_EQ(drop->Name(), "Drop");
  EXPECT_FALSE(Resources::Load<AnimatorController>("Anim/Drop")) << "a clip is no controller";
  EXPECT_FALSE(Resources::Load<AnimatorController>("Anim/Broken"));
  // Two of the loads above give null, yet one error in all is expected.
  EXPECT_EQ(app_.Log().Count(engine::LogType::Error), 1u);
}

TEST_F(AnimationAssetsTest, SceneDataGivesAnimatorsTheirControllerAndPlayersTheirClips) {
  engine::SceneData data = engine::SceneData::Parse(R"({"nodes": [
    {"name": "Tree", "components": [{"class": "Engine.Animator",
                                     "fields": {"m_Controller": "Anim/Tree"}}]},
    {"name": "Drop", "components": [{"class": "Engine.Animation",
                                     "fields": {"m_Animation": "Anim/Drop",
                                                "m_Animations": ["Anim/Splash"]}}]}]})");
  ASSERT_TRUE(data.Ok());
  engine::SceneInstance made = data.Instantiate(nullptr);
  ASSERT_TRUE(made.Ok());
  auto* animator = made.roots.at(0)->GetComponent<engine::Animator>();
  ASSERT_TRUE(animator->Controller());
  auto* player = made.roots.at(1)->GetComponent<engine::Animation>();
  EXPECT_TRUE(player->IsPlaying("Drop")) << "played automatically";
  // One clip comes from m_Animation and one from the m_Animations list.
  EXPECT_EQ(player->GetClipCount(), 2);
  EXPECT_NE(player->GetClip("Splash"), nullptr);
  // A copy plays the same controller.
  engine::SceneNode* copy = engine::Instantiate(made.roots.at(0));
  // The copy must share the controller asset itself, so the pointers are compared.
  EXPECT_EQ(copy->GetComponent<engine::Animator>()->Controller(), animator->Controller());
  engine::SceneNode* dropCopy = engine::Instantiate(made.roots.at(1));
  EXPECT_EQ(dropCopy->GetComponent<engine::Animation>()->GetClipCount(), 2);
  // One second is twice the length of "Drop", which does not loop: it has stopped and y rests at
  // its last value, -2. "sway" loops, but its keys are both 1, so x is 1 at whatever point of the
  // loop this lands.
  app_.AdvanceSeconds(1.0);
  EXPECT_FLOAT_EQ(made.roots.at(0)->GetTransform()->LocalPosition().x, 1.0f);
  EXPECT_FLOAT_EQ(made.roots.at(1)->GetTransform()->LocalPosition().y, -2.0f);
  EXPECT_FALSE(player->IsPlaying());

  engine::SceneData missing = engine::SceneData::Parse(R"({"nodes": [
    {"name": "Tree", "components": [{"class": "Engine.Animator",
                                     "fields": {"m_Controller": "Anim/None"}}]}]})");
  // Only the result of Instantiate is tested, so it does not matter here whether parsing already
  // noticed the missing controller.
  EXPECT_FALSE(missing.Instantiate(nullptr).Ok())
      << "a missing controller is an error of the document";
}

}  // namespace
}  // namespace assettest
