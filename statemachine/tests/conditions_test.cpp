/*
 * Exercises the conditions that decide whether a transition may fire: triggers, an exit time and
 * typed comparisons. The trigger tests add transitions to states of the sample controller and ask
 * a state for its next node, which tests the conditions and, on a firing, lets them consume the
 * trigger. The exit time test moves the engine's clocks by exact frame steps. The comparison tests
 * need no controller: they call the operator functions directly and then check condition objects
 * holding constant operands.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/testing/headless_app.h"
#include "state_machine_fixture.h"
#include "statemachine/conditions/core_conditions.h"

namespace smtest {
namespace {

using namespace Quarn::StateMachine::Conditions;
using Quarn::StateMachine::SerializedState;
using Quarn::StateMachine::SerializedTransition;
using Quarn::StateMachine::StateMachineUtils;
using Quarn::StateMachine::Parameters::SerializedParameter;

class ConditionsTest : public ::testing::Test {
 protected:
  // Comes before the controller so that the engine is up while the controller loads and is still
  // there when it is released.
  engine::HeadlessApp app;
  std::shared_ptr<TestController> controller = LoadController(SampleDocument());
  // Points into the controller above, which must therefore be initialised first and kept alive.
  SerializedParameter* go = controller->GetParameter("go");

  // Adds a transition from one state to the other that holds while "go" is set. Transitions are
  // asked in the order they were added, so the order of calls decides the winner. The state keeps
  // the transition; the returned pointer lets a test change it afterwards.
  std::shared_ptr<SerializedTransition> OnTrigger(SerializedState& from, SerializedState& to) {
    auto t = std::make_shared<SerializedTransition>();
    auto trigger = std::make_shared<TriggerCondition>();
    trigger->parameter.SetParameter(go);
    t->AddCondition(trigger);
    t->SetDestination(&to);
    from.AddTransition(t);
    return t;
  }
};

TEST_F(ConditionsTest, TwoTransitionsOnOneTriggerFireOnceAndConsumeIt) {
  auto* machine = controller->StateMachine();
  auto* run = dynamic_cast<SerializedState*>(machine->FindNodeByName("Run"));
  auto* far = dynamic_cast<SerializedState*>(machine->FindNodeByName("Far"));
  auto* deep = dynamic_cast<SerializedState*>(machine->FindNodeByName("Deep"));
  OnTrigger(*run, *far);
  OnTrigger(*run, *deep);
  controller->SetTrigger("go");
  // Both transitions hold, and the first one added leads to Far. Its firing clears "go", so the
  // same question asked again finds neither holding.
  EXPECT_EQ(run->GetNextNode(), far);
  EXPECT_FALSE(controller->GetBool("go"));
  EXPECT_EQ(run->GetNextNode(), nullptr) << "the second sees the trigger consumed";
  // Nothing but a firing clears it: a set trigger stays set while nothing fires.
  controller->SetTrigger("go");
  app.Step(10);
  EXPECT_TRUE(controller->GetBool("go"));

  // A disabled trigger condition is skipped by the test but still consumes when its transition
  // fires for other reasons; unbound, a trigger never holds.
  auto t = OnTrigger(*far, *deep);
  // "go" is still set from the step above. With its one condition disabled the transition fires
  // anyway, and the trigger is cleared all the same.
  t->GetConditionAt(0)->SetEnabled(false);
  EXPECT_EQ(far->GetNextNode(), deep);
  EXPECT_FALSE(controller->GetBool("go"));
  TriggerCondition unbound;
  EXPECT_FALSE(unbound.Validate());
}

TEST_F(ConditionsTest, ExitTimeHoldsFromItsDeadlineOnTheChosenClock) {
  // Starts from 10 rather than 0, so that a deadline (10 + 2 = 12) cannot be mistaken for the bare
  // duration of 2.
  app.Step(40, 0.25);  // game time 10
  ASSERT_DOUBLE_EQ(engine::Time::TimeSinceStart(), 10.0);
  ExitTime exit;
  exit.time = Quarn::StateMachine::Parameters::FloatParameter(2.0f);
  EXPECT_TRUE(exit.Validate()) << "never entered: the deadline is 0";
  exit.OnStateEntered();
  // Seven steps of 0.25 reach 11.75, just short of 12. The next one lands exactly on 12, which
  // already counts. Quarters are exact in binary, so no rounding blurs that boundary.
  app.Step(7, 0.25);
  EXPECT_FALSE(exit.Validate());
  app.Step(1, 0.25);
  EXPECT_TRUE(exit.Validate()) << "holds from game time 12";

  // With the game clock slowed, the deadline set on the scaled clock (12 + 2) is compared with
  // the unscaled clock once `unscaled` is switched on after entry.
  engine::Time::SetTimeScale(0.5);
  // Both clocks read 12 here, so the new deadline is 14.
  exit.OnStateEntered();
  app.Step(4, 0.25);  // unscaled 13, scaled 12.5
  // The choice of clock is read again on each Validate, while the deadline stays as it was set on
  // entry.
  exit.unscaled = Quarn::StateMachine::Parameters::BoolParameter(true);
  EXPECT_FALSE(exit.Validate());
  app.Step(4, 0.25);  // unscaled 14, scaled 13
  EXPECT_TRUE(exit.Validate());
  exit.unscaled = Quarn::StateMachine::Parameters::BoolParameter(false);
  EXPECT_FALSE(exit.Validate()) << "the scaled clock has not reached it";
  // The scale is set through a static call and not through this fixture's app, so the test puts it
  // back itself.
  engine::Time::SetTimeScale(1.0);
}

TEST(CompareTest, OrderedComparisonsFollowTheirOperator) {
  using C = Comparer;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float one = 1.0f;
  // The nearest float above 1. Telling it apart from 1 shows that the float operators use no
  // tolerance.
  const float next = std::nextafter(one, 2.0f);
  struct Case {
    float a, b;
    C op;
    bool expected;
  };
  // NaN is unequal even to itself, so Equal and Less fail and NotEqual holds. The last row passes
  // an operator number outside those used above and expects false, although its operands are
  // equal.
  const Case floats[] = {{one, next, C::Equal, false}, {one, next, C::NotEqual, true},
                         {one, next, C::Less, true},   {one, one, C::LessOrEqual, true},
                         {2, 1, C::Greater, true},     {1, 1, C::GreaterOrEqual, true},
                         {nan, nan, C::Equal, false},  {nan, 1, C::NotEqual, true},
                         {nan, 1, C::Less, false},     {1, 1, static_cast<C>(9), false}};
  for (const Case& c : floats)
    EXPECT_EQ(StateMachineUtils::CompareFloat(c.a, c.b, c.op), c.expected)
        << c.a << " " << static_cast<int>(c.op) << " " << c.b;
  EXPECT_TRUE(StateMachineUtils::CompareInt(-3, 2, C::Less));
  EXPECT_FALSE(StateMachineUtils::CompareInt(2, 2, C::NotEqual));

  EXPECT_FALSE(StateMachineUtils::CompareString("Abc", "abc", C::Equal));
  EXPECT_TRUE(StateMachineUtils::CompareString("Abc", "abc", C::NotEqual));
  EXPECT_TRUE(StateMachineUtils::CompareString("apple", "banana", C::Less));
  EXPECT_TRUE(StateMachineUtils::CompareString(std::nullopt, std::nullopt, C::Equal));
  // A missing text orders before every text, also as the first one (no crash).
  EXPECT_TRUE(StateMachineUtils::CompareString(std::nullopt, "a", C::Less));
  EXPECT_TRUE(StateMachineUtils::CompareString("a", std::nullopt, C::Greater));
  EXPECT_TRUE(StateMachineUtils::CompareString(std::nullopt, std::nullopt, C::GreaterOrEqual));

  // This is the condition class, not the utility function of the same name. Plain floats assigned
  // to its operands act as constants.
  CompareFloat compare;
  compare.parameterA = 1.0f;
  compare.parameterB = 1.0f;
  EXPECT_FALSE(compare.Validate()) << "NotEqual by default";
  compare.comparer = C::Equal;
  EXPECT_TRUE(compare.Validate());
}

TEST(CompareTest, EqualityComparisonsHoldWithinThePartsTolerances) {
  // This test has no fixture, so it brings up its own engine for the objects created and destroyed
  // below.
  engine::HeadlessApp app;
  CompareVector3 v3;
  v3.parameterA = glm::vec3(1, 2, 3);
  // About 0.000001 apart counts as equal, while 0.0001 apart below does not, so the tolerance lies
  // between the two.
  v3.parameterB = glm::vec3(1, 2, 3.000001f);
  EXPECT_TRUE(v3.Validate());
  v3.parameterB = glm::vec3(1, 2, 3.0001f);
  EXPECT_FALSE(v3.Validate());
  v3.equals = false;
  EXPECT_TRUE(v3.Validate()) << "equals false asks for a difference";

  CompareVector2 v2;
  v2.parameterB = glm::vec2(0.000001f, 0.0f);
  EXPECT_TRUE(v2.Validate());

  CompareQuaternion q;
  const glm::quat turn = glm::angleAxis(0.5f, glm::vec3(0, 1, 0));
  q.parameterA = turn;
  q.parameterB = turn;
  EXPECT_TRUE(q.Validate());
  // A quaternion and its negation describe the same rotation, but the comparison looks at the
  // values and not at the rotation.
  q.parameterB = -turn;
  EXPECT_FALSE(q.Validate()) << "a quaternion and its negation differ";

  CompareColor color;
  EXPECT_TRUE(color.Validate()) << "both white by default";
  // The colours differ in alpha alone, so alpha takes part in the comparison.
  color.parameterB = glm::vec4(1, 1, 1, 0.5f);
  EXPECT_FALSE(color.Validate());

  auto object = std::make_shared<TestController>();
  CompareObject objects;
  objects.parameterA = object.get();
  EXPECT_FALSE(objects.Validate());
  // The shared pointer still holds the memory, so the operand is not dangling. It is the destroyed
  // mark that makes it equal to the unset parameterB.
  engine::Object::DestroyImmediate(object.get());
  EXPECT_TRUE(objects.Validate()) << "a destroyed object equals none";

  CompareInstance instances;
  EXPECT_TRUE(instances.Validate()) << "both none";

  CompareBool flag;
  EXPECT_TRUE(flag.Validate());
  flag.equals = false;
  EXPECT_FALSE(flag.Validate());
}

}  // namespace
}  // namespace smtest
