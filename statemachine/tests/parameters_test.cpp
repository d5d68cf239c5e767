/*
 * Checks the typed parameters of a controller and what reads or writes them. A parameter has an
 * authored default and, while playing, slots that start from it; wrappers, overrides and records
 * all work on those slots. The headless application starts out playing, so authoring steps switch
 * that off for the length of a block. Further tests follow values through clones, where parameters
 * inside the controller are copied and one outside it is shared, and through saved text and back.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/scene_node.h"
#include "engine/testing/headless_app.h"
#include "foundation/core/mode_exceptions.h"
#include "foundation/serialization/custom_serializer.h"
#include "state_machine_fixture.h"
#include "statemachine/graphs/graph_utilities.h"
#include "statemachine/parameters/parameter_attribute.h"
#include "statemachine/parameters/parameter_override.h"
#include "statemachine/parameters/parameter_record.h"

namespace smtest {
namespace {

using namespace Quarn::StateMachine::Parameters;
using Quarn::StateMachine::SerializedState;

// Authoring (outside play) for the scope of a test step.
struct Authoring {
  // The playing flag belongs to the whole application, so this is declared in a block of its own:
  // the destructor turns play back on at the closing brace, also when a failed assertion leaves
  // early. It sets true rather than the former value, so it is meant to be entered from play.
  Authoring() { engine::Application::SetPlaying(false); }
  ~Authoring() { engine::Application::SetPlaying(true); }
};

// A parameter of no controller (of the default kind, Bool: wrappers read their own slot).
std::shared_ptr<SerializedParameter> MakeParameter(const std::string& name) {
  // OnEnable is called by hand, after the name is set, because no controller is there to enable
  // this parameter.
  auto p = std::make_shared<SerializedParameter>();
  p->SetName(name);
  p->OnEnable();
  return p;
}

// Gives the first action of Run in the tree of the controller passed in, so the same call reaches
// the authored action or a clone's. The state and action must exist with these classes, and the
// reference is good while that controller lives.
TestAction& RunAction(TestController& controller) {
  auto* run = dynamic_cast<SerializedState*>(controller.StateMachine()->FindNodeByName("Run"));
  return *dynamic_cast<TestAction*>(run->GetActionAt(0));
}

class ParametersTest : public ::testing::Test {
 protected:
  engine::HeadlessApp app;
  // Loaded afresh for each test, after the engine is up, so written slots do not carry over.
  std::shared_ptr<TestController> controller = LoadController(SampleDocument());
};

TEST_F(ParametersTest, ASlotStartsAtItsDefaultAndKeepsWhatIsWritten) {
  SerializedParameter& speed = *controller->GetParameter("speed");
  EXPECT_EQ(speed.Hash(), Quarn::Graphs::GraphUtilities::StringToHash("speed"));
  EXPECT_EQ(speed.Type(), ParameterType::Float);
  EXPECT_EQ(speed.OwningController(), controller.get());
  EXPECT_FLOAT_EQ(controller->GetFloat("speed"), 2.5f);
  // The hash of the name serves in place of the name itself.
  controller->SetFloat(speed.Hash(), 7.0f);
  EXPECT_FLOAT_EQ(speed.FloatValue(), 7.0f);
  // Every kind has a slot; the kind is not compared: a trigger write to a float parameter.
  controller->SetTrigger("speed");
  // A trigger is kept in the bool slot, so that is where the write shows.
  EXPECT_TRUE(speed.BoolValue());
  // A name or id that matches nothing gives the neutral values and ignores writes.
  controller->SetFloat("nothing", 3.0f);
  EXPECT_EQ(controller->GetFloat("nothing"), 0.0f);
  // Neutral values are not all zero: a colour is opaque black and a quaternion is the identity,
  // which glm writes with w first.
  EXPECT_EQ(controller->GetColor(12345), glm::vec4(0, 0, 0, 1));
  EXPECT_EQ(controller->GetQuaternion("nothing"), glm::quat(1, 0, 0, 0));
  EXPECT_EQ(controller->GetObject("nothing"), nullptr);
  EXPECT_EQ(controller->FindParameter("Speed"), -1) << "names compare exactly";
  EXPECT_EQ(controller->GetParameters(ParameterType::Trigger).size(), 1u);
  // The sample has two parameters, so 2 is past the end. This accessor throws for it, while the
  // one below returns null for the same number.
  EXPECT_THROW(controller->GetParameterAt(2), engine::ArgumentOutOfRangeException);
  EXPECT_EQ(controller->GetSerializedParameter(2), nullptr);
}

TEST_F(ParametersTest, SlotsAreWrittenOnlyWhilePlayingAndDefaultsOnlyWhileAuthoring) {
  SerializedParameter& speed = *controller->GetParameter("speed");
  // The application is playing here, so defaults and names are locked. The block below turns this
  // round: slots are locked and the default may change.
  EXPECT_THROW(speed.SetDefaultFloatValue(1.0f), Quarn::EditorOnlyException);
  EXPECT_THROW(speed.SetParameterName("fast"), Quarn::EditorOnlyException);
  {
    Authoring authoring;
    EXPECT_THROW(speed.SetFloatValue(9.0f), Quarn::PlayingOnlyException);
    EXPECT_THROW(speed.GetInstanceValue(), Quarn::PlayingOnlyException);
    // A record is taken from the slots, so it cannot be made while authoring.
    EXPECT_THROW({ ParameterRecord record(speed); }, Quarn::PlayingOnlyException);
    bool dirty = false;
    controller->OnControllerDirty = [&dirty] { dirty = true; };
    speed.SetDefaultFloatValue(4.0f);
    EXPECT_TRUE(dirty);
    EXPECT_FLOAT_EQ(speed.FloatValue(), 4.0f) << "authoring reads the default";
  }
  // The refused write of 9 left no trace, and an unwritten slot follows its default, here from 2.5
  // to 4.
  EXPECT_FLOAT_EQ(speed.FloatValue(), 4.0f) << "the slot was never written";
}

TEST_F(ParametersTest, WrappersReadTheirConstantOrTheBoundParameter) {
  SerializedParameter& speed = *controller->GetParameter("speed");
  // A wrapper built from a value starts out constant. Binding a parameter does not change that;
  // SetConstant(false) is needed before reads and writes reach the parameter.
  FloatParameter wrapper(1.5f);
  wrapper.SetParameter(&speed);
  EXPECT_FLOAT_EQ(wrapper.Value(), 1.5f) << "a constant ignores its parameter";
  wrapper.SetValue(8.0f);
  EXPECT_FLOAT_EQ(wrapper.Value(), 1.5f);
  EXPECT_FLOAT_EQ(speed.FloatValue(), 2.5f) << "a write to a constant changes nothing";
  wrapper.SetConstant(false);
  EXPECT_FLOAT_EQ(wrapper.Value(), 2.5f);
  // The same write that was dropped above now goes through to the parameter.
  wrapper.SetValue(8.0f);
  EXPECT_FLOAT_EQ(speed.FloatValue(), 8.0f);

  // Conversions truncate toward zero.
  EXPECT_EQ(static_cast<int>(FloatParameter(-2.7f)), -2);
  EXPECT_EQ(IntParameter(3.9f).Value(), 3);
  // Reference-only wrappers without a parameter read neutral values and drop writes.
  TriggerParameter trigger;
  EXPECT_FALSE(trigger.IsConstant());
  trigger.SetValue(true);
  EXPECT_FALSE(trigger.Value());
  InstanceParameter instance;
  EXPECT_EQ(instance.Value(), nullptr);

  // Object slots: a scene-node wrapper reads an object that is not a node as none; a
  // destroyed runtime object falls back to the default.
  SerializedParameter& go = *controller->GetParameter("go");
  auto other = std::make_shared<SerializedParameter>();
  go.SetObjectValue(other.get());
  ObjectParameter object;
  object.SetParameter(&go);
  object.SetConstant(false);
  SceneNodeParameter node;
  node.SetParameter(&go);
  node.SetConstant(false);
  EXPECT_EQ(object.Value(), other.get());
  EXPECT_EQ(node.Value(), nullptr);
  engine::SceneNode* sceneNode = engine::SceneNode::Create("n");
  // Both wrappers are bound to the same slot, so this replaces the object that the other wrapper
  // reads as well.
  node.SetValue(sceneNode);
  EXPECT_EQ(node.Value(), sceneNode);
  engine::Object::DestroyImmediate(sceneNode);
  EXPECT_EQ(object.Value(), nullptr) << "the default object (none) replaces a destroyed one";
}

TEST_F(ParametersTest, ClonesHaveTheirOwnValuesWhileAnOutsideParameterIsShared) {
  auto outside = MakeParameter("outside");
  // The authored action's output is bound to a parameter of no controller.
  RunAction(*controller).output.SetParameter(outside.get());
  // Cloned after the output was bound, so both clones carry that binding.
  auto first =
      std::dynamic_pointer_cast<TestController>(controller->Instantiate(engine::HideFlags::None));
  auto second =
      std::dynamic_pointer_cast<TestController>(controller->Instantiate(engine::HideFlags::None));
  TestAction& a = RunAction(*first);
  TestAction& b = RunAction(*second);
  // The input is bound to a parameter of the controller, so each clone's action is pointed at its
  // own copy. The outside parameter belongs to no cloned tree and stays the same object for both.
  EXPECT_EQ(a.input.Parameter(), first->GetParameter("speed"));
  EXPECT_EQ(b.input.Parameter(), second->GetParameter("speed"));
  EXPECT_NE(first->GetParameter("speed"), controller->GetParameter("speed"));
  EXPECT_EQ(a.output.Parameter(), outside.get());
  EXPECT_EQ(b.output.Parameter(), outside.get());

  first->SetFloat("speed", 10.0f);
  EXPECT_FLOAT_EQ(second->GetFloat("speed"), 2.5f);
  EXPECT_FLOAT_EQ(controller->GetFloat("speed"), 2.5f) << "the authored controller is untouched";
  a.OnStateUpdated();  // output = input + 1, into the shared outside parameter
  // The first clone's action wrote 10 + 1 = 11, and the second clone reads it through the shared
  // parameter.
  EXPECT_FLOAT_EQ(b.output.Value(), 11.0f);
  EXPECT_TRUE(a.IsUsingParameter("speed"));
  EXPECT_FALSE(a.IsUsingParameter("Speed")) << "names compare with letter case";
  EXPECT_EQ(first->CollectObjectsUsingParameters().size(), 3u);  // trigger, input, output
}

TEST_F(ParametersTest, EnabledOverridesWriteEveryAuthoredSlot) {
  SerializedParameter& speed = *controller->GetParameter("speed");
  // The override copies the parameter's name and values when it is made. The setters below change
  // the override and leave the parameter alone until it is applied.
  ParameterOverride fast(speed);
  EXPECT_EQ(fast.ParameterName(), "speed");
  EXPECT_FLOAT_EQ(fast.FloatValue(), 2.5f);
  fast.SetFloat(9.0f);
  fast.SetInt(4);
  fast.SetString("quick");
  fast.SetColor({1, 0, 0, 1});
  // Copied before fast is enabled, so the copy stays disabled.
  ParameterOverride disabled = fast;
  // Has no parameter name, so even when enabled it finds nothing to write to.
  ParameterOverride unknown;
  {
    Authoring authoring;
    fast.SetEnabled(true);
    unknown.SetEnabled(true);
  }
  EXPECT_THROW(fast.SetEnabled(false), Quarn::EditorOnlyException);
  disabled.SetFloat(1.0f);
  // The float parameter receives the int, the text and the colour too, because an override writes
  // the slots without looking at the kind.
  controller->ApplyParameterOverrides({disabled, fast, unknown});
  EXPECT_FLOAT_EQ(speed.FloatValue(), 9.0f);
  EXPECT_EQ(speed.IntValue(), 4);
  EXPECT_EQ(speed.StringValue(), "quick");
  EXPECT_EQ(speed.ColorValue(), glm::vec4(1, 0, 0, 1));
}

TEST_F(ParametersTest, ARecordTravelsThroughTheObjectStreamWithoutItsObjects) {
  SerializedParameter& speed = *controller->GetParameter("speed");
  speed.SetFloatValue(6.5f);
  speed.SetStringValue("hi");
  speed.SetVector3Value({1, 2, 3});
  // A live object cannot be written as text. The record holds it in memory, and it is unset after
  // the round trip.
  speed.SetObjectValue(controller.get());
  auto record = std::make_shared<ParameterRecord>(speed);
  EXPECT_EQ(record->objectValue.Get(), controller.get());
  const auto text = Quarn::Serialization::CustomSerializer::SerializeToString(record);
  ASSERT_TRUE(text);
  auto back = Quarn::Serialization::CustomSerializer::DeserializeFromString<ParameterRecord>(*text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name, "speed");
  EXPECT_EQ(back->hash, speed.Hash());
  EXPECT_EQ(back->type, ParameterType::Float);
  EXPECT_FLOAT_EQ(back->floatValue, 6.5f);
  EXPECT_EQ(back->stringValue, "hi");
  EXPECT_EQ(back->vector3Value.ToVector3(), glm::vec3(1, 2, 3));
  EXPECT_FALSE(back->objectValue.IsSet());

  // Restoring keeps the parameter's current object (the record carries none).
  auto clone =
      std::dynamic_pointer_cast<TestController>(controller->Instantiate(engine::HideFlags::None));
  SerializedParameter& cloned = *clone->GetParameter("speed");
  // Set before restoring, so that the check at the end can tell a kept object from a cleared one.
  cloned.SetObjectValue(clone.get());
  clone->InitializeParameters({*back});
  EXPECT_FLOAT_EQ(cloned.FloatValue(), 6.5f);
  EXPECT_EQ(cloned.StringValue(), "hi");
  EXPECT_EQ(cloned.ObjectValue(), clone.get());
}

TEST(ParameterAttributeTest, AClassTypeMustBeAnEngineObject) {
  engine::HeadlessApp app;
  ParameterAttribute attribute(ParameterAttribute::ParameterReference);
  attribute.SetClassType(&engine::ClassOf<engine::SceneNode>());
  // Refused with a logged error, because a ParameterRecord is not an engine object; the class set
  // before it stays in force. Null is accepted and clears the class.
  attribute.SetClassType(&engine::ClassOf<ParameterRecord>());
  EXPECT_EQ(attribute.ClassType(), &engine::ClassOf<engine::SceneNode>());
  EXPECT_TRUE(app.Log().Contains(engine::LogType::Error, "must derive from"));
  attribute.SetClassType(nullptr);
  EXPECT_EQ(attribute.ClassType(), nullptr);
}

}  // namespace
}  // namespace smtest
