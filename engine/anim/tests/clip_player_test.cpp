// The single-clip player and state behaviours named in controller data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/testing/headless_app.h"

namespace engine {
namespace {

// Makes a clip that moves x from 0 to `to` in one second. Both tangents equal the slope, which
// makes the Hermite segment a straight line: with `to` = 10, x is 5 at half a second. No length is
// given, so it comes from the last key, and the name is set afterwards because the JSON has none.
std::shared_ptr<AnimationClipAsset> Clip(const std::string& name, bool loop, float to) {
  auto clip =
      AnimationClipAsset::Parse(R"({"loop": )" + std::string(loop ? "true" : "false") +
                                R"(, "curves": [{"property": "localPosition.x",
      "keys": [[0, 0, )" + std::to_string(to) +
                                ", " + std::to_string(to) + "], [1, " + std::to_string(to) + ", " +
                                std::to_string(to) + ", " + std::to_string(to) + "]]}]}");
  EXPECT_TRUE(clip);
  clip->SetName(name);
  return clip;
}

class ClipPlayerTest : public ::testing::Test {
 protected:
  HeadlessApp app;
  SceneNode* node = SceneNode::Create("drop");
  // Members are initialized in the order they are declared, so `app` and `node` must stay above
  // this one, whose initializer uses the node.
  Animation* animation = [this] {
    auto* a = node->AddComponent<Animation>();
    a->AddClip(Clip("fall", false, 10), "fall");
    a->AddClip(Clip("spin", true, 2), "spin");
    return a;
  }();
  float X() const { return node->GetTransform()->LocalPosition().x; }
};

TEST_F(ClipPlayerTest, AClipPlaysToItsEndAndStopsOnItsLastPose) {
  EXPECT_FALSE(animation->IsPlaying());
  EXPECT_EQ(animation->GetClipCount(), 2);
  ASSERT_NE(animation->GetClip("fall"), nullptr);
  EXPECT_FLOAT_EQ(animation->GetClip("fall")->Length(), 1.0f);
  ASSERT_TRUE(animation->Play("fall"));
  EXPECT_TRUE(animation->IsPlaying("fall"));
  EXPECT_FALSE(animation->IsPlaying("spin"));
  app.AdvanceSeconds(0.5);
  // The tolerance allows for the clip being a frame or so off the exact time.
  EXPECT_NEAR(X(), 5.0f, 0.2f);
  EXPECT_NEAR(animation->GetState("fall")->NormalizedTime(), 0.5f, 0.02f);
  // Now 1.1 s have passed, beyond the one-second clip. The exact 10 below needs the end pose to be
  // written before the player stops, not the pose of the last frame before the end.
  app.AdvanceSeconds(0.6);
  EXPECT_FALSE(animation->IsPlaying());
  EXPECT_FLOAT_EQ(X(), 10.0f);
  app.Step(10);
  EXPECT_FLOAT_EQ(X(), 10.0f) << "a stopped clip leaves the node alone";
}

TEST_F(ClipPlayerTest, PlayingAnotherClipStopsTheFirstAndALoopGoesOn) {
  animation->Play("fall");
  app.AdvanceSeconds(0.5);
  ASSERT_TRUE(animation->Play("spin"));
  EXPECT_FALSE(animation->IsPlaying("fall"));
  // Being replaced also rewinds the first clip, so a later Play starts it from the beginning.
  EXPECT_FLOAT_EQ(animation->GetState("fall")->time, 0.0f);
  app.AdvanceSeconds(2.25);
  EXPECT_TRUE(animation->IsPlaying("spin"));
  // 2.25 s wraps to 0.25 s, and 0.25 * 2 = 0.5.
  EXPECT_NEAR(X(), 0.5f, 0.05f) << "a quarter into its third loop";
  animation->Stop("fall");
  EXPECT_TRUE(animation->IsPlaying()) << "stopping a clip that is not playing changes nothing";
  animation->Stop();
  EXPECT_FALSE(animation->IsPlaying());
}

TEST_F(ClipPlayerTest, UnknownNamesWarnAndRewindShowsTheFirstPose) {
  EXPECT_FALSE(animation->Play("jump"));
  EXPECT_EQ(app.Log().Count(LogType::Warning), 1u);
  // Clips added by name do not become the default; that takes SetClip.
  EXPECT_FALSE(animation->Play()) << "no default clip";
  animation->Play("fall");
  app.AdvanceSeconds(0.5);
  animation->Rewind();
  // No step lies between, so Rewind itself writes the first pose, and the clip goes on playing.
  EXPECT_FLOAT_EQ(X(), 0.0f);
  EXPECT_TRUE(animation->IsPlaying("fall"));
}

TEST_F(ClipPlayerTest, TheDefaultClipPlaysWhenEnabledWithPlayAutomatically) {
  for (bool automatic : {true, false}) {
    SCOPED_TRACE(automatic);
    SceneNode* other = SceneNode::Create("star");
    // The node stays inactive while the component is set up, so that enabling happens once the
    // clip and the flag are in place.
    other->SetActive(false);
    auto* a = other->AddComponent<Animation>();
    a->SetPlayAutomatically(automatic);
    a->SetClip(Clip("shine", false, 3));
    other->SetActive(true);
    // SetClip alone makes the clip known under its own name, here "shine".
    EXPECT_EQ(a->IsPlaying("shine"), automatic);
  }
}

// Counts the hooks of the states it is named on.
struct Counting : StateMachineBehaviour {
  // Shared by all instances, since the animators create them and the test holds none. It outlives
  // a test, so each user has to clear it first.
  static inline std::vector<std::string> log;
  void OnStateEnter(Animator&, const AnimatorStateInfo& info, int) override {
    log.push_back(info.IsName("idle") ? "enter idle" : "enter other");
  }
  void OnStateExit(Animator&, const AnimatorStateInfo&, int) override { log.push_back("exit"); }
  ORLIN_REFLECT(Counting);
};

}  // namespace
}  // namespace engine

// The quoted name is what controller data writes under "behaviours", so it must match the JSON
// below.
ORLIN_TYPE(engine::Counting, engine::StateMachineBehaviour, "Test.Anim.Counting")
void engine::Counting::Reflect(ClassBuilder<Counting>&) {}

namespace engine {
namespace {

TEST(StateBehaviourDataTest, EachAnimatorMakesItsOwnBehavioursOfTheClassesTheDataNames) {
  HeadlessApp app;
  Counting::log.clear();
  auto controller = AnimatorController::Parse(R"({
    "parameters": [{"name": "Go", "type": "Trigger"}],
    "layers": [{"states": [
      {"name": "idle", "behaviours": ["Test.Anim.Counting", "No.Such.Class", "Engine.Animator"],
       "transitions": [{"to": "walk", "conditions": [{"parameter": "Go", "mode": "If"}]}]},
      {"name": "walk"}]}]})");
  ASSERT_TRUE(controller);
  // The warnings come at parsing, before any animator exists; the valid name in the same list is
  // kept.
  EXPECT_EQ(app.Log().Count(LogType::Warning), 2u) << "two names that are no state behaviours";
  Animator* a = SceneNode::Create("a")->AddComponent<Animator>();
  Animator* b = SceneNode::Create("b")->AddComponent<Animator>();
  a->SetController(controller);
  b->SetController(controller);
  // The default state is entered inside SetController, once per animator, without a step.
  EXPECT_EQ(Counting::log, (std::vector<std::string>{"enter idle", "enter idle"}));
  ASSERT_NE(a->GetBehaviour<Counting>(), nullptr);
  EXPECT_NE(a->GetBehaviour<Counting>(), b->GetBehaviour<Counting>());
  a->SetTrigger("Go");
  app.Step();
  // Only the first animator got the trigger, so there is one exit. "walk" names no behaviours and
  // therefore logs no enter, and with no duration the change is over in a single step.
  EXPECT_EQ(Counting::log, (std::vector<std::string>{"enter idle", "enter idle", "exit"}));
}

}  // namespace
}  // namespace engine
