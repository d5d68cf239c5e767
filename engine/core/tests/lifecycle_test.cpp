/*
 * Steps a headless engine one frame at a time and checks the exact order in which script
 * callbacks, routines, timed calls and engine hooks run. They append names to one shared journal,
 * and a test takes the journal at a checkpoint and compares it with the expected sequence. Setup
 * writes to the journal too, since adding a component to an active node runs its first hooks at
 * once, so tests empty it before the part they measure. Other checks read frame counts, routine
 * counts and the captured log. The real-time loop is tested with a replaced sleeper and clock.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/routine.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/testing/headless_app.h"
#include "recording_script.h"

namespace lifecycletest {

// Routine waits, and a method for a timed call.
struct Waiter : coretest::RecordingScript {
  // Each wait resumes at a different point of the frame, and each entry is written only after its
  // wait is over. The zero-second wait still suspends, so starting the routine writes nothing. It
  // resumes after Update, when that frame's fixed step is already past, so the fixed wait ends one
  // frame later.
  engine::Routine Waits() {
    co_await engine::WaitForSeconds{0};
    coretest::Journal().push_back("routine.seconds");
    co_await engine::WaitForFixedUpdate{};
    coretest::Journal().push_back("routine.fixed");
    co_await engine::WaitForEndOfFrame{};
    coretest::Journal().push_back("routine.endOfFrame");
  }
  void Ping() { coretest::Journal().push_back("invoke"); }
  // The frame number in the entry lets a test tell in which frame a repeated call fell due, not
  // just how often it ran.
  void Tick() {
    coretest::Journal().push_back("tick@" + std::to_string(engine::Time::FrameCount()));
  }
  // Registered like the others, so that a timed call finds the name and has to refuse it for its
  // parameter rather than for being unknown.
  void TakesAnArgument(int) {}
  ORLIN_REFLECT(Waiter);
};

}  // namespace lifecycletest

ORLIN_TYPE(lifecycletest::Waiter, engine::Script, "Test.Lifecycle.Waiter")
void lifecycletest::Waiter::Reflect(engine::ClassBuilder<Waiter>& b) {
  // Timed calls look methods up by these registered names. Waits is not registered because the
  // tests call it directly to get a routine.
  b.Method<&Waiter::Ping>("Ping");
  b.Method<&Waiter::Tick>("Tick");
  b.Method<&Waiter::TakesAnArgument>("TakesAnArgument");
}

namespace {

using coretest::Journal;
using coretest::RecordingScript;
using engine::Ref;
using engine::SceneNode;
using lifecycletest::Waiter;
using Strings = std::vector<std::string>;

// 0.02 s frames: exactly one fixed step per frame.
constexpr double kFrame = 0.02;

// Copies and then clears, so each call returns just what was written since the last one.
Strings TakeJournal() {
  Strings out = Journal();
  Journal().clear();
  return out;
}

class LifecycleTest : public ::testing::Test {
 protected:
  // The journal outlives a single test, so entries left by an earlier one would otherwise show up
  // in the first comparison.
  void SetUp() override { Journal().clear(); }
  engine::HeadlessApp app;
};

// What one started, enabled script with the default label "s" writes in a frame of kFrame seconds.
// A longer frame could hold more than one fixed step and would break the comparison.
const Strings kOneFrame = {"s.FixedUpdate", "s.Update", "s.LateUpdate", "s.OnGUI"};

Strings Concat(std::initializer_list<Strings> parts) {
  Strings out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// One row of the table test. The run function pushes one journal slice into seen at each
// checkpoint, and expected must hold the same number of slices in the same order. An empty slice
// states that nothing was called up to that checkpoint.
struct LifecycleCase {
  const char* name;
  // Runs steps against a fresh parent/child pair and returns the journal it expects.
  std::function<void(engine::HeadlessApp&, SceneNode* parent, SceneNode* child,
                     std::vector<Strings>& seen)>
      run;
  std::vector<Strings> expected;
};

TEST(Lifecycle, CallbacksComeInLifecycleOrder) {
  const std::vector<LifecycleCase> cases = {
      {"added to an active node",
       [](engine::HeadlessApp& a, SceneNode*, SceneNode* child, auto& seen) {
         // Creation and enable hooks run inside AddComponent, before any frame. Start waits for
         // the first frame, so it opens the second slice and is absent from the second of the two
         // frames.
         child->AddComponent<RecordingScript>();
         seen.push_back(TakeJournal());
         a.Step(2, kFrame);
         seen.push_back(TakeJournal());
       },
       {{"s.Awake", "s.OnEnable"}, Concat({{"s.Start"}, kOneFrame, kOneFrame})}},
      {"added to an inactive node, then activated",
       [](engine::HeadlessApp& a, SceneNode* parent, SceneNode* child, auto& seen) {
         // Deactivating the parent makes the child inactive too. The script then gets no hook at
         // all, not even Awake, although a whole frame is stepped before the first slice is taken.
         parent->SetActive(false);
         child->AddComponent<RecordingScript>();
         a.Step(1, kFrame);
         seen.push_back(TakeJournal());
         parent->SetActive(true);
         seen.push_back(TakeJournal());
         a.Step(1, kFrame);
         seen.push_back(TakeJournal());
       },
       {{}, {"s.Awake", "s.OnEnable"}, Concat({{"s.Start"}, kOneFrame})}},
      {"parent deactivated and reactivated: no second creation or start",
       [](engine::HeadlessApp& a, SceneNode* parent, SceneNode* child, auto& seen) {
         child->AddComponent<RecordingScript>();
         a.Step(1, kFrame);
         // Drops the creation hooks and the first frame, so that a second Awake or Start would
         // stand out in the slices that follow.
         TakeJournal();
         parent->SetActive(false);
         // This frame runs while the node is inactive and must add nothing to the single
         // OnDisable.
         a.Step(1, kFrame);
         seen.push_back(TakeJournal());
         parent->SetActive(true);
         a.Step(1, kFrame);
         seen.push_back(TakeJournal());
       },
       {{"s.OnDisable"}, Concat({{"s.OnEnable"}, kOneFrame})}},
      {"disabled before its first frame starts once re-enabled",
       [](engine::HeadlessApp& a, SceneNode*, SceneNode* child, auto& seen) {
         auto* s = child->AddComponent<RecordingScript>();
         // Disabled after Awake and OnEnable but before any frame, so Start is still owed. It
         // comes in the first frame after re-enabling, behind the second OnEnable.
         s->SetEnabled(false);
         a.Step(1, kFrame);
         seen.push_back(TakeJournal());
         s->SetEnabled(true);
         a.Step(1, kFrame);
         seen.push_back(TakeJournal());
       },
       {{"s.Awake", "s.OnEnable", "s.OnDisable"}, Concat({{"s.OnEnable", "s.Start"}, kOneFrame})}},
      {"destroyed in its own creation hook: no enable, start or frame callback",
       [](engine::HeadlessApp& a, SceneNode*, SceneNode* child, auto& seen) {
         // The hook is set in the constructor because AddComponent calls Awake before it returns,
         // so setting it on the returned pointer would be too late. As the script is never
         // enabled, no OnDisable comes before its OnDestroy.
         struct SelfDestroying : RecordingScript {
           SelfDestroying() {
             onAwake = [](RecordingScript& s) { engine::Object::Destroy(s.Node()); };
           }
         };
         child->AddComponent<SelfDestroying>();
         a.Step(2, kFrame);
         seen.push_back(TakeJournal());
       },
       {{"s.Awake", "s.OnDestroy"}}},
      {"deferred destroy runs the frame to its end first",
       [](engine::HeadlessApp& a, SceneNode*, SceneNode* child, auto& seen) {
         child->AddComponent<RecordingScript>();
         a.Step(1, kFrame);
         TakeJournal();
         // Destroy only marks the node here. The next frame still runs its four callbacks, the
         // teardown follows at the end of that frame, and the second stepped frame adds nothing.
         engine::Object::Destroy(child);
         a.Step(2, kFrame);
         seen.push_back(TakeJournal());
       },
       {Concat({kOneFrame, {"s.OnDisable", "s.OnDestroy"}})}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new app for each row keeps nodes, time and frame count of one case out of the next. The
    // journal is shared, so it is cleared separately.
    engine::HeadlessApp fresh;
    Journal().clear();
    SceneNode* parent = SceneNode::Create("parent");
    SceneNode* child = SceneNode::Create("child", parent);
    std::vector<Strings> seen;
    c.run(fresh, parent, child, seen);
    EXPECT_EQ(seen, c.expected);
  }
}

TEST_F(LifecycleTest, DeactivatingAParentStopsTheChildrensRoutines) {
  struct Counter : RecordingScript {
    int ticks = 0;
    engine::Routine Count() {
      for (;;) {
        ++ticks;
        co_await engine::NextFrame{};
      }
    }
  };
  SceneNode* parent = SceneNode::Create("parent");
  auto* s = SceneNode::Create("child", parent)->AddComponent<Counter>();
  // Leaves out the per-frame callbacks only. Awake, Start and the enable and disable hooks are
  // still recorded, which the journal check below relies on.
  s->recordFrames = false;
  s->StartRoutine(s->Count());
  app.Step(3);
  // StartRoutine runs the body up to its first wait at once, which gives tick 1, and the three
  // frames add one each, so 1 + 3 = 4.
  EXPECT_EQ(s->ticks, 4);
  parent->SetActive(false);
  EXPECT_EQ(engine::RoutineScheduler::Main().CountFor(s), 0u);
  parent->SetActive(true);
  // Deactivation ended the routine instead of pausing it, so three more frames after reactivation
  // leave the count at 4.
  app.Step(3);
  EXPECT_EQ(s->ticks, 4);
  EXPECT_EQ(TakeJournal(),
            (Strings{"s.Awake", "s.OnEnable", "s.Start", "s.OnDisable", "s.OnEnable"}));
  // A routine cannot start on an inactive node.
  parent->SetActive(false);
  EXPECT_FALSE(s->StartRoutine(s->Count()));
  EXPECT_TRUE(app.Log().Contains(engine::LogType::Error, "couldn't be started"));
}

TEST_F(LifecycleTest, AnExceptionInOneCallbackIsLoggedOnceAndTheOthersRun) {
  SceneNode* node = SceneNode::Create("node");
  auto* thrower = node->AddComponent<RecordingScript>();
  thrower->label = "a";
  // Both hooks throw in the same frame. A failed Start does not keep Update from running, which is
  // why two exceptions are expected from one step.
  thrower->onStart = [](RecordingScript&) { throw std::runtime_error("start failed"); };
  thrower->onUpdate = [](RecordingScript&) { throw std::runtime_error("update failed"); };
  auto* other = node->AddComponent<RecordingScript>();
  other->label = "b";
  app.Step(1, kFrame);
  const auto& entries = app.Log().Entries();
  std::vector<std::string> exceptions;
  for (const auto& e : entries)
    if (e.type == engine::LogType::Exception) {
      exceptions.push_back(e.message);
      // The log entry carries the script that threw as its context, so a message can be traced to
      // its object.
      EXPECT_EQ(e.context, thrower);
    }
  // An assertion that stops the test, since the next lines index both elements.
  ASSERT_EQ(exceptions.size(), 2u);
  EXPECT_NE(exceptions[0].find("start failed"), std::string::npos);
  EXPECT_NE(exceptions[1].find("update failed"), std::string::npos);
  Strings journal = TakeJournal();
  // The thrower still gets its later callbacks in that frame, and the second script gets its own.
  EXPECT_NE(std::find(journal.begin(), journal.end(), "a.LateUpdate"), journal.end());
  EXPECT_NE(std::find(journal.begin(), journal.end(), "b.Update"), journal.end());
}

TEST_F(LifecycleTest, ScriptsAddedOrDestroyedDuringAFrameAreSafe) {
  SceneNode* node = SceneNode::Create("node");
  auto* spawner = node->AddComponent<RecordingScript>();
  spawner->label = "spawner";
  spawner->recordFrames = false;
  Ref<SceneNode> victim = SceneNode::Create("victim");
  victim->AddComponent<RecordingScript>()->label = "victim";
  Ref<RecordingScript> spawned;
  spawner->onUpdate = [&](RecordingScript& s) {
    // Limits the spawn to the first update. Without it the second frame would add another script
    // and disturb the counts below.
    if (spawned) return;
    engine::Object::DestroyImmediate(victim.Get());  // later in this walk
    // AddComponent runs Awake before the next line can set the label, so that entry appears under
    // the default label "s".
    spawned = s.Node()->AddComponent<RecordingScript>();
    spawned->label = "new";
  };
  // Removes the hooks written during setup. The "s.Awake" looked for below can then only come from
  // the script added inside the frame.
  TakeJournal();
  app.Step(1, kFrame);
  EXPECT_FALSE(victim);
  Strings journal = TakeJournal();
  // The new script wakes at once but starts and updates only in the next frame.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "new.Update"), 0);
  EXPECT_NE(std::find(journal.begin(), journal.end(), "s.Awake"), journal.end());  // not yet named
  EXPECT_NE(std::find(journal.begin(), journal.end(), "victim.OnDestroy"), journal.end());
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "victim.Update"), 0);
  app.Step(1, kFrame);
  journal = TakeJournal();
  // The spawner records no frames and the victim is gone, so the new script's Start must be the
  // very first entry.
  EXPECT_EQ(journal.front(), "new.Start");
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "new.Update"), 1);
}

TEST_F(LifecycleTest, OneFrameRunsItsPhasesInOrder) {
  Strings& j = Journal();
  using engine::FramePhase;
  const std::pair<FramePhase, const char*> phases[] = {
      {FramePhase::FrameStart, "FrameStart"}, {FramePhase::Physics, "Physics"},
      {FramePhase::Input, "Input"},           {FramePhase::Animation, "Animation"},
      {FramePhase::Layout, "Layout"},         {FramePhase::Render, "Render"},
      {FramePhase::AfterGui, "AfterGui"},     {FramePhase::FrameEnd, "FrameEnd"}};
  // The hooks run long after this loop, so each copies its name pointer into n. The captured j
  // refers to the shared journal itself, not to a loop variable.
  for (const auto& [phase, name] : phases)
    engine::Engine::AddPhaseHook(phase, [&j, n = name] { j.push_back(n); });
  auto* s = SceneNode::Create("node")->AddComponent<Waiter>();
  // The routine, the zero-delay call and the posted action are all set up outside a frame. None of
  // them runs before the step, and the clear below removes only the script's own creation hooks.
  s->StartRoutine(s->Waits());
  s->Invoke("Ping", 0);
  engine::MainThreadQueue::Post([&j] { j.push_back("queued"); });
  j.clear();
  app.Step(1, kFrame);
  // Posted work comes before even FrameStart, and Start precedes the first fixed step. After
  // Update the resumed routine comes ahead of the timed call. There is no "routine.fixed" yet,
  // because that wait began after Physics.
  const Strings first = {"queued",  "FrameStart",   "s.Start",   "s.FixedUpdate",
                         "Physics", "Input",        "s.Update",  "routine.seconds",
                         "invoke",  "s.LateUpdate", "Animation", "Layout",
                         "Render",  "s.OnGUI",      "AfterGui",  "FrameEnd"};
  EXPECT_EQ(TakeJournal(), first);
  app.Step(1, kFrame);
  // The fixed wait ends right after Physics. The routine then waits for the end of this same frame
  // and resumes after AfterGui but before FrameEnd. The posted action, the timed call and Start
  // ran once and do not return.
  const Strings second = {
      "FrameStart",         "s.FixedUpdate", "Physics", "routine.fixed", "Input",   "s.Update",
      "s.LateUpdate",       "Animation",     "Layout",  "Render",        "s.OnGUI", "AfterGui",
      "routine.endOfFrame", "FrameEnd"};
  EXPECT_EQ(TakeJournal(), second);
}

TEST_F(LifecycleTest, PauseFocusAndQuitReachEveryScriptThenTheWorldIsTornDown) {
  SceneNode* node = SceneNode::Create("node");
  node->AddComponent<RecordingScript>()->label = "on";
  auto* off = node->AddComponent<RecordingScript>();
  off->label = "off";
  // Disabled after its creation, so it shows which messages ignore the enabled state: pause, focus
  // and quit still reach it.
  off->SetEnabled(false);
  app.Step(1, kFrame);
  TakeJournal();
  engine::Engine::SetApplicationPaused(true);
  engine::Engine::SetApplicationFocused(false);
  EXPECT_EQ(TakeJournal(), (Strings{"on.Pause", "off.Pause", "on.Blur", "off.Blur"}));
  EXPECT_FALSE(engine::Application::IsFocused());

  // Outside a frame the quit takes effect at once, so the journal already holds the full teardown.
  // The "off" script gets no OnDisable because it was disabled before.
  engine::Application::Quit();
  EXPECT_TRUE(engine::Application::IsQuitting());
  EXPECT_FALSE(engine::Application::IsPlaying());
  EXPECT_EQ(TakeJournal(),
            (Strings{"on.Quit", "off.Quit", "on.OnDisable", "on.OnDestroy", "off.OnDestroy"}));
  std::int64_t frames = engine::Time::FrameCount();
  // Once the engine has quit, a step does nothing, and the frame count proves it.
  app.Step(1, kFrame);
  EXPECT_EQ(engine::Time::FrameCount(), frames);
}

TEST_F(LifecycleTest, AQuitAskedForDuringAFrameHappensAtItsEnd) {
  auto* s = SceneNode::Create("node")->AddComponent<RecordingScript>();
  s->onUpdate = [](RecordingScript&) { engine::Application::Quit(); };
  app.Step(1, kFrame);
  Strings journal = TakeJournal();
  // Guards the iterator arithmetic below, which goes back four entries from the end.
  ASSERT_GE(journal.size(), 4u);
  // The frame in which Quit was called still runs through OnGUI. The quit message and the teardown
  // come only after that.
  EXPECT_EQ((Strings(journal.end() - 4, journal.end())),
            (Strings{"s.OnGUI", "s.Quit", "s.OnDisable", "s.OnDestroy"}));
  EXPECT_TRUE(engine::Engine::HasQuit());
}

TEST_F(LifecycleTest, TimedCallsFollowGameTimeUntilCancelledOrTheScriptIsDestroyed) {
  auto* s = SceneNode::Create("node")->AddComponent<Waiter>();
  s->recordFrames = false;
  s->InvokeRepeating("Tick", 0.05, 0.04);  // due at 0.05, 0.09, 0.13, ... (0.02 s frames)
  s->Invoke("Ping", 0.03);
  EXPECT_TRUE(s->IsInvoking("Tick"));
  EXPECT_TRUE(s->IsInvoking());
  EXPECT_FALSE(s->IsInvoking("Nothing"));
  s->SetEnabled(false);  // timed calls go on while the script is disabled
  EXPECT_EQ(TakeJournal().back(), "s.OnDisable");
  app.Step(7, kFrame);
  // A call runs in the first frame whose time has reached its due time. Ping, due at 0.03, runs in
  // frame 2 at 0.04. Tick, due at 0.05, 0.09 and 0.13, runs in frames 3, 5 and 7 at 0.06, 0.10 and
  // 0.14.
  EXPECT_EQ(TakeJournal(), (Strings{"invoke", "tick@3", "tick@5", "tick@7"}));
  EXPECT_FALSE(s->IsInvoking("Ping"));

  engine::Time::SetTimeScale(0);  // game time stands still, and so do they
  app.Step(5, kFrame);
  EXPECT_EQ(TakeJournal(), Strings{});
  engine::Time::SetTimeScale(1);

  // Ping was dropped after its single run, so cancelling Tick leaves the script with no timed
  // call.
  s->CancelInvoke("Tick");
  EXPECT_FALSE(s->IsInvoking());
  s->InvokeRepeating("Tick", 0, 0.02);
  app.Step(1, kFrame);
  EXPECT_EQ(TakeJournal().size(), 1u);
  // The script pointer dangles after the destruction, so the node is taken from it first. The
  // pending repeat goes with the script, and as it was already disabled, OnDestroy is the only
  // entry in three frames.
  Ref<SceneNode> node = s->Node();
  engine::Object::DestroyImmediate(node.Get());
  app.Step(3, kFrame);
  EXPECT_EQ(TakeJournal(), (Strings{"s.OnDestroy"}));

  // Methods that are not registered or take an argument cannot be invoked; a repeat rate must
  // be positive.
  auto* other = SceneNode::Create("other")->AddComponent<Waiter>();
  // Each of these three requests logs an error and schedules nothing.
  other->Invoke("Missing", 0);
  other->Invoke("TakesAnArgument", 0);
  other->InvokeRepeating("Tick", 0, 0);
  EXPECT_FALSE(other->IsInvoking());
  EXPECT_TRUE(app.Log().Contains(engine::LogType::Error,
                                 "Trying to Invoke method: Waiter.Missing couldn't be called."));
  EXPECT_TRUE(
      app.Log().Contains(engine::LogType::Error, "Waiter.TakesAnArgument couldn't be called."));
  EXPECT_TRUE(app.Log().Contains(engine::LogType::Error, "repeat rate"));
}

TEST_F(LifecycleTest, TearingOneScriptDownLeavesTheRoutinesAndTimedCallsOfOthers) {
  // The lambda captures nothing on purpose: captures live in the lambda object, not in the
  // coroutine, and a suspended routine would outlive them.
  auto forever = []() -> engine::Routine {
    for (;;) co_await engine::NextFrame{};
  };
  std::vector<Waiter*> scripts;
  for (const char* label : {"destroyed", "disabled", "kept"}) {
    auto* s = SceneNode::Create(label)->AddComponent<Waiter>();
    s->label = label;
    s->recordFrames = false;
    // Routines that end at once first, so that the script's own list is pruned before the live
    // ones join it.
    for (int i = 0; i < 20; ++i) s->StartRoutine([]() -> engine::Routine { co_return; }());
    // Two endless routines per script, six in total, so that the counts below show exactly whose
    // were stopped.
    s->StartRoutine(forever());
    s->StartRoutine(forever());
    s->InvokeRepeating("Ping", 0, 0.02);
    scripts.push_back(s);
  }
  auto& routines = engine::RoutineScheduler::Main();
  // Twenty routines have already finished for this script, and only the two live ones are counted.
  EXPECT_EQ(routines.CountFor(scripts[2]), 2u);
  engine::Object::DestroyImmediate(scripts[0]);
  scripts[1]->SetEnabled(false);  // routines stop, timed calls go on
  EXPECT_EQ(routines.CountFor(scripts[1]), 0u);
  EXPECT_EQ(routines.CountFor(scripts[2]), 2u);
  // Of six live routines, two went with the destroyed script and two with the disabled one.
  EXPECT_EQ(routines.Count(), 2u);
  EXPECT_TRUE(scripts[1]->IsInvoking("Ping"));
  TakeJournal();
  app.Step(1, kFrame);
  // The two "invoke" entries come from the disabled and the kept script. The disabled one gets no
  // Start, and the destroyed one contributes nothing.
  EXPECT_EQ(TakeJournal(), (Strings{"kept.Start", "invoke", "invoke"}));
  // Cancelling by name touches this script alone, although the disabled one has a call of the same
  // name. That one accounts for the single "invoke" in the next frame.
  scripts[2]->CancelInvoke("Ping");
  EXPECT_TRUE(scripts[1]->IsInvoking());
  EXPECT_FALSE(scripts[2]->IsInvoking());
  app.Step(1, kFrame);
  EXPECT_EQ(TakeJournal(), (Strings{"invoke"}));
  EXPECT_EQ(routines.CountFor(scripts[2]), 2u);
}

TEST_F(LifecycleTest, ResetHooksRunAtEveryResetInOrderUntilRemoved) {
  Strings& j = Journal();
  auto first = engine::Engine::AddResetHook([&j] { j.push_back("first"); });
  // Registered between the other two, so that its failure would cut off the second hook if it were
  // not caught and logged.
  auto failing = engine::Engine::AddResetHook([] { throw std::runtime_error("reset failed"); });
  // Reports what it finds in the active scene, which shows that the world is already torn down
  // when the hooks run.
  auto second = engine::Engine::AddResetHook([&j] {
    j.push_back(engine::SceneManager::GetActiveScene().RootCount() == 0 ? "second:empty world"
                                                                        : "second:world left");
  });
  SceneNode::Create("node");
  j.clear();
  engine::Engine::Reset();
  // A second reset shows that hooks stay registered through a reset and are not used up by it.
  engine::Engine::Reset();
  EXPECT_EQ(TakeJournal(), (Strings{"first", "second:empty world", "first", "second:empty world"}));
  EXPECT_TRUE(app.Log().Contains(engine::LogType::Exception, "reset failed"));
  engine::Engine::RemoveResetHook(first);
  engine::Engine::RemoveResetHook(failing);
  engine::Engine::Reset();
  EXPECT_EQ(TakeJournal(), (Strings{"second:empty world"}));
  engine::Engine::RemoveResetHook(second);
  engine::Engine::Reset();
  EXPECT_EQ(TakeJournal(), Strings{});
}

TEST_F(LifecycleTest, TheRealTimeLoopStepsMeasuredFramesUntilALimitOrAQuit) {
  // Each frame "takes" 5 ms of real time; the loop sleeps out the rest of its 1/60 s.
  std::vector<double> sleeps;
  // Stands in for real sleeping: it records the requested time and moves the fake clock on by as
  // much, so the loop sees time pass without waiting.
  engine::Engine::SetSleeper([&](double seconds) {
    sleeps.push_back(seconds);
    app.RealClock().Advance(seconds);
  });
  engine::Engine::AddPhaseHook(engine::FramePhase::FrameEnd,
                               [this] { app.RealClock().Advance(0.005); });
  EXPECT_EQ(engine::Engine::Run({.maxFrames = 3}), 3);
  ASSERT_EQ(sleeps.size(), 3u);
  // Work and sleep together fill one frame: 0.016667 s less the 0.005 s of work leaves about
  // 0.011667 s.
  EXPECT_NEAR(sleeps[0], 1.0 / 60 - 0.005, 1e-9);
  EXPECT_NEAR(engine::Time::TimeSinceStart(), 3.0 / 60, 1e-9);

  // The limit counts from the start of this run, not from time zero: 2 s at 60 frames a second are
  // 120 frames, although three ran before. With the 30 of the next run the frame count reaches
  // 153.
  EXPECT_EQ(engine::Engine::Run({.maxGameSeconds = 2.0}), 120);
  engine::Time::SetTargetFrameRate(30);
  EXPECT_EQ(engine::Engine::Run({.maxGameSeconds = 1.0}), 30);

  auto* s = SceneNode::Create("node")->AddComponent<RecordingScript>();
  s->recordFrames = false;
  s->onUpdate = [](RecordingScript&) {
    if (engine::Time::FrameCount() == 160) engine::Application::Quit();
  };
  // No limit is given, so only the quit in frame 160 ends the loop. That frame is finished and
  // counted.
  EXPECT_EQ(engine::Engine::Run({}), 7);  // frames 154 to 160
  EXPECT_TRUE(engine::Engine::HasQuit());
}

}  // namespace
