/*
 * Checks the model of the state machine without a runtime: which node a machine is entered
 * through, where an exit leads, the order of any-state transitions, the hooks of a state, cloning
 * and the search for users of a parameter. Most tests wire transitions by hand onto a small tree
 * of one root and one sub-machine. Counting conditions then show which transitions were tested,
 * fired or told about the state. A transition without a destination counts as an exit, and much of
 * the file is about how such an exit finds its next node.
 */
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/testing/headless_app.h"
#include "state_machine_fixture.h"
#include "statemachine/conditions/core_conditions.h"

namespace smtest {
namespace {

using Quarn::StateMachine::SerializedState;
using Quarn::StateMachine::SerializedStateMachine;
using Quarn::StateMachine::SerializedTransition;
using Quarn::StateMachine::Conditions::SerializedCondition;

std::shared_ptr<SerializedState> State(SerializedStateMachine& machine, const std::string& name) {
  auto state = std::make_shared<SerializedState>();
  state->SetName(name);
  // The lookup by GuidHash further down depends on this call.
  state->OnEnable();  // its identity, as when it is loaded
  machine.AddNode(state);
  return state;
}

std::shared_ptr<SerializedStateMachine> Machine(const std::string& name) {
  auto machine = std::make_shared<SerializedStateMachine>();
  machine->SetName(name);
  machine->OnEnable();
  return machine;
}

// A transition holding one counting condition that answers `result`.
std::shared_ptr<SerializedTransition> Transition(bool result,
                                                 CountingCondition** condition = nullptr) {
  // The optional out pointer only observes the condition; the transition owns it, so it is valid
  // no longer than the transition.
  auto transition = std::make_shared<SerializedTransition>();
  auto counting = std::make_shared<CountingCondition>();
  counting->result = result;
  if (condition) *condition = counting.get();
  transition->AddCondition(counting);
  return transition;
}

// Root machine with states Start and Back and a sub-machine Sub holding Inner and Other.
class StateMachineModelTest : public ::testing::Test {
 protected:
  StateMachineModelTest() {
    root->SetDefaultNode(start.get());
    root->AddChildGraph(sub);
    sub->SetDefaultNode(inner.get());
  }
  // Members are built in this order, and it matters: the app comes first, and each machine has to
  // exist before State adds a node to it.
  engine::HeadlessApp app;
  std::shared_ptr<SerializedStateMachine> root = Machine("Root");
  std::shared_ptr<SerializedState> start = State(*root, "Start");
  std::shared_ptr<SerializedState> back = State(*root, "Back");
  std::shared_ptr<SerializedStateMachine> sub = Machine("Sub");
  std::shared_ptr<SerializedState> inner = State(*sub, "Inner");
  std::shared_ptr<SerializedState> other = State(*sub, "Other");
};

TEST_F(StateMachineModelTest, AMachineIsEnteredThroughItsFirstValidEntryElseItsDefault) {
  CountingCondition* failing = nullptr;
  CountingCondition* passing = nullptr;
  // The only entry fails its condition, so the machine falls back to its default, Inner.
  auto noEntry = Transition(false, &failing);
  noEntry->SetDestination(inner.get());
  sub->AddEntryTransition(noEntry);
  EXPECT_EQ(sub->GetFirstValidNode(), inner.get()) << "the default state";
  auto entry = Transition(true, &passing);
  entry->SetDestination(other.get());
  sub->AddEntryTransition(entry);
  EXPECT_EQ(sub->GetFirstValidNode(), other.get());
  // Asking for the node also fires the chosen entry: its conditions are told of the transition,
  // while those of the rejected entry are not.
  EXPECT_EQ(passing->transitioned, 1);
  EXPECT_EQ(failing->transitioned, 0);
  EXPECT_TRUE(entry->IsEntryTransition());
  EXPECT_FALSE(entry->IsAnyStateTransition());
  EXPECT_FALSE(entry->IsExit());

  // With neither an entry nor a default there is nothing to enter, and the result is null.
  auto empty = Machine("Empty");
  EXPECT_EQ(empty->GetFirstValidNode(), nullptr);
}

TEST_F(StateMachineModelTest, AnExitFollowsTheGraphTransitionsLeavingItsMachineElseTheEntry) {
  // No destination is set, which is what makes this an exit.
  auto exit = std::make_shared<SerializedTransition>();
  inner->AddTransition(exit);
  exit->SetSource(inner.get());
  EXPECT_TRUE(exit->IsExit());
  // No graph transition leaves Sub: the enclosing machine's entry (its default, Start).
  EXPECT_EQ(exit->GetNextNode(), start.get());

  CountingCondition* skipped = nullptr;
  // Added before the valid one, so the search has to test it, reject it and go on to the
  // transition to Back.
  auto invalid = Transition(false, &skipped);
  invalid->SetSourceGraph(sub.get());
  invalid->SetDestination(start.get());
  auto leave = Transition(true);
  leave->SetSourceGraph(sub.get());
  leave->SetDestination(back.get());
  root->AddGraphTransition(invalid);
  root->AddGraphTransition(leave);
  EXPECT_EQ(exit->GetNextNode(), back.get());
  EXPECT_EQ(skipped->validated, 1);

  // An exit from a state of the root machine re-enters the root.
  auto rootExit = std::make_shared<SerializedTransition>();
  // The source alone is enough to resolve the exit; the transition is never added to Back. The
  // root has no enclosing machine, so its own default, Start, is the answer.
  rootExit->SetSource(back.get());
  EXPECT_EQ(rootExit->GetNextNode(), start.get());
}

TEST_F(StateMachineModelTest, AnExitThatIsItselfAGraphTransitionDoesNotRecurse) {
  // Leaves Sub without a destination: resolving it collects the graph transitions leaving Sub,
  // itself among them.
  auto exit = Transition(true);
  // A source graph and no destination: a graph transition that is an exit as well.
  exit->SetSourceGraph(sub.get());
  root->AddGraphTransition(exit);
  auto second = Transition(true);
  second->SetSourceGraph(sub.get());
  root->AddGraphTransition(second);  // another exit: the two would ask each other
  EXPECT_TRUE(exit->IsExit());
  // Neither exit may resolve through the other, so the search ends at the entry of the enclosing
  // machine, Start.
  EXPECT_EQ(exit->GetNextNode(), start.get());

  // As a state's exit it takes the first that qualifies.
  auto stateExit = std::make_shared<SerializedTransition>();
  stateExit->SetSource(inner.get());
  // The first graph transition leaving Sub qualifies, but it is an exit itself and is resolved in
  // turn, which again gives Start.
  EXPECT_EQ(stateExit->GetNextNode(), start.get());
  // Without an enclosing machine it leads nowhere.
  auto lone = std::make_shared<SerializedTransition>();
  // Leaves the root as a graph, unlike the exit of a root state in the test before, which enters
  // the root again.
  lone->SetSourceGraph(root.get());
  EXPECT_EQ(lone->GetNextNode(), nullptr);
}

TEST_F(StateMachineModelTest, AnyStateTransitionsListOwnThenChildrenDepthFirst) {
  auto a = std::make_shared<SerializedTransition>();
  auto b = std::make_shared<SerializedTransition>();
  auto c = std::make_shared<SerializedTransition>();
  // Added child first, so the expected order a, b, c can only come from the tree: Root, then Sub,
  // then Deeper.
  sub->AddAnyStateTransition(b);
  root->AddAnyStateTransition(a);
  auto deeper = Machine("Deeper");
  sub->AddChildGraph(deeper);
  deeper->AddAnyStateTransition(c);
  const auto list = root->AnyStateTransitionsRecursive();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], a.get());
  EXPECT_EQ(list[1], b.get());
  EXPECT_EQ(list[2], c.get());
  EXPECT_TRUE(b->IsAnyStateTransition());
  // Both lookups start at the root and find a state of the sub-machine.
  EXPECT_EQ(root->FindStateByName("Other"), other.get());
  EXPECT_EQ(root->FindState(other->GuidHash()), other.get());
}

TEST_F(StateMachineModelTest, StateHooksReachEnabledActionsThenTheStatesOwnTransitions) {
  auto action = std::make_shared<TestAction>();
  auto disabled = std::make_shared<TestAction>();
  // Disabled before it is added; it stays in the state's list but gets no hooks.
  disabled->SetEnabled(false);
  start->AddAction(action);
  start->AddAction(disabled);
  CountingCondition* condition = nullptr;
  auto t = Transition(true, &condition);
  start->AddTransition(t);
  auto off = std::make_shared<CountingCondition>();
  off->SetEnabled(false);
  t->AddCondition(off);
  start->OnEnter();
  start->OnUpdate();
  // The fixed update must not count as an update: the condition below is told of one update, not
  // two.
  start->OnFixedUpdate();
  start->OnExit();
  EXPECT_EQ(action->entered, 1);
  EXPECT_EQ(disabled->entered, 0);
  EXPECT_EQ(condition->entered, 1);
  EXPECT_EQ(condition->updated, 1);
  EXPECT_EQ(condition->exited, 1);
  EXPECT_EQ(off->entered, 0) << "disabled conditions get no state hooks";
  // A disabled condition is skipped by the test but still told when the transition fires.
  off->result = false;
  // Holds although `off` now answers false, because only the enabled condition is asked.
  EXPECT_TRUE(t->Validate());
  t->OnTransitioned();
  EXPECT_EQ(off->transitioned, 1);
  EXPECT_EQ(start->GetAction<TestAction>(), action.get());
  std::vector<TestAction*> all;
  start->GetActions(all);
  // Collecting by type includes the disabled action.
  EXPECT_EQ(all.size(), 2u);
  // The two actions have the indices 0 and 1. An index past the end, or a negative one as below,
  // gives null.
  EXPECT_EQ(start->GetActionAt(2), nullptr);
  EXPECT_EQ(t->GetConditionAt(-1), nullptr);
}

TEST_F(StateMachineModelTest, CloningAStateWithAnEmptyActionLogsTheIndex) {
  auto controller = std::make_shared<TestController>();
  controller->SetName("C");
  start->AddAction(std::make_shared<TestAction>());
  // The empty slot is kept, at index 1, which is the index the log message has to name.
  start->AddAction(nullptr);
  {
    // The root graph is set in the editor outside play.
    const engine::RuntimePlatform platform = engine::Application::Platform();
    // SetGraph is called as in an editor that is not playing. Playing is switched on and the
    // platform restored before the controller is cloned.
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxEditor);
    engine::Application::SetPlaying(false);
    controller->SetGraph(root);
    engine::Application::SetPlaying(true);
    engine::Application::SetPlatform(platform);
  }
  auto clone = controller->Instantiate(engine::HideFlags::None);
  EXPECT_TRUE(app.Log().Contains(engine::LogType::Error,
                                 "Trying to instantiate a empty action at index 1 : Start"));
  // The clone keeps the empty slot too, so the indices of the actions match those of the original.
  auto* clonedStart = dynamic_cast<SerializedState*>(clone->Graph()->FindNodeByName("Start"));
  EXPECT_NE(clonedStart->GetActionAt(0), nullptr);
  EXPECT_EQ(clonedStart->GetActionAt(1), nullptr);
}

TEST(StateMachineUsersTest, TheObjectsUsingAParameterAreItsTransitionsAndStates) {
  // Created before the controller is loaded, so the engine is up while the asset is read.
  engine::HeadlessApp app;
  auto controller = LoadController(SampleDocument());
  auto* machine = controller->StateMachine();
  const auto users = controller->CollectObjectsUsingParameter("go");
  ASSERT_EQ(users.size(), 2u);
  // "go" is read by a condition of the transition at index 1. That transition is listed first,
  // then the state that holds it.
  EXPECT_EQ(users[0], machine->FindNodeByName("Idle")->GetTransitionAt(1));
  EXPECT_EQ(users[1], machine->FindNodeByName("Idle"));
  const auto speedUsers = controller->CollectObjectsUsingParameter("speed");
  // Run's action uses "speed" for both input and output, yet the state appears once, and the
  // action itself is not listed.
  ASSERT_EQ(speedUsers.size(), 1u);
  EXPECT_EQ(speedUsers[0], machine->FindNodeByName("Run"));
}

}  // namespace
}  // namespace smtest
