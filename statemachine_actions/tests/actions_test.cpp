// The action frame: every registered library action loads from scene data with its defaults,
// the parameter actions follow the wrapper rules, and the node tweens replay per entry.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_reader.h"
#include "engine/core/scene_node.h"
#include "engine/testing/headless_app.h"
#include "statemachine/binding/scene_node_state_machine.h"
#include "statemachine/runtime/state_machine_runtime.h"
#include "statemachine_actions/glide/transform_tweens.h"
#include "statemachine_actions/parameter/parameter_actions.h"

namespace {

using Quarn::SceneNodeStateMachine::SceneNodeController;
using Quarn::StateMachine::SerializedAction;
using Quarn::StateMachine::StateMachineRuntime;
namespace Actions = Quarn::StateMachine::Actions;

// Reader errors fail the test without stopping it, and an asset of another class comes back as
// null, which is why each test asserts the result before using it.
std::shared_ptr<SceneNodeController> Load(const nlohmann::json& document) {
  std::vector<std::string> errors;
  auto asset = engine::detail::ReadDataAsset(document, "test.asset.json", errors);
  for (const std::string& e : errors) ADD_FAILURE() << e;
  return std::dynamic_pointer_cast<SceneNodeController>(asset);
}

// A controller with the parameters count (Int), speed (Float), go and fired (Trigger), Self
// (SceneNode) and one state "Only" holding `actions`.
nlohmann::json Controller(nlohmann::json actions) {
  // nlohmann reads a braced list as an object when every element is a pair starting with a string,
  // and as an array otherwise, so the extra braces around the parameters and the single state are
  // what make them lists. `$asset` in `defaultNode` names the state's `$id`, not its `$name`.
  return {
      {"class", "Quarn.SceneNodeStateMachine.SceneNodeController"},
      {"fields",
       {{"id", "test"},
        {"parameterList",
         {{{"$type", "SerializedParameter"}, {"$id", "count"}, {"$name", "count"}, {"type", "Int"}},
          {{"$type", "SerializedParameter"},
           {"$id", "speed"},
           {"$name", "speed"},
           {"type", "Float"},
           {"defaultFloatValue", 1.5}},
          {{"$type", "SerializedParameter"}, {"$id", "go"}, {"$name", "go"}, {"type", "Trigger"}},
          {{"$type", "SerializedParameter"},
           {"$id", "fired"},
           {"$name", "fired"},
           {"type", "Trigger"}},
          {{"$type", "SerializedParameter"},
           {"$id", "self"},
           {"$name", "Self"},
           {"type", "SceneNode"}}}},
        {"rootGraph",
         {{"$type", "SerializedStateMachine"},
          {"$name", "Root"},
          {"defaultNode", {{"$asset", "only"}}},
          {"nodes",
           {{{"$type", "SerializedState"},
             {"$id", "only"},
             {"$name", "Only"},
             {"actions", std::move(actions)}}}}}}}}};
}

// Wrapper data that points at a controller parameter by its `$id`; the runtime calls in the tests
// use the `$name` instead, as in Bound("self") against SetObject("Self").
nlohmann::json Bound(const char* id) {
  return {{"constant", false}, {"parameter", {{"$asset", id}}}};
}

// Fills one state from the registry itself, so a newly registered action is covered without
// editing the test.
TEST(ActionRegistryTest, EveryLibraryActionLoadsWithItsDefaults) {
  engine::HeadlessApp app;
  const engine::ClassInfo& actionBase = engine::ClassOf<SerializedAction>();
  std::vector<std::string> names;
  nlohmann::json actions = nlohmann::json::array();
  for (const engine::ClassInfo* c : engine::ClassInfo::All()) {
    if (c->IsAbstract() || !c->IsSubclassOf(actionBase)) continue;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    if (c->FullName().rfind("Quarn.StateMachine.Actions.", 0) != 0) continue;
    names.push_back(c->FullName());
    // With `$type` alone, every field keeps its default.
    actions.push_back({{"$type", c->FullName()}});
  }
  // Eleven parameter actions and two tweens; further linked libraries can only raise the count,
  // hence no test for equality.
  ASSERT_GE(names.size(), 13u) << "the parameter actions and the node tweens";
  auto controller = Load(Controller(actions));
  ASSERT_TRUE(controller);
  auto* state = controller->StateMachine()->FindStateByName("Only");
  // The sizes must agree before the loop, which pairs action i with name i.
  ASSERT_EQ(state->NumActions(), static_cast<int>(names.size()));
  for (int i = 0; i < state->NumActions(); ++i) {
    SerializedAction* a = state->GetActionAt(i);
    ASSERT_NE(a, nullptr) << names[static_cast<std::size_t>(i)];
    EXPECT_EQ(a->Class()->FullName(), names[static_cast<std::size_t>(i)]);
    // A cross-cast: SerializedAction and IStateMachineAction are separate bases, so an action
    // deriving only from the first would load and still fail here.
    EXPECT_NE(dynamic_cast<Actions::IStateMachineAction*>(a), nullptr);
    if (auto* p = dynamic_cast<Actions::AbstractParameterAction*>(a)) {
      EXPECT_FALSE(p->everyFrame);
    }
    if (auto* g = dynamic_cast<Actions::AbstractGlideAction*>(a)) {
      EXPECT_EQ(g->Duration(), 1.0f);
      EXPECT_EQ(g->iterations, 1);
      EXPECT_FALSE(g->pauseOnExit);
    }
  }
}

// On entry count is written 5 and then 7, in list order. SetFloat has a constant as its target, so
// its 9 goes nowhere, and SetTrigger's value is marked non-constant without naming a parameter,
// which makes it unbound.
TEST(ParameterActionsTest, EveryFrameWritesAndTheLaterActionWins) {
  engine::HeadlessApp app;
  auto controller = Load(Controller({{{"$type", "Quarn.StateMachine.Actions.Parameter.SetInt"},
                                      {"everyFrame", true},
                                      {"parameter", Bound("count")},
                                      {"value", {{"value", 5}}}},
                                     {{"$type", "Quarn.StateMachine.Actions.Parameter.SetInt"},
                                      {"everyFrame", true},
                                      {"parameter", Bound("count")},
                                      {"value", {{"value", 7}}}},
                                     {{"$type", "Quarn.StateMachine.Actions.Parameter.SetFloat"},
                                      {"parameter", {{"value", 3.0}}},
                                      {"value", {{"value", 9.0}}}},
                                     {{"$type", "Quarn.StateMachine.Actions.Parameter.SetTrigger"},
                                      {"parameter", Bound("fired")},
                                      {"value", {{"constant", false}}}}}));
  ASSERT_TRUE(controller);
  StateMachineRuntime runtime(controller.get());
  // Set before the start, so the false read afterwards shows that the action cleared it.
  runtime.Controller()->SetTrigger("fired");
  runtime.Start(nullptr);
  EXPECT_EQ(runtime.Controller()->GetInt("count"), 7);
  EXPECT_FALSE(runtime.Controller()->GetBool("fired")) << "an unbound value clears the trigger";
  // Moves count off 7, so only a write during the update can bring it back.
  runtime.Controller()->SetInt("count", 1);
  runtime.Update();
  EXPECT_EQ(runtime.Controller()->GetInt("count"), 7) << "every frame, the last in the list";
  EXPECT_EQ(runtime.Controller()->GetFloat("speed"), 1.5f) << "a constant target is left";
}

// Two machines run one authored controller, each with its own Self: A goes from the origin to (0,
// 1, 0), B from (5, 0, 0) to (5, 1, 0).
TEST(GlideActionsTest, TweensReplayOnEachEntryAndEachMachineMovesItsOwnNode) {
  engine::HeadlessApp app;
  auto controller = Load(Controller({{{"$type", "Quarn.StateMachine.Actions.Glide.TweenPosition"},
                                      {"sceneNode", Bound("self")},
                                      {"endValue", {{"value", {0, 1, 0}}}},
                                      {"isRelativ", true},
                                      {"duration", {{"value", 0.5}}},
                                      {"finishedTrigger", Bound("fired")}}}));
  ASSERT_TRUE(controller);
  engine::SceneNode* a = engine::SceneNode::Create("A");
  engine::SceneNode* b = engine::SceneNode::Create("B");
  // Placed before the start, because the relative end is worked out from the position found on
  // entry.
  b->GetTransform()->SetPosition({5, 0, 0});
  StateMachineRuntime ra(controller.get()), rb(controller.get());
  // Self must be set before Start, whose entry makes the tween and needs the node for it.
  ra.Controller()->SetObject("Self", a);
  rb.Controller()->SetObject("Self", b);
  ra.Start(nullptr);
  rb.Start(nullptr);
  // Past the 0.5 second duration, so both tweens have completed.
  app.AdvanceSeconds(0.6);
  EXPECT_NEAR(a->GetTransform()->Position().y, 1.0f, 1e-4f);
  EXPECT_NEAR(b->GetTransform()->Position().y, 1.0f, 1e-4f);
  EXPECT_NEAR(b->GetTransform()->Position().x, 5.0f, 1e-4f) << "each clone caches its own node";
  EXPECT_TRUE(ra.Controller()->GetBool("fired")) << "completion sets the trigger";
  EXPECT_FALSE(controller->GetBool("fired")) << "the authored controller is untouched";

  // Re-entering replays the tween made at the first entry (the start it read then).
  ra.Stop();
  // Back to 0, so the 1 read below comes from the replay and is not left over from the first run.
  a->GetTransform()->SetPosition({0, 0, 0});
  ra.Start(nullptr);
  app.AdvanceSeconds(0.6);
  EXPECT_NEAR(a->GetTransform()->Position().y, 1.0f, 1e-4f);
}

}  // namespace
