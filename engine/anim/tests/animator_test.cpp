/*
 * Runs an animator on a small two-state controller and checks its states, parameters and the
 * transforms it writes. The fixture parses the controller and hands it to the animator, and the
 * tests then step a headless app by a chosen number of frames and seconds per frame. The arm's x
 * shows how far a fade has come, since it is 0 in one state and 4 in the other, while the body's y
 * scale shows the time inside the second state. The last test parses damaged data on its own and
 * looks at the loaded values and the warning count.
 */
#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/testing/headless_app.h"

namespace engine {
namespace {

// "idle" holds the arm at x = 0; "wave" holds it at x = 4 and grows the body over its one-second
// loop; "Go" fades
// idle into wave over 0.25 s; "Stop" (any state) jumps back to idle after wave's exit time.
constexpr const char* kController = R"({
  "parameters": [ {"name": "Go", "type": "Trigger"}, {"name": "Stop", "type": "Bool"},
                  {"name": "speed", "type": "Float", "default": 1.5},
                  {"name": "level", "type": "Int", "default": 2} ],
  "clips": [
    {"name": "idle", "loop": true, "curves": [
      {"path": "arm", "property": "localPosition.x", "keys": [[0, 0, 0, 0], [1, 0, 0, 0]]}]},
    {"name": "wave", "loop": true, "length": 1, "curves": [
      {"path": "arm", "property": "localPosition.x", "keys": [[0, 4, 0, 0], [1, 4, 0, 0]]},
      {"path": "", "property": "localScale.y", "keys": [[0, 1, 1, 1], [2, 3, 1, 1]]}]}
  ],
  "layers": [ {"name": "Base", "defaultState": "idle",
    "states": [
      {"name": "idle", "clip": "idle", "transitions": [
        {"to": "wave", "duration": 0.25, "conditions": [{"parameter": "Go", "mode": "If"}]},
        {"to": "nowhere"},
        {"to": "wave", "conditions": [{"parameter": "missing", "mode": "If"}]} ]},
      {"name": "wave", "clip": "wave"} ],
    "anyState": [ {"to": "idle", "hasExitTime": true, "exitTime": 1.5,
                   "conditions": [{"parameter": "Stop", "mode": "If"}]} ]} ]
})";

// Records the hooks one state sees (a run of updates as one entry).
struct Recorder : StateMachineBehaviour {
  // Filled in call order, so the tests can compare the whole sequence of hooks.
  std::vector<std::string> log;
  void OnStateEnter(Animator&, const AnimatorStateInfo&, int) override { log.push_back("enter"); }
  void OnStateUpdate(Animator&, const AnimatorStateInfo&, int) override {
    // Folding repeated updates keeps the expected logs independent of how many frames a test
    // steps.
    if (log.empty() || log.back() != "update") log.push_back("update");
  }
  void OnStateExit(Animator&, const AnimatorStateInfo&, int) override { log.push_back("exit"); }
};

class AnimatorTest : public ::testing::Test {
 protected:
  // `app` is a member, so it exists before this body creates nodes and its log already holds the
  // warnings from parsing, which BadNamesWarnAndChangeNothing looks for.
  AnimatorTest() {
    node = SceneNode::Create("body");
    arm = SceneNode::Create("arm", node);
    animator = node->AddComponent<Animator>();
    auto controller = AnimatorController::Parse(kController);
    EXPECT_TRUE(controller);
    animator->SetController(controller);
  }
  float ArmX() const { return arm->GetTransform()->LocalPosition().x; }

  HeadlessApp app;
  SceneNode* node;
  SceneNode* arm;
  Animator* animator;
};

TEST_F(AnimatorTest, TriggerCrossFadesOverTheClockAndReportsTheNextState) {
  // The recorders are attached after SetController has already entered idle, which is why idle's
  // log starts with "update" and not "enter".
  auto wave = std::make_shared<Recorder>();
  auto idle = std::make_shared<Recorder>();
  EXPECT_TRUE(animator->AddStateBehaviour("wave", wave));
  EXPECT_TRUE(animator->AddStateBehaviour("idle", idle));
  EXPECT_FALSE(animator->AddStateBehaviour("nowhere", idle));
  app.Step(6);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("idle"));
  // A hash of 0 means that no transition is running.
  EXPECT_EQ(animator->GetNextAnimatorStateInfo(0).shortNameHash, 0);

  animator->SetTrigger("Go");
  app.Step(1, 0.1);  // the transition begins in this update
  EXPECT_TRUE(animator->IsInTransition(0));
  app.Step(1, 0.1);
  const AnimatorStateInfo next = animator->GetNextAnimatorStateInfo(0);
  EXPECT_TRUE(next.IsName("wave"));
  // The update that starts the fade does not advance the new state, so after two steps of 0.1 s it
  // is only 0.1 in.
  EXPECT_NEAR(next.normalizedTime, 0.1f, 1e-4f);
  EXPECT_FLOAT_EQ(next.length, 1.0f);
  EXPECT_TRUE(next.loop);
  EXPECT_NEAR(ArmX(), 4.0f * 0.1f / 0.25f, 1e-3f) << "blended by the fade's progress";

  app.Step(2, 0.1);  // 0.3 s into the 0.25 s fade
  EXPECT_FALSE(animator->IsInTransition(0));
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("wave"));
  EXPECT_NEAR(ArmX(), 4.0f, 1e-4f);
  animator->Play("idle");
  // Had the trigger stayed set, idle's transition to wave would start again within these frames.
  app.Step(3);
  EXPECT_FALSE(animator->IsInTransition(0)) << "the trigger was consumed";
  EXPECT_EQ(wave->log, (std::vector<std::string>{"enter", "update", "exit"}));
  EXPECT_EQ(idle->log, (std::vector<std::string>{"update", "exit", "enter", "update"}));
}

TEST_F(AnimatorTest, ExitTimeGatesAnAnyStateTransition) {
  animator->Play("wave");
  // "Stop" is true from the start, so the exit time alone holds the transition back. It is
  // measured in wave's normalized time: 0.5 after five steps, 1.0 after ten and 1.6 after sixteen,
  // where it passes 1.5. The count runs on across loops, otherwise 1.5 could not be reached.
  animator->SetBool("Stop", true);
  app.Step(5, 0.1);
  // The scale curve rises by 1 per second from 1, so 0.5 s gives 1.5.
  EXPECT_NEAR(node->GetTransform()->LocalScale().y, 1.5f, 1e-4f);
  app.Step(5, 0.1);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("wave"));
  app.Step(6, 0.1);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("idle"));
  // The transition has no duration, so nothing of wave is left in the pose.
  EXPECT_FLOAT_EQ(ArmX(), 0.0f);
}

TEST_F(AnimatorTest, ParametersByNameAndHashWithDefaults) {
  EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 1.5f);
  // Names and hashes reach the same parameter; the mixed calls here would show it if they were
  // stored apart.
  EXPECT_EQ(animator->GetInteger(Animator::StringToHash("level")), 2);
  animator->SetInteger("level", 7);
  animator->SetFloat(Animator::StringToHash("speed"), 0.5f);
  EXPECT_EQ(animator->GetInteger("level"), 7);
  EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 0.5f);
  EXPECT_EQ(Animator::StringToHash("Go"), AnimatorStringToHash("Go"));
  // The hash is the CRC-32 of the name's bytes, read as a signed number.
  const struct {
    const char* name;
    // Both nonzero values have the top bit set, so as signed numbers they are negative; negative
    // hashes are valid.
    std::uint32_t crc;
  } hashes[] = {{"", 0u}, {"a", 0xE8B7BE43u}, {"123456789", 0xCBF43926u}};
  for (const auto& h : hashes)
    EXPECT_EQ(AnimatorStringToHash(h.name), static_cast<int>(h.crc)) << h.name;
  EXPECT_NE(Animator::StringToHash("Go"), Animator::StringToHash("go"));
}

TEST_F(AnimatorTest, BadNamesWarnAndChangeNothing) {
  animator->SetTrigger("Nope");
  animator->Play("nowhere");
  animator->CrossFade("nowhere", 0.5f);
  EXPECT_EQ(animator->GetFloat("Nope"), 0.0f);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("idle"));
  // This warning and the next come from parsing in the fixture, the third from the calls above.
  EXPECT_TRUE(app.Log().Contains(LogType::Warning, "missing state \"nowhere\""));
  EXPECT_TRUE(app.Log().Contains(LogType::Warning, "missing parameter \"missing\""));
  EXPECT_TRUE(app.Log().Contains(LogType::Warning, "no state of hash"));
  // The text is valid JSON, but its top level is an array rather than an object.
  EXPECT_EQ(AnimatorController::Parse("[1, 2]"), nullptr);
  // The transition on the missing parameter must be dropped whole: without its condition it would
  // have nothing left to wait for.
  app.Step(10);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("idle"))
      << "the dropped transitions never fire";
}

TEST_F(AnimatorTest, PlayAndCrossFadeInCode) {
  animator->Play("wave", 0, 0.5f);
  // Play takes effect at once: both the state info and the transform are checked before any step.
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-5f);
  EXPECT_NEAR(node->GetTransform()->LocalScale().y, 1.5f, 1e-4f);
  animator->CrossFade("idle", 0.5f);  // half of wave's one-second length
  app.Step(1, 0.25);
  // The fade lasts 0.5 s, so this step brings it halfway, from 4 to 2. Unlike a transition started
  // by a condition, a fade started in code advances in its first step.
  EXPECT_NEAR(ArmX(), 2.0f, 1e-3f);
  // In total 0.55 s, just past the end of the fade.
  app.Step(1, 0.3);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("idle"));
  ASSERT_EQ(animator->Clips().size(), 2u);
  EXPECT_FLOAT_EQ(animator->Clips()[0].length, 1.0f) << "the last key's time";
  EXPECT_FLOAT_EQ(animator->Clips()[1].length, 1.0f) << "set, shorter than its curves";
}

TEST_F(AnimatorTest, UnscaledAnimatorRunsAtTimeScaleZero) {
  Time::SetTimeScale(0.0);
  animator->Play("wave");
  app.Step(30);
  // Thirty frames pass, but scaled time stands still.
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
  animator->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
  app.Step(30);
  // A default step is 1/60 s, so thirty give 0.5 s. The frames before the mode changed are not
  // made up for.
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-3f);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The four warnings are the text default of "n", the text given for "loop", and the two damaged
// keys. Null values, the unknown key, the huge integer and the weight of 7 are dealt with
// silently.
TEST(AnimatorControllerData, ValuesOfTheWrongKindKeepTheirDefaultsAndDamagedKeysAreLeftOut) {
  HeadlessApp app;
  auto controller = AnimatorController::Parse(R"({
    "parameters": [{"name": "big", "type": "Int", "default": 1e20},
                   {"name": "n", "type": "Float", "default": "two"}],
    "clips": [{"name": "c", "loop": "yes", "length": null, "unknown": 1, "curves": [
      {"property": "localScale.y", "keys": [[0, 1], [1, "x"], [2], [3, 4, 5, 6]]}]}],
    "layers": [{"weight": 7, "states": [{"name": "s", "clip": "c", "speed": null}]}]})");
  ASSERT_TRUE(controller);
  const auto& params = controller->Parameters();
  ASSERT_EQ(params.size(), 2u);
  EXPECT_EQ(params[0].defaultInt, std::numeric_limits<int>::max()) << "clamped, not overflowed";
  EXPECT_EQ(params[1].defaultFloat, 0.0f);
  ASSERT_EQ(controller->Clips().size(), 1u);
  const AnimationClip& clip = controller->Clips()[0];
  EXPECT_FALSE(clip.loop);
  ASSERT_EQ(clip.bindings.size(), 1u);
  // Kept are the key with two numbers and the one with four; [1, "x"] and [2] are dropped.
  ASSERT_EQ(clip.bindings[0].curve.Length(), 2u);
  EXPECT_EQ(clip.bindings[0].curve.Keys()[1].outTangent, 6.0f);
  EXPECT_EQ(clip.length, 3.0f) << "no length given: up to the last key";
  // The weight of 7 comes out as 1.
  EXPECT_EQ(controller->Layers()[0].defaultWeight, 1.0f);
  EXPECT_EQ(controller->Layers()[0].states[0].speed, 1.0f);
  // One warning per damaged key, one per value of the wrong kind; unknown keys are skipped.
  EXPECT_EQ(app.Log().Count(LogType::Warning), 4u);
  // The warning gives the path of the value with its array indices, so an author can find it in a
  // large file.
  EXPECT_TRUE(app.Log().Contains(LogType::Warning, "field \"clips[0].loop\""));
  EXPECT_TRUE(app.Log().Contains(LogType::Warning, "field \"parameters[1].default\""));
}

}  // namespace
}  // namespace engine
