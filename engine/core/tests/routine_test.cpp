/*
 * Tests how a scheduler resumes coroutine routines: in which phase and frame each kind of wait
 * ends, and what stopping, nesting, failing and manual stepping do. The fixture replaces the real
 * clock, resets the game time and plays the engine loop by hand, so the deltas are chosen here.
 * Routines report through Record, which stamps a label with the current phase and frame, and many
 * tests compare the collected marks with an exact list, order included. A routine's first step
 * runs inside Start, so marks made before the first frame carry frame 0.
 */
#include "engine/core/routine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/clocks.h"
#include "engine/core/time.h"
#include "engine/testing/counting_allocator.h"
#include "engine/testing/log_capture.h"

namespace engine {
namespace {

// Where a resumption happened.
struct Mark {
  std::string what;
  RoutinePhase phase;
  std::int64_t frame;
  bool operator==(const Mark&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Mark& m) {
  return out << m.what << "@" << static_cast<int>(m.phase) << ":" << m.frame;
}

// Sets a flag when the coroutine frame that holds it is destroyed.
struct FrameGuard {
  bool* destroyed;
  ~FrameGuard() { *destroyed = true; }
};

// Drives a private scheduler through frames in the engine's order: fixed steps, Update, then
// EndOfFrame. The real clock advances with the unscaled delta.
class RoutineTest : public ::testing::Test {
 public:  // the routines under test reach the fixture through a pointer
  void SetUp() override {
    Time::Reset();
    real_ = std::make_shared<ManualRealClock>();
    Clocks::SetReal(real_);
  }
  void TearDown() override {
    // Clear comes first, so the routines are gone before the manual clock is replaced and the time
    // is reset.
    scheduler_.Clear();
    Clocks::UseSystemClocks();
    Time::Reset();
  }

  // Starts a frame; `beforeUpdate` runs where scripts' frame callbacks would (after the fixed
  // steps, before the Update routines).
  void Frame(double delta = 0.25, const std::function<void()>& beforeUpdate = {}) {
    // The clock moves before the frame begins, so real-time waits see this frame's time in the
    // passes below. phase_ is set before each pass, since Record copies it into the marks made
    // there.
    real_->Advance(delta);
    Time::BeginFrame(delta);
    while (Time::BeginFixedStep()) {
      phase_ = RoutinePhase::FixedUpdate;
      scheduler_.Run(RoutinePhase::FixedUpdate);
      Time::EndFixedStep();
    }
    phase_ = RoutinePhase::Update;
    if (beforeUpdate) beforeUpdate();
    scheduler_.Run(RoutinePhase::Update);
    phase_ = RoutinePhase::EndOfFrame;
    scheduler_.Run(RoutinePhase::EndOfFrame);
  }
  void Frames(int count, double delta = 0.25) {
    for (int i = 0; i < count; ++i) Frame(delta);
  }

  void Record(const std::string& what) { marks_.push_back({what, phase_, Time::FrameCount()}); }

  RoutineScheduler scheduler_;
  std::shared_ptr<ManualRealClock> real_;
  // Starts as Update, so marks made inside Start before the first frame read Update, frame 0.
  RoutinePhase phase_ = RoutinePhase::Update;
  std::vector<Mark> marks_;
  // Only the addresses of these two are used, as the keys under which routines are started,
  // counted and stopped together.
  int host_ = 0;
  int otherHost_ = 0;
};

TEST_F(RoutineTest, EachWaitResumesInItsPhaseAndFrame) {
  // Frames are 0.25 s, fixed steps 0.02 s. Each routine starts in frame 1 where a script's
  // frame callback would start it, records, waits once and records again.
  struct Case {
    const char* name;
    std::function<Routine(RoutineTest*)> make;
    RoutinePhase phase;
    std::int64_t frame;
  };
  auto waitFor = [](auto awaitable) {
    // The coroutine reads the captured awaitable through the lambda object, so that object must
    // outlive the routine; the `cases` vector keeps it alive.
    return [awaitable](RoutineTest* t) -> Routine {
      t->Record("start");
      co_await awaitable;
      t->Record("resumed");
    };
  };
  const std::vector<Case> cases = {
      {"next frame", waitFor(NextFrame{}), RoutinePhase::Update, 2},
      {"zero seconds", waitFor(WaitForSeconds{0.0}), RoutinePhase::Update, 2},
      {"0.5 s scaled", waitFor(WaitForSeconds{0.5}), RoutinePhase::Update, 3},
      {"1 s real time", waitFor(WaitForSecondsRealtime{1.0}), RoutinePhase::Update, 5},
      {"end of frame", waitFor(WaitForEndOfFrame{}), RoutinePhase::EndOfFrame, 1},
      {"fixed update", waitFor(WaitForFixedUpdate{}), RoutinePhase::FixedUpdate, 2},
      {"until, already true", waitFor(WaitUntil{[] { return true; }}), RoutinePhase::Update, 2},
      {"while, already false", waitFor(WaitWhile{[] { return false; }}), RoutinePhase::Update, 2},
      {"until frame 4", waitFor(WaitUntil{[] { return Time::FrameCount() >= 4; }}),
       RoutinePhase::Update, 4},
      {"while before frame 3", waitFor(WaitWhile{[] { return Time::FrameCount() < 3; }}),
       RoutinePhase::Update, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Ends the previous case and goes back to frame 0, since the expected frames are counted from
    // there.
    TearDown();
    SetUp();
    marks_.clear();
    // The routine starts in frame 1 at 0.25 s, just before that frame's Update pass. The 0.5 s
    // wait is due at 0.75 s, frame 3, and the 1 s one at 1.25 s, frame 5. A wait that is already
    // over still skips the Update pass of frame 1, while an end-of-frame wait is met later in the
    // same frame. The fixed steps of frame 1 have gone by, so that wait needs frame 2.
    Frame(0.25, [&] { scheduler_.Start(c.make(this), &host_); });
    Frames(5);
    const std::vector<Mark> expected = {{"start", RoutinePhase::Update, 1},
                                        {"resumed", c.phase, c.frame}};
    EXPECT_EQ(marks_, expected);
    EXPECT_EQ(scheduler_.Count(), 0u);
  }
}

TEST_F(RoutineTest, ScaledWaitIsFrozenAtTimeScaleZeroWhileRealTimeWaitGoesOn) {
  auto wait = [](RoutineTest* t, bool realtime) -> Routine {
    if (realtime) {
      co_await WaitForSecondsRealtime{0.5};
      t->Record("real");
    } else {
      co_await WaitForSeconds{0.5};
      t->Record("scaled");
    }
  };
  // Six frames at scale 0 add no game time, so the scaled wait keeps its full 0.5 s. The real
  // clock still gains 0.25 s a frame and reaches 0.5 s in frame 2.
  Time::SetTimeScale(0.0);
  scheduler_.Start(wait(this, false), &host_);
  scheduler_.Start(wait(this, true), &host_);
  Frames(6);
  EXPECT_EQ(marks_, (std::vector<Mark>{{"real", RoutinePhase::Update, 2}}));
  EXPECT_EQ(Time::TimeSinceStart(), 0.0);

  Time::SetTimeScale(2.0);  // 0.5 s of game time per 0.25 s frame
  // One frame at scale 2 adds the whole 0.5 s at once, so the wait ends in this seventh frame.
  Frame();
  ASSERT_EQ(marks_.size(), 2u);
  EXPECT_EQ(marks_[1], (Mark{"scaled", RoutinePhase::Update, 7}));
}

TEST_F(RoutineTest, OneSecondWaitsAtSixtyFramesASecondResumeEverySixtiethFrame) {
  // Sixty deltas of 1/60 s sum to a hair under 1 s; the waits must still be due on frame 60.
  auto ticker = [](RoutineTest* t, bool realtime) -> Routine {
    for (;;) {
      if (realtime) {
        co_await WaitForSecondsRealtime{1.0};
        t->Record("real");
      } else {
        co_await WaitForSeconds{1.0};
        t->Record("scaled");
      }
    }
  };
  scheduler_.Start(ticker(this, false), &host_);
  scheduler_.Start(ticker(this, true), &host_);
  Frames(600, 1.0 / 60.0);
  std::vector<Mark> expected;
  // Ten rounds are checked, so that rounding left over from one interval would show in a later
  // one. Within a frame the scaled ticker comes first because it was started first.
  for (std::int64_t frame = 60; frame <= 600; frame += 60) {
    expected.push_back({"scaled", RoutinePhase::Update, frame});
    expected.push_back({"real", RoutinePhase::Update, frame});
  }
  EXPECT_EQ(marks_, expected);
}

TEST_F(RoutineTest, CachedWaitIsReusedForEveryInterval) {
  int ticks = 0;
  auto timer = [](int* count) -> Routine {
    // Awaiting the const object leaves it unchanged, so the one-second wait begins anew at each
    // co_await.
    const WaitForSeconds interval{1.0};
    for (;;) {
      co_await interval;
      ++*count;
    }
  };
  scheduler_.Start(timer(&ticks), &host_);
  Frames(3);  // 0.75 s
  EXPECT_EQ(ticks, 0);
  Frame();  // 1.0 s
  EXPECT_EQ(ticks, 1);
  // Counting starts after the first tick, which keeps the cost of starting the routine out of the
  // measured span. The eight frames cover the ticks at 2.0 s and 3.0 s.
  test::StartCountingAllocations();
  Frames(8);  // 3.0 s
  const auto allocations = test::StopCountingAllocations();
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(allocations, 0) << "a running timer allocates nothing per tick";
}

// Short routines started every frame (a floating amount, a counter's roll) reuse their frames
// and states once the first ones have ended: a steady frame allocates nothing for them, and a
// reused frame starts from its own arguments, not from what the last one left.
TEST_F(RoutineTest, RoutinesStartedAgainAndAgainReuseTheirMemory) {
  std::vector<int> seen;
  // Room for all 60 results up front, so push_back cannot allocate while allocations are counted.
  seen.reserve(60);
  auto once = [](std::vector<int>* out, int value) -> Routine {
    // Kept across the wait, so it lives in the coroutine frame: for value 7 it is 70 and the
    // routine pushes 77. A value left by an earlier routine would break the i * 11 check.
    int local = value * 10;
    co_await NextFrame{};
    out->push_back(local + value);
  };
  for (int i = 0; i < 20; ++i) {  // warm: the first frames, states and lists come from the heap
    scheduler_.Start(once(&seen, i), &host_);
    Frame();
  }
  test::StartCountingAllocations();
  for (int i = 20; i < 60; ++i) {
    // Started between frames, each routine ends in the Update pass of the next Frame call, so its
    // memory is free again before the next start.
    scheduler_.Start(once(&seen, i), &host_);
    Frame();
  }
  Frame();
  const auto allocations = test::StopCountingAllocations();
  EXPECT_EQ(allocations, 0) << "ended routines' frames and states are reused";
  ASSERT_EQ(seen.size(), 60u);
  for (int i = 0; i < 60; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], i * 11);
  EXPECT_EQ(scheduler_.Count(), 0u);
}

TEST_F(RoutineTest, RoutineStartedDuringAPassIsNotResumedInThatPass) {
  auto again = [](RoutineTest* t, const char* name, int times) -> Routine {
    // Each round waits anew from inside the EndOfFrame pass. That wait belongs to the next frame;
    // were it met in the same pass, both rounds of "repeat" would run in frame 1.
    for (int i = 0; i < times; ++i) {
      co_await WaitForEndOfFrame{};
      t->Record(name);
    }
  };
  auto starter = [&](RoutineTest* t) -> Routine {
    co_await WaitForEndOfFrame{};
    t->Record("starter");
    // Runs the new routine up to its first wait inside the pass of frame 1. The wait is met in
    // frame 2, after "repeat", which was already in the scheduler.
    t->scheduler_.Start(again(t, "started", 1), &t->host_);
  };
  scheduler_.Start(starter(this), &host_);
  scheduler_.Start(again(this, "repeat", 2), &host_);
  Frames(3);
  const std::vector<Mark> expected = {{"starter", RoutinePhase::EndOfFrame, 1},
                                      {"repeat", RoutinePhase::EndOfFrame, 1},
                                      {"repeat", RoutinePhase::EndOfFrame, 2},
                                      {"started", RoutinePhase::EndOfFrame, 2}};
  EXPECT_EQ(marks_, expected);
}

TEST_F(RoutineTest, FixedUpdateWaitsResumeOncePerFixedStep) {
  int steps = 0;
  auto counter = [](int* count) -> Routine {
    for (;;) {
      co_await WaitForFixedUpdate{};
      ++*count;
    }
  };
  scheduler_.Start(counter(&steps), &host_);
  Frame(0.1);  // five 0.02 s steps
  EXPECT_EQ(steps, 5);
  Frame(0.01);  // none due yet
  EXPECT_EQ(steps, 5);
  // The 0.01 s left over from the frame before is carried on, and the two together make one 0.02 s
  // step.
  Frame(0.01);
  EXPECT_EQ(steps, 6);
}

TEST_F(RoutineTest, NestedChildStartsAtOnceAndParentResumesInTheStepTheChildEnds) {
  auto child = [](RoutineTest* t) -> Routine {
    t->Record("child first step");
    // Met in the Update pass of frame 1; the next wait is then met at the end of that same frame.
    co_await NextFrame{};
    co_await WaitForEndOfFrame{};
    t->Record("child ends");
  };
  auto parent = [&](RoutineTest* t) -> Routine {
    t->Record("parent");
    co_await child(t);
    t->Record("parent resumed");
  };
  auto handle = scheduler_.Start(parent(this), &host_);
  EXPECT_EQ(marks_.size(), 2u) << "the child's first step runs inside Start";
  EXPECT_EQ(scheduler_.CountFor(&host_), 2u);
  Frames(3);
  const std::vector<Mark> expected = {{"parent", RoutinePhase::Update, 0},
                                      {"child first step", RoutinePhase::Update, 0},
                                      {"child ends", RoutinePhase::EndOfFrame, 1},
                                      {"parent resumed", RoutinePhase::EndOfFrame, 1}};
  EXPECT_EQ(marks_, expected);
  EXPECT_FALSE(handle.IsRunning());
  // The handle still refers to a routine that was started, so it tests true after the end;
  // IsRunning is the test for a live one.
  EXPECT_TRUE(static_cast<bool>(handle));
}

TEST_F(RoutineTest, ManyChildrenEndingAtOnceRunInsideStart) {
  // Each child ends in its first step, so the whole loop runs inside Start; this must not
  // deepen the stack per child.
  auto child = [](int* count) -> Routine {
    ++*count;
    co_return;
  };
  auto parent = [&](int* count) -> Routine {
    for (int i = 0; i < 20000; ++i) co_await child(count);
  };
  int count = 0;
  // No child waits, so the parent keeps control until its loop is over, and all 20000 are counted
  // before Start returns.
  auto handle = scheduler_.Start(parent(&count), &host_);
  EXPECT_EQ(count, 20000);
  EXPECT_FALSE(handle.IsRunning());
}

TEST_F(RoutineTest, AwaitingAHandleResumesWhenThatRoutineEnds) {
  auto worker = [](RoutineTest* t) -> Routine {
    co_await NextFrame{};
    co_await NextFrame{};
    t->Record("worker done");
  };
  auto workerHandle = scheduler_.Start(worker(this), &otherHost_);
  // The lambda captures the handle by reference, so both must stay alive until the waiter has
  // ended.
  auto waiter = [&](RoutineTest* t) -> Routine {
    co_await workerHandle;
    t->Record("waiter resumed");
    co_await workerHandle;  // already ended: at once
    t->Record("waiter again");
  };
  scheduler_.Start(waiter(this), &host_);
  Frames(3);
  const std::vector<Mark> expected = {{"worker done", RoutinePhase::Update, 2},
                                      {"waiter resumed", RoutinePhase::Update, 2},
                                      {"waiter again", RoutinePhase::Update, 2}};
  EXPECT_EQ(marks_, expected);
}

TEST_F(RoutineTest, WaiterOfAStoppedRoutineResumesInTheNextUpdate) {
  auto forever = []() -> Routine {
    for (;;) co_await NextFrame{};
  };
  auto target = scheduler_.Start(forever(), &otherHost_);
  auto waiter = [&](RoutineTest* t) -> Routine {
    co_await target;
    t->Record("resumed");
  };
  scheduler_.Start(waiter(this), &host_);
  Frame();
  // Called between frames 1 and 2. The waiter must go on although its target never reached its own
  // end, and the Update pass of frame 2 is where it does.
  scheduler_.Stop(target);
  EXPECT_TRUE(marks_.empty()) << "not resumed inside Stop";
  Frame();
  EXPECT_EQ(marks_, (std::vector<Mark>{{"resumed", RoutinePhase::Update, 2}}));
}

TEST_F(RoutineTest, StopAllOfAHostEndsItsRoutinesAndNestedChildrenOnly) {
  bool parentFrameGone = false;
  bool childFrameGone = false;
  bool otherFrameGone = false;
  auto child = [](RoutineTest* t, bool* gone) -> Routine {
    FrameGuard guard{gone};
    for (;;) {
      co_await NextFrame{};
      t->Record("child");
    }
  };
  auto parent = [&](RoutineTest* t, bool* gone) -> Routine {
    FrameGuard guard{gone};
    co_await child(t, &childFrameGone);
    t->Record("parent");
  };
  auto other = [](RoutineTest* t, bool* gone) -> Routine {
    FrameGuard guard{gone};
    for (;;) {
      co_await NextFrame{};
      t->Record("other");
    }
  };
  auto parentHandle = scheduler_.Start(parent(this, &parentFrameGone), &host_);
  scheduler_.Start(other(this, &otherFrameGone), &otherHost_);
  Frame();
  EXPECT_EQ(scheduler_.CountFor(&host_), 2u);

  // Destroys the frames before it returns, as the flags show; neither routine is inside a step at
  // this moment.
  scheduler_.StopAll(&host_);
  EXPECT_TRUE(parentFrameGone);
  EXPECT_TRUE(childFrameGone);
  EXPECT_FALSE(otherFrameGone);
  EXPECT_FALSE(parentHandle.IsRunning());
  EXPECT_EQ(scheduler_.CountFor(&host_), 0u);
  EXPECT_EQ(scheduler_.CountFor(&otherHost_), 1u);

  // Drops the marks of frame 1, so that a "child" or "parent" mark made after the stop would show.
  marks_.clear();
  Frames(2);
  EXPECT_EQ(marks_, (std::vector<Mark>{{"other", RoutinePhase::Update, 2},
                                       {"other", RoutinePhase::Update, 3}}));
}

TEST_F(RoutineTest, StoppingAParentStopsItsNestedChild) {
  bool childFrameGone = false;
  auto child = [](RoutineTest* t, bool* gone) -> Routine {
    FrameGuard guard{gone};
    co_await NextFrame{};
    t->Record("child");
  };
  auto parent = [&](RoutineTest* t) -> Routine { co_await child(t, &childFrameGone); };
  auto handle = scheduler_.Start(parent(this), &host_);
  // Only the parent's handle is given; the child, still waiting for the next frame, goes with it.
  scheduler_.Stop(handle);
  EXPECT_TRUE(childFrameGone);
  Frames(2);
  EXPECT_TRUE(marks_.empty());
  EXPECT_EQ(scheduler_.Count(), 0u);
}

TEST_F(RoutineTest, RoutineMayStopItselfOrItsHostFromInsideAStep) {
  bool selfFrameGone = false;
  RoutineHandle self;
  auto stopsItself = [&](RoutineTest* t, bool* gone) -> Routine {
    FrameGuard guard{gone};
    // Needed before `self` is used: the first step runs inside Start, when the handle that Start
    // returns has not been assigned yet.
    co_await NextFrame{};
    // Destroying a coroutine while it runs would be undefined behavior, so Stop lets the current
    // step go on to its next co_await, and the mark below is still recorded.
    t->scheduler_.Stop(self);
    EXPECT_FALSE(*gone) << "the frame must outlive the step that stops it";
    t->Record("after stop, same step");
    co_await NextFrame{};
    t->Record("never");
  };
  self = scheduler_.Start(stopsItself(this, &selfFrameGone), &host_);

  bool hostFrameGone = false;
  auto stopsHost = [](RoutineTest* t, bool* gone) -> Routine {
    FrameGuard guard{gone};
    t->scheduler_.StopAll(&t->otherHost_);  // inside Start: the first step
    co_await NextFrame{};
    t->Record("never");
  };
  auto hostHandle = scheduler_.Start(stopsHost(this, &hostFrameGone), &otherHost_);
  // The first step stopped its own host before Start returned, so the handle comes back already
  // ended and the frame is destroyed.
  EXPECT_FALSE(hostHandle.IsRunning());
  EXPECT_TRUE(hostFrameGone);

  Frames(3);
  EXPECT_EQ(marks_, (std::vector<Mark>{{"after stop, same step", RoutinePhase::Update, 1}}));
  EXPECT_TRUE(selfFrameGone);
  EXPECT_EQ(scheduler_.Count(), 0u);
}

TEST_F(RoutineTest, PredicateThatStopsItsOwnRoutineIsSafe) {
  RoutineHandle handle;
  auto waits = [&](RoutineTest* t) -> Routine {
    // The handle is captured by reference because this predicate is built in the first step,
    // before Start has returned it. By the time the Update pass asks the predicate, it is filled
    // in.
    co_await WaitUntil{[t, &handle] {
      // Ends the routine whose wait holds this very predicate. The stop outweighs the true answer:
      // the routine is not resumed.
      t->scheduler_.Stop(handle);
      return true;
    }};
    t->Record("never");
  };
  handle = scheduler_.Start(waits(this), &host_);
  Frames(2);
  EXPECT_TRUE(marks_.empty());
  EXPECT_FALSE(handle.IsRunning());
}

TEST_F(RoutineTest, ExceptionIsLoggedOnceAndEndsOnlyItsChain) {
  LogCapture log;
  auto thrower = [](RoutineTest* t) -> Routine {
    co_await NextFrame{};
    t->Record("thrower");
    throw std::runtime_error("routine failed");
  };
  auto nestedParent = [&](RoutineTest* t) -> Routine {
    // The child's failure is not rethrown here: the parent ends with it, and the log gets one
    // entry for the whole chain.
    co_await thrower(t);
    t->Record("parent never resumes");
  };
  auto steady = [](RoutineTest* t) -> Routine {
    for (int i = 0; i < 3; ++i) {
      co_await NextFrame{};
      t->Record("steady");
    }
  };
  auto failing = scheduler_.Start(nestedParent(this), &host_);
  auto waiter = [&](RoutineTest* t) -> Routine {
    co_await failing;
    t->Record("waiter");
  };
  scheduler_.Start(steady(this), &host_);
  scheduler_.Start(waiter(this), &otherHost_);
  Frames(3);

  EXPECT_EQ(log.Count(LogType::Exception), 1u);
  EXPECT_TRUE(log.Contains(LogType::Exception, "routine failed"));
  EXPECT_FALSE(failing.IsRunning());
  // The waiter goes on in the step in which the failing chain ends, hence ahead of "steady" in
  // frame 1, though it was started after it. A waiter on a stopped routine has to wait for the
  // next Update instead.
  const std::vector<Mark> expected = {{"thrower", RoutinePhase::Update, 1},
                                      {"waiter", RoutinePhase::Update, 1},
                                      {"steady", RoutinePhase::Update, 1},
                                      {"steady", RoutinePhase::Update, 2},
                                      {"steady", RoutinePhase::Update, 3}};
  EXPECT_EQ(marks_, expected);
  EXPECT_EQ(scheduler_.Count(), 0u);
}

TEST_F(RoutineTest, ExceptionInFirstStepOrPredicateIsLogged) {
  LogCapture log;
  auto throwsAtOnce = []() -> Routine {
    throw std::logic_error("first step");
    // Never reached, but it makes the lambda a coroutine; without it the throw would happen in the
    // plain call, before Start is entered.
    co_return;
  };
  auto badPredicate = []() -> Routine {
    co_await WaitUntil{[]() -> bool { throw std::runtime_error("predicate"); }};
  };
  EXPECT_FALSE(scheduler_.Start(throwsAtOnce(), &host_).IsRunning());
  // The predicate is not asked inside Start, so the routine is still running until the Update pass
  // of frame 1.
  auto waiting = scheduler_.Start(badPredicate(), &host_);
  EXPECT_TRUE(waiting.IsRunning());
  Frame();
  EXPECT_FALSE(waiting.IsRunning());
  EXPECT_EQ(log.Count(LogType::Exception), 2u);
  EXPECT_TRUE(log.Contains(LogType::Exception, "first step"));
  EXPECT_TRUE(log.Contains(LogType::Exception, "predicate"));
}

TEST_F(RoutineTest, AwaitsAnAsyncOperation) {
  auto op = std::make_shared<AsyncOperation>();
  int completed = 0;
  // The callback sees an operation that already reads as done, and the second Complete does not
  // call it again.
  op->Completed.Add([&](AsyncOperation& done) {
    ++completed;
    EXPECT_TRUE(done.IsDone());
  });
  // Takes the shared pointer by value, so the coroutine frame shares ownership of the operation
  // while it waits.
  auto loader = [](RoutineTest* t, std::shared_ptr<AsyncOperation> operation) -> Routine {
    co_await operation;
    t->Record("loaded");
    co_await operation;  // done: at once
    t->Record("again");
  };
  scheduler_.Start(loader(this, op), &host_);
  Frames(2);
  op->SetProgress(0.5f);
  EXPECT_FLOAT_EQ(op->Progress(), 0.5f);
  // Called between frames 2 and 3; the loader goes on in the Update pass of frame 3. Completing
  // also moves the progress from 0.5 to 1.
  op->Complete();
  op->Complete();
  EXPECT_EQ(completed, 1);
  EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
  Frame();
  EXPECT_EQ(marks_, (std::vector<Mark>{{"loaded", RoutinePhase::Update, 3},
                                       {"again", RoutinePhase::Update, 3}}));
}

// A job wrapper in the style of the framework's jobs: steps the wrapped routine by hand and
// hands each wait request on to the scheduler.
Routine Relay(Routine* inner, int* relayed) {
  for (;;) {
    std::optional<WaitRequest> request = inner->Step();
    if (!request) co_return;
    ++*relayed;
    WaitRequest& next = *request;
    co_await next;
  }
}

TEST_F(RoutineTest, ManuallySteppedRoutineHandsItsWaitsOn) {
  auto inner = [](RoutineTest* t) -> Routine {
    t->Record("inner start");
    co_await WaitForSeconds{0.5};
    t->Record("inner after seconds");
    co_await WaitForEndOfFrame{};
    t->Record("inner after end of frame");
  };
  Routine wrapped = inner(this);
  int relayed = 0;
  auto handle = scheduler_.Start(Relay(&wrapped, &relayed), &host_);
  // The 0.5 s wait ends in frame 2, and the end-of-frame wait in the same frame. Those two
  // requests are relayed; the third Step gives none, which ends the relay.
  Frames(3);
  const std::vector<Mark> expected = {{"inner start", RoutinePhase::Update, 0},
                                      {"inner after seconds", RoutinePhase::Update, 2},
                                      {"inner after end of frame", RoutinePhase::EndOfFrame, 2}};
  EXPECT_EQ(marks_, expected);
  EXPECT_EQ(relayed, 2);
  EXPECT_TRUE(wrapped.Done());
  EXPECT_FALSE(handle.IsRunning());
}

TEST_F(RoutineTest, ExceptionFromAManuallySteppedRoutineLeavesTheWrapper) {
  LogCapture log;
  auto inner = []() -> Routine {
    co_await NextFrame{};
    throw std::runtime_error("inner failed");
  };
  Routine wrapped = inner();
  int relayed = 0;
  auto handle = scheduler_.Start(Relay(&wrapped, &relayed), &host_);
  // Frame 1 resumes the relay, whose Step call throws; the scheduler logs it once, as the relay's
  // own failure.
  Frame();
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_EQ(log.Count(LogType::Exception), 1u);
  EXPECT_TRUE(log.Contains(LogType::Exception, "inner failed"));
}

TEST_F(RoutineTest, DriverTakesANestedRoutineOrPredicateOutAndServesItItself) {
  LogCapture log;
  auto child = []() -> Routine {
    co_await NextFrame{};
    throw std::runtime_error("child failed");
  };
  auto parent = [&](RoutineTest* t) -> Routine {
    co_await child();
    t->Record("parent resumed");
  };
  Routine wrapped = parent(this);
  std::optional<WaitRequest> request = wrapped.Step();
  ASSERT_TRUE(request);
  ASSERT_EQ(request->GetKind(), WaitRequest::Kind::Nested);
  // Ownership of the child moves to the caller and the request is left empty, so a second take
  // gives nothing.
  Routine taken = request->TakeRoutine();
  ASSERT_TRUE(taken);
  EXPECT_EQ(request->GetKind(), WaitRequest::Kind::None);  // handed on, it resumes at once
  EXPECT_FALSE(request->TakeRoutine());

  // Stepped by the driver, the child's failure reaches the driver instead of the scheduler.
  std::optional<WaitRequest> childRequest = taken.Step();
  ASSERT_TRUE(childRequest);
  EXPECT_FALSE(childRequest->TakeRoutine());
  EXPECT_FALSE(childRequest->TakePredicate());
  EXPECT_EQ(childRequest->GetKind(), WaitRequest::Kind::NextFrame);  // other kinds stay
  // The child goes on although no frame has passed: with manual stepping it is up to the driver to
  // honor the NextFrame request.
  EXPECT_THROW(taken.Step(), std::runtime_error);
  EXPECT_EQ(log.Count(LogType::Exception), 0u);
  EXPECT_TRUE(marks_.empty());

  for (WaitRequest::Kind kind : {WaitRequest::Kind::Until, WaitRequest::Kind::While}) {
    int calls = 0;
    // Answers true and counts its calls, which shows that taking the predicate does not call it.
    // For While the raw answer comes out, not its opposite, so a driver has to read the kind
    // before the take, after which it is None.
    auto count = [&calls] { return ++calls > 0; };
    WaitRequest wait =
        kind == WaitRequest::Kind::Until ? WaitRequest::Until(count) : WaitRequest::While(count);
    std::function<bool()> predicate = wait.TakePredicate();
    ASSERT_TRUE(predicate);
    EXPECT_TRUE(predicate());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(wait.GetKind(), WaitRequest::Kind::None);
    EXPECT_FALSE(wait.TakePredicate());
  }
}

TEST_F(RoutineTest, ClearStopsEverythingAndEmptyRoutinesAreIgnored) {
  auto forever = []() -> Routine {
    for (;;) co_await NextFrame{};
  };
  // An empty routine gives an empty handle, and the count of 2 below shows that it was not added.
  EXPECT_FALSE(static_cast<bool>(scheduler_.Start(Routine(), &host_)));
  auto a = scheduler_.Start(forever(), &host_);
  auto b = scheduler_.Start(forever(), &otherHost_);
  EXPECT_EQ(scheduler_.Count(), 2u);
  scheduler_.Clear();
  EXPECT_EQ(scheduler_.Count(), 0u);
  EXPECT_FALSE(a.IsRunning());
  EXPECT_FALSE(b.IsRunning());
  Frame();
}

}  // namespace
}  // namespace engine
