// The scene binding: a scene document with the runtime component plays its controller with
// "Self" set, passes forward, controls without a runtime, a replaced controller's runtime is
// disposed, destroying the node mid-state leaves the state; and the machine's save record.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/assets/scene_data.h"
#include "engine/core/application.h"
#include "engine/core/object.h"
#include "engine/assets/resources.h"
#include "foundation/serialization/custom_serializer.h"
#include "engine/testing/headless_app.h"
#include "engine/testing/temp_folder.h"
#include "state_machine_fixture.h"
#include "statemachine/binding/state_machine_record.h"
#include "statemachine/binding/state_machine_runtime_behaviour.h"

namespace smtest {
namespace {

using Quarn::SceneNodeStateMachine::SceneNodeController;
using Quarn::SceneNodeStateMachine::SceneNodeRuntime;

// A controller resource "StateMachines/Counter": parameters Self (SceneNode), laps (Int),
// speed (Float), go (Trigger), thing (Object); states Idle (default) and Lap, Idle -> Lap on "go".
const char* kController = R"({
  "class": "Quarn.SceneNodeStateMachine.SceneNodeController",
  "fields": {"id": "counter",
    "parameterList": [
      {"$type": "SerializedParameter", "$id": "self", "$name": "Self", "type": "SceneNode"},
      {"$type": "SerializedParameter", "$id": "laps", "$name": "laps", "type": "Int"},
      {"$type": "SerializedParameter", "$id": "speed", "$name": "speed", "type": "Float",
       "defaultFloatValue": 2},
      {"$type": "SerializedParameter", "$id": "go", "$name": "go", "type": "Trigger"},
      {"$type": "SerializedParameter", "$id": "thing", "$name": "thing", "type": "Object"}],
    "rootGraph": {"$type": "SerializedStateMachine", "$name": "Root",
      "defaultNode": {"$asset": "idle"},
      "nodes": [
        {"$type": "SerializedState", "$id": "idle", "$name": "Idle", "transitions": [
          {"$type": "Quarn.StateMachine.SerializedTransition", "destination": {"$asset": "lap"},
           "conditions": [{"$type": "TriggerCondition", "parameter": {"parameter": {"$asset": "go"}}}]}]},
        {"$type": "SerializedState", "$id": "lap", "$name": "Lap", "actions": [
          {"$type": "Quarn.StateMachine.Actions.Parameter.SetInt",
           "parameter": {"constant": false, "parameter": {"$asset": "laps"}},
           "value": {"value": 1}}]}]}}})";

// Each test starts with the controller file freshly written to a temporary folder and an engine
// without a window. Controllers are then reached by resource name, not by path.
class BindingTest : public ::testing::Test {
 protected:
  // The members exist before this body runs, so the application is already up when its data path
  // is set. The folders are made first because an ofstream creates no directories, and the
  // temporary stream closes at the end of its statement, so the whole text is on disk before a
  // test loads it.
  BindingTest() {
    std::filesystem::create_directories(folder.Path() / "Resources/StateMachines");
    std::ofstream(folder.Path() / "Resources/StateMachines/Counter.asset.json") << kController;
    engine::Application::SetDataPath(folder.Path().string());
  }
  // componentFields is pasted in as the JSON value of "fields", so it must be a complete object;
  // "{}" leaves each field at its default. A document error is reported but does not stop the
  // build. The result is null when no root was made or the first root has no runtime component,
  // and the caller does not own it.
  SceneNodeRuntime* Build(const std::string& componentFields) {
    const std::string scene = R"({"nodes": [{"name": "Runner", "components": [
        {"class": "Quarn.SceneNodeStateMachine.SceneNodeRuntime", "fields": )" +
                              componentFields + "}]}]}";
    engine::SceneData data = engine::SceneData::Parse(scene);
    EXPECT_TRUE(data.Ok()) << (data.Errors().empty() ? "" : data.Errors()[0]);
    engine::SceneInstance made = data.Instantiate();
    if (made.roots.empty()) return nullptr;
    return made.roots[0]->GetComponent<SceneNodeRuntime>();
  }
  // Declared before app, so the folder is created first and removed last, after the application
  // that reads from it has gone.
  engine::testing::TempFolder folder{"orlin-sm-"};
  engine::HeadlessApp app;
};

// The override of 7 must reach the component's own clone, while the loaded asset still reads its
// authored default of 2.
TEST_F(BindingTest, ASceneComponentPlaysItsControllerOnItsOwnNode) {
  SceneNodeRuntime* runner = Build(R"({"controller": "StateMachines/Counter",
      "parameterOverrides": [{"parameterName": "speed", "enabled": true, "floatValue": 7}]})");
  ASSERT_NE(runner, nullptr);
  ASSERT_NE(runner->Runtime(), nullptr);
  EXPECT_TRUE(runner->Runtime()->IsRunning());
  EXPECT_EQ(runner->GetObject("Self"), runner->Node());
  EXPECT_EQ(runner->GetFloat("speed"), 7.0f) << "the override, on the clone";
  EXPECT_EQ(runner->ControllerAsset()->GetFloat("speed"), 2.0f);
  // Setting the trigger changes no state by itself. The following frame takes Idle to Lap, and
  // Lap's SetInt action writes 1 into laps.
  runner->SetTrigger("go");
  app.Step();
  EXPECT_EQ(runner->Runtime()->State()->Name(), "Lap") << "the engine's frame drives it";
  EXPECT_EQ(runner->GetInt("laps"), 1);

  // Two objects on one controller keep their own values.
  SceneNodeRuntime* other = Build(R"({"controller": "StateMachines/Counter"})");
  // The first runner is in Lap with laps at 1 by now, so 0 and Idle here show that neither values
  // nor the current state pass between components.
  EXPECT_EQ(other->GetInt("laps"), 0);
  EXPECT_EQ(other->Runtime()->State()->Name(), "Idle");
}

TEST_F(BindingTest, WithoutPlayOnAwakeItWaitsAndWithoutAControllerItDoesNothing) {
  SceneNodeRuntime* idle = Build(R"({"controller": "StateMachines/Counter", "playOnAwake": false})");
  // Without playOnAwake the runtime is still built and its parameters can be used; it just has no
  // running state yet.
  ASSERT_NE(idle->Runtime(), nullptr);
  EXPECT_FALSE(idle->Runtime()->IsRunning());
  // Play with a state name enters that state directly: no trigger is set, Idle is not passed
  // through, and no frame is needed before the check.
  idle->Play("Lap");
  EXPECT_EQ(idle->Runtime()->State()->Name(), "Lap");

  // Without a controller the component is still created. The fault is reported through the log,
  // and the runtime stays null.
  SceneNodeRuntime* empty = Build("{}");
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(app.Log().Contains(engine::LogType::Error, "Missing controller assignment."));
  EXPECT_EQ(empty->Runtime(), nullptr);
  empty->Play();  // controls without a runtime do nothing
  empty->Pause();
  empty->Continue();
  empty->Stop();
  // A frame must also pass over a component that has no runtime.
  app.Step();
}

TEST_F(BindingTest, ANewControllerDisposesTheOldRuntimeAndDestroyingTheNodeLeavesTheState) {
  SceneNodeRuntime* runner = Build(R"({"controller": "StateMachines/Counter"})");
  // The Ref tests false once its object is destroyed, so it can be checked after the swap, when a
  // raw pointer could not be.
  engine::Ref<Quarn::StateMachine::StateMachineController> oldClone =
      runner->Runtime()->Controller();
  // Loads the same resource again, so the old and new machines come from one controller; what
  // changes is the clone. Self must be set anew on that clone, and the machine runs without a
  // further Play.
  runner->SetController(
      engine::Resources::Load<SceneNodeController>("StateMachines/Counter"), true);
  EXPECT_FALSE(oldClone) << "the previous runtime's clone is destroyed";
  EXPECT_EQ(runner->GetObject("Self"), runner->Node());
  EXPECT_TRUE(runner->Runtime()->IsRunning());

  runner->SetTrigger("go");
  app.Step();
  // Taken while the runner is in Lap and before its node is destroyed, because runner must not be
  // used after that. The check follows two more frames rather than coming straight after Destroy.
  engine::Ref<Quarn::StateMachine::StateMachineController> clone = runner->Runtime()->Controller();
  engine::Object::Destroy(runner->Node());
  app.Step(2);
  EXPECT_FALSE(clone);
}

// A record of the counter machine, mirroring a given controller.
class CounterRecord final : public Quarn::StateMachine::AbstractStateMachineRecord {
 public:
  // The controller goes to the base class and is not kept as the mirror, so a new record does not
  // write through until mirror is set.
  explicit CounterRecord(Quarn::StateMachine::StateMachineController* c = nullptr)
      : AbstractStateMachineRecord(c) {}
  // Not owned. While it is null the record answers from its own stored values.
  Quarn::StateMachine::StateMachineController* mirror = nullptr;
  Quarn::StateMachine::StateMachineController* GetController() override { return mirror; }
  // Nothing is given to the builder, so this class adds no field of its own to the saved form,
  // mirror included.
  ORLIN_REFLECT(CounterRecord) { (void)builder; }
};

}  // namespace
}  // namespace smtest

// The macro takes fully qualified names and stands at global scope, so the namespaces are closed
// before it and reopened after it.
ORLIN_TYPE(smtest::CounterRecord, Quarn::StateMachine::AbstractStateMachineRecord,
           "Test.StateMachine.CounterRecord")

namespace smtest {
namespace {

TEST_F(BindingTest, TheRecordSavesAndRestoresTheStateAndTheParameters) {
  SceneNodeRuntime* runner = Build(R"({"controller": "StateMachines/Counter"})");
  // Moves the machine to Lap first, so the record holds a state other than the default and laps
  // starts at 1.
  runner->SetTrigger("go");
  app.Step();
  auto* clone = runner->Runtime()->Controller();
  CounterRecord record(clone);
  EXPECT_EQ(record.Parameters().size(), 3u) << "laps, speed and go; not Self or thing";
  record.SetState(runner->Runtime()->State());
  record.mirror = clone;
  // With the mirror set, one call takes laps from 1 to 4 in the record and in the running clone.
  record.SetInt("laps", 4);
  EXPECT_EQ(clone->GetInt("laps"), 4) << "a setter writes the controller too";

  // A shared copy is made for the serializer, and its mirror is cleared so that the copy stands
  // apart from the live controller.
  auto saved = std::make_shared<CounterRecord>(record);
  saved->mirror = nullptr;
  const auto text = Quarn::Serialization::CustomSerializer::SerializeToString(saved);
  ASSERT_TRUE(text);
  auto back = Quarn::Serialization::CustomSerializer::DeserializeFromString<CounterRecord>(*text);
  ASSERT_TRUE(back);
  CounterRecord& loaded = *back;
  EXPECT_EQ(loaded.GetInt("laps"), 4) << "from the record, without a controller";
  EXPECT_EQ(loaded.CurrentStateUniqueHash(), runner->Runtime()->State()->GuidHash());

  // Restoring: the state by its hash and the values into a fresh machine.
  SceneNodeRuntime* fresh = Build(R"({"controller": "StateMachines/Counter", "playOnAwake": false})");
  // The values go in before the start, so laps is 4 for a moment; starting in Lap then runs its
  // SetInt action, which leaves 1.
  fresh->Runtime()->Controller()->InitializeParameters(loaded.Parameters());
  // The hash was taken from another clone's state. It finds the matching state here because clones
  // of one controller keep the same identities.
  fresh->Runtime()->Start(
      fresh->Runtime()->StateMachine()->FindState(loaded.CurrentStateUniqueHash()));
  EXPECT_EQ(fresh->Runtime()->State()->Name(), "Lap");
  EXPECT_EQ(fresh->GetInt("laps"), 1) << "Lap's entry sets 1 after the restore";

  // An unknown name gives the neutral value and a warning in the log, not an exception.
  EXPECT_EQ(loaded.GetInt("nothing"), 0);
  EXPECT_TRUE(app.Log().Contains(engine::LogType::Warning, "Parameter: nothing cannot be found!"));
  loaded.Reset();
  EXPECT_EQ(loaded.FindParameter("laps"), nullptr) << "a reset empties the lookups too";
}

}  // namespace
}  // namespace smtest

