// The runtime on the sample controller: entering and updating in one frame, one transition a
// frame with any-state transitions first, the play controls and their pause counter, and
// disposal leaving the current state.
#include "statemachine/runtime/state_machine_runtime.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/testing/headless_app.h"
#include "state_machine_fixture.h"
#include "statemachine/conditions/core_conditions.h"
#include "statemachine/model/serialized_state_machine.h"

namespace smtest {
namespace {

using Quarn::StateMachine::PlayState;
using Quarn::StateMachine::SerializedState;
using Quarn::StateMachine::SerializedStateMachine;
using Quarn::StateMachine::SerializedTransition;
using Quarn::StateMachine::StateMachineRuntime;
using Log = std::vector<std::string>;

// The actions that log are the copies inside a runtime's clone, which the test never touches
// directly; they reach the log of the running test through this pointer. The fixture sets it and
// clears it again.
Log* gLog = nullptr;

// Logs "<state>:enter", ":update" and ":exit".
class LogAction final : public Quarn::StateMachine::SerializedAction {
 public:
  void OnStateEnter() override { Add("enter"); }
  void OnStateUpdated() override { Add("update"); }
  void OnStateExit() override { Add("exit"); }
  ORLIN_REFLECT(LogAction) { (void)builder; }

 private:
  // Writes entries such as "Idle:enter". Nothing is written without a running fixture or for an
  // action that belongs to no state.
  void Add(const char* what) {
    if (gLog && Parent()) gLog->push_back(Parent()->Name() + ":" + what);
  }
};

class RuntimeTest : public ::testing::Test {
 protected:
  // The actions go onto the authored controller before a test creates its runtime, so the clone
  // made from it carries them too.
  RuntimeTest() {
    gLog = &log;
    for (const char* name : {"Idle", "Run", "Deep", "Far"}) {
      SerializedState* s = StateNamed(*controller, name);
      s->AddAction(std::make_shared<LogAction>());
    }
  }
  // Runs before the members are destroyed. The log goes first of these and the controller after
  // it, so a hook fired during that teardown must no longer find the log.
  ~RuntimeTest() override { gLog = nullptr; }
  // The authored controller and a runtime's clone give different objects for the same name, so
  // pass the one whose state is meant. The search reaches into sub-machines: Deep and Far are not
  // in the root.
  static SerializedState* StateNamed(Quarn::StateMachine::StateMachineController& c,
                                     const char* name) {
    return c.StateMachine()->FindStateByName(name);
  }
  // An any-state transition of `machine` to `to` on the trigger "go".
  void AnyStateOnGo(SerializedStateMachine& machine, SerializedState& to) {
    // Takes "go" from the authored controller, so call this before the runtime is built; a clone
    // made earlier would not have the transition.
    auto t = std::make_shared<SerializedTransition>();
    auto trigger = std::make_shared<Quarn::StateMachine::Conditions::TriggerCondition>();
    trigger->parameter.SetParameter(controller->GetParameter("go"));
    t->AddCondition(trigger);
    t->SetDestination(&to);
    machine.AddAnyStateTransition(t);
  }
  SerializedState* Current(const StateMachineRuntime& r) const { return r.State(); }
  std::string CurrentName(const StateMachineRuntime& r) const {
    return r.State() ? r.State()->Name() : "none";
  }

  engine::HeadlessApp app;
  std::shared_ptr<TestController> controller = LoadController(SampleDocument());
  Log log;
};

TEST_F(RuntimeTest, AnEnteredStateIsUpdatedInTheSameFrameAndOneTransitionIsTakenAFrame) {
  StateMachineRuntime runtime(controller.get());
  ASSERT_NE(runtime.Controller(), controller.get()) << "the runtime works on its own clone";
  EXPECT_EQ(runtime.Controller()->Runtime(), &runtime);
  // Without a given state the runtime enters the default one, Idle.
  runtime.Start(nullptr);
  EXPECT_EQ(CurrentName(runtime), "Idle");
  EXPECT_TRUE(runtime.IsRunning());
  runtime.Update();  // Idle's transition to Far holds: exit, enter, update in one frame
  // There is no "Idle:update", because the transition is taken before the state would be updated.
  // Of Idle's three transitions, Muted is skipped and Go lacks its trigger, so Far is the first
  // that holds.
  EXPECT_EQ(log, (Log{"Idle:enter", "Idle:exit", "Far:enter", "Far:update"}));
  EXPECT_EQ(CurrentName(runtime), "Far");
  EXPECT_EQ(StateNamed(*controller, "Idle")->GetActionAt(0)->Parent()->Name(), "Idle")
      << "the authored controller is untouched";
  const auto info = runtime.GetCurrentStateRuntimeInfo();
  EXPECT_EQ(info.length, 10.0f);
  EXPECT_TRUE(info.loop);
}

TEST_F(RuntimeTest, AnAnyStateTransitionOfTheRootWinsFromInsideASubMachine) {
  SerializedStateMachine* root = controller->StateMachine();
  SerializedStateMachine* a = nullptr;
  // A is a direct child of the root, so one level of graphs is enough here.
  for (auto* g : root->Graphs())
    if (g->Name() == "A") a = dynamic_cast<SerializedStateMachine*>(g);
  ASSERT_NE(a, nullptr);
  // Deep lies in A1, inside A, inside the root, so both any-state transitions apply to it. A's is
  // added first and leads elsewhere, which shows that the level of the machine decides and not the
  // order of adding.
  AnyStateOnGo(*a, *StateNamed(*controller, "Far"));
  AnyStateOnGo(*root, *StateNamed(*controller, "Run"));
  StateMachineRuntime runtime(controller.get());
  runtime.Play("Deep");
  ASSERT_EQ(CurrentName(runtime), "Deep");
  // Set on the clone, since the authored controller's "go" is a separate parameter that the
  // runtime does not read.
  runtime.Controller()->SetTrigger("go");
  runtime.Update();
  EXPECT_EQ(CurrentName(runtime), "Run") << "the root's any-state transition comes first";
  EXPECT_FALSE(runtime.Controller()->GetBool("go")) << "the trigger was consumed";
  // An unknown name leaves the current state as it is.
  runtime.Play("NoSuchState");
  EXPECT_EQ(CurrentName(runtime), "Run");
}

TEST_F(RuntimeTest, PausesCountAndStopForgetsThem) {
  StateMachineRuntime runtime(controller.get());
  // The state has to come from the runtime's own clone, not from the authored controller.
  runtime.Start(StateNamed(*runtime.Controller(), "Run"));
  runtime.Pause();
  runtime.Pause();
  // Two pauses less one continue leave a count of 1, which still means paused.
  runtime.Continue();
  EXPECT_TRUE(runtime.IsPaused()) << "two pauses need two continues";
  const float before = runtime.Time();
  app.Step(30);  // the frame clock moves; the runtime reads its unscaled delta
  runtime.Update();
  EXPECT_GT(runtime.Time(), before) << "time runs while paused";
  EXPECT_EQ(CurrentName(runtime), "Run") << "no transition while paused";
  runtime.Continue();
  EXPECT_TRUE(runtime.IsRunning());
  // The count is already 0 here and must not drop to -1, or the next pause would only bring it
  // back to 0.
  runtime.Continue();
  EXPECT_EQ(runtime.PauseCount(), 0) << "a continue while running changes nothing";

  // After Pause, Stop, Start one pause and one continue resume again.
  runtime.Pause();
  // Stopped with a count of 1. If that survived, the pause after the new start would make it 2 and
  // the single continue would leave the runtime paused.
  runtime.Stop();
  EXPECT_EQ(runtime.GetPlayState(), PlayState::None);
  EXPECT_EQ(Current(runtime), nullptr);
  EXPECT_EQ(log.back(), "Run:exit");
  runtime.Start(nullptr);
  runtime.Pause();
  runtime.Continue();
  EXPECT_TRUE(runtime.IsRunning());
}

TEST_F(RuntimeTest, StartingAtTheCurrentStateDoesNotEnterItAgain) {
  StateMachineRuntime runtime(controller.get());
  SerializedState* run = StateNamed(*runtime.Controller(), "Run");
  runtime.Start(run);
  // The second call neither exits nor enters Run, so the log keeps its single entry.
  runtime.Start(run);
  EXPECT_EQ(log, (Log{"Run:enter"}));
}

TEST_F(RuntimeTest, DisposalLeavesTheCurrentStateAndDestroysTheClone) {
  auto runtime = std::make_unique<StateMachineRuntime>(controller.get());
  runtime->Start(nullptr);
  // This reference does not keep the clone alive; it tests false once the object is destroyed,
  // which is how the test sees the disposal.
  engine::Ref<Quarn::StateMachine::StateMachineController> clone = runtime->Controller();
  runtime->Dispose();
  EXPECT_EQ(log.back(), "Idle:exit") << "actions get to drop what they subscribed";
  EXPECT_FALSE(clone) << "the clone is destroyed";
  EXPECT_FALSE(*runtime);
  runtime->Update();  // a disposed runtime does nothing
  runtime->Start(nullptr);
  EXPECT_EQ(runtime->State(), nullptr);
  // Destroying a runtime that is already disposed must work too, and must leave the authored
  // controller alone.
  runtime.reset();
  EXPECT_FALSE(controller->IsDestroyed());
}

}  // namespace
}  // namespace smtest

ORLIN_TYPE(smtest::LogAction, Quarn::StateMachine::SerializedAction, "Test.StateMachine.LogAction")
