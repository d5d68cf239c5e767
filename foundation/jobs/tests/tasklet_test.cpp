/*
 * Steps Tasklet jobs frame by frame in a headless app and compares when their routines, wait
 * actions and completion callbacks run. The tests build a job from a coroutine or a wait
 * operation, advance simulated frames and then read counters or string logs that the coroutines
 * fill through references, so those locals have to stay alive as long as the job can resume.
 * Completion goes through OnJobComplete, whose flag tells a killed job from one that ended by
 * itself. A kill shows in IsRunning first and in the completion callback only when the job's
 * driver is next resumed, which is why many tests step further frames before they read the
 * completions.
 */
#include "foundation/jobs/tasklet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/testing/headless_app.h"

namespace Quarn {
namespace {

class TaskletTest : public ::testing::Test {
 protected:
  // Records OnJobComplete of `tasklet` into `completions`.
  void Track(const std::shared_ptr<Tasklet>& tasklet, const std::string& name) {
    // The listener hears only completions that come after this call, so a job that may end inside
    // Create or Start has to be tracked before it starts, or be given its callback through Create.
    tasklet->OnJobComplete.Add([this, name](bool killed) {
      completions.push_back(name + (killed ? ":killed" : ":done"));
    });
  }

  // GoogleTest builds a fresh fixture for each test, so both members start new there. Loops over
  // case tables share them between cases and must clear the completions themselves.
  engine::HeadlessApp app;
  std::vector<std::string> completions;
};

// Has no end of its own, so a job running it can finish only through a kill. The count includes
// the first step: 1 once started, then one more per frame in which the job is resumed.
engine::Routine CountFrames(int& count) {
  for (;;) {
    ++count;
    co_await engine::NextFrame{};
  }
}

// The name is taken by value because the coroutine frame keeps its own copy of it across
// suspensions, while a reference to a temporary string would dangle after the first wait. With
// frames at 0 the body never suspends between its two entries, so both appear in one step.
engine::Routine Log(std::vector<std::string>& log, std::string name, int frames) {
  log.push_back(name + " begin");
  for (int i = 0; i < frames; ++i) co_await engine::NextFrame{};
  log.push_back(name + " end");
}

TEST_F(TaskletTest, CreateRunsTheFirstStepAndAnInstantRoutineCompletesBeforeReturning) {
  std::vector<std::string> log;
  // The callback is passed to Create because the job is already over when Create returns, too late
  // for a listener added afterwards.
  auto instant = Tasklet::Create(Log(log, "instant", 0), true,
                                 [&](bool killed) { log.push_back(killed ? "killed" : "done"); });
  EXPECT_EQ(log, (std::vector<std::string>{"instant begin", "instant end", "done"}));
  EXPECT_FALSE(instant->IsRunning());

  int count = 0;
  auto counting = Tasklet::Create(CountFrames(count));
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(counting->IsRunning());
  // One run inside Create plus one in each of the two frames gives 3.
  app.Step(2);
  EXPECT_EQ(count, 3);
  counting->KillTasklet();
}

TEST_F(TaskletTest, UnstartedJobDoesNothingUntilStart) {
  int count = 0;
  auto job = Tasklet::Create(CountFrames(count), false);
  app.Step(3);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(job->IsRunning());
  job->Start();
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(job->IsRunning());
  job->KillTasklet();
}

TEST_F(TaskletTest, WaitOperationsFireAtTheirFrame) {
  struct Case {
    const char* name;
    std::shared_ptr<Tasklet> (*make)(std::function<void()>);
    // 0 means that the action has already run when the factory call returns.
    int framesBefore;  // frames stepped before the action must have run
  };
  const Case cases[] = {
      {"seconds 0", [](std::function<void()> f) { return Tasklet::WaitForSeconds(0, f); }, 1},
      {"realtime 0", [](std::function<void()> f) { return Tasklet::WaitForSecondsRealtime(0, f); },
       1},
      {"frames 0", [](std::function<void()> f) { return Tasklet::WaitFrames(0, f); }, 0},
      {"frames 3", [](std::function<void()> f) { return Tasklet::WaitFrames(3, f); }, 3},
      {"end of frame", [](std::function<void()> f) { return Tasklet::WaitForEndOfFrame(f); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int fired = 0;
    auto job = c.make([&] { ++fired; });
    if (c.framesBefore > 0) {
      EXPECT_EQ(fired, 0);
      // Stops one frame short to pin the exact frame: for "frames 3" the action must still be
      // pending after 2 frames and have run after the third. A wait of zero seconds still costs a
      // frame, whereas a wait of zero frames costs none.
      app.Step(c.framesBefore - 1);
      EXPECT_EQ(fired, 0);
      app.Step();
    }
    EXPECT_EQ(fired, 1);
    // Further frames show that the action runs once and is not repeated.
    app.Step(2);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(job->IsRunning());
  }
}

TEST_F(TaskletTest, WaitForSecondsCountsScaledTime) {
  int fired = 0;
  Tasklet::WaitForSeconds(1.0, [&] { ++fired; });
  // Three frames give 0.75 of the 1.0 second; the fourth reaches it exactly, as 0.25 adds up
  // without rounding in binary.
  app.Step(3, 0.25);
  EXPECT_EQ(fired, 0);
  app.Step(1, 0.25);
  EXPECT_EQ(fired, 1);

  engine::Time::SetTimeScale(0);
  Tasklet::WaitForSeconds(1.0, [&] { ++fired; });
  // Twenty frames of 0.25 are 5 real seconds but no game time at scale 0, so the count stays at
  // the 1 left by the first wait.
  app.Step(20, 0.25);
  EXPECT_EQ(fired, 1);
}

TEST_F(TaskletTest, WaitUntilWhileWaitsForTheConditionAndThenForItsEnd) {
  bool flag = false;
  int fired = 0;
  // The flag starts false, so a false flag alone must not end the wait: it has to be seen true
  // first and only then false again.
  Tasklet::WaitUntilWhile([&] { return flag; }, [&] { ++fired; });
  app.Step(2);
  flag = true;
  app.Step(2);
  EXPECT_EQ(fired, 0);
  flag = false;
  app.Step();
  EXPECT_EQ(fired, 1);
}

TEST_F(TaskletTest, KillBeforeTheWaitEndsRunsNoActionAndReportsKilled) {
  int fired = 0;
  auto job = Tasklet::WaitForSeconds(1.0, [&] { ++fired; });
  Track(job, "wait");
  app.Step(1, 0.25);
  job->KillTasklet();
  EXPECT_FALSE(job->IsRunning());
  EXPECT_TRUE(completions.empty());  // seen at the driver's next resumption
  // Two more seconds go well past the 1.0 second wait, so the action would have had time to run if
  // the kill had not stopped it.
  app.Step(8, 0.25);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(completions, (std::vector<std::string>{"wait:killed"}));
}

TEST_F(TaskletTest, PauseHoldsAfterTheCurrentWaitAndContinueResumesNextFrame) {
  int count = 0;
  auto job = Tasklet::Create(CountFrames(count));
  // Pause and Continue return whether they changed anything: Continue on a job that is not paused
  // and a second Pause both give false.
  EXPECT_FALSE(job->Continue());
  EXPECT_TRUE(job->Pause());
  EXPECT_FALSE(job->Pause());
  EXPECT_TRUE(job->IsPaused());
  app.Step(5);
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(job->Continue());
  // The five frames spent paused are not made up for: the first frame after Continue adds just
  // one.
  app.Step();
  EXPECT_EQ(count, 2);
  app.Step();
  EXPECT_EQ(count, 3);

  job->Pause();
  job->KillTasklet();
  // Killing a paused job also clears its paused state.
  EXPECT_FALSE(job->IsPaused());
}

TEST_F(TaskletTest, PauseNeverCutsAWaitShortAndTheRestRunsAfterContinue) {
  bool after = false;
  // The flag is a parameter and not a capture because a coroutine lambda's captures live in the
  // closure object, not in the coroutine frame, and would dangle if the closure went first.
  auto routine = [](bool& flag) -> engine::Routine {
    co_await engine::WaitForSeconds{1.0};
    flag = true;
  };
  auto job = Tasklet::Create(routine(after));
  Track(job, "job");
  // Half of the 1.0 second wait has passed when the pause comes; the 2.0 seconds stepped next let
  // it run out.
  app.Step(2, 0.25);
  job->Pause();
  app.Step(8, 0.25);  // the wait ended meanwhile; the job holds
  EXPECT_FALSE(after);
  EXPECT_TRUE(job->IsRunning());
  job->Continue();
  app.Step(1, 0.25);
  EXPECT_TRUE(after);
  EXPECT_EQ(completions, (std::vector<std::string>{"job:done"}));
}

// A parent reports its own completion only after its last child has ended, hence its place at the
// end of the completions.
TEST_F(TaskletTest, ChildrenRunAfterTheRoutineLastAddedFirst) {
  std::vector<std::string> log;
  auto parent = Tasklet::Create(Log(log, "parent", 1), false);
  Track(parent, "parent");
  auto first = parent->CreateAndAddChildTasklet(Log(log, "first", 1));
  Track(first, "first");
  auto second = parent->CreateAndAddChildTasklet(Log(log, "second", 1));
  Track(second, "second");
  auto removed = parent->CreateAndAddChildTasklet(Log(log, "removed", 1));
  // The child was already added when it was created, so the list now holds it twice and the single
  // removal has to take out both entries.
  parent->AddChildTasklet(removed);
  parent->RemoveChildTasklet(removed);  // every occurrence goes

  parent->Start();
  app.Step(10);
  EXPECT_EQ(log, (std::vector<std::string>{"parent begin", "parent end", "second begin",
                                           "second end", "first begin", "first end"}));
  EXPECT_EQ(completions, (std::vector<std::string>{"second:done", "first:done", "parent:done"}));
}

TEST_F(TaskletTest, KillingAParentWhileItsChildRunsLetsTheChildFinish) {
  std::vector<std::string> log;
  auto parent = Tasklet::Create(Log(log, "parent", 0), false);
  Track(parent, "parent");
  auto child = parent->CreateAndAddChildTasklet(Log(log, "child", 3));
  Track(child, "child");
  parent->Start();
  app.Step();
  // The parent's routine is over and its child is in the middle of a three-frame wait. The kill is
  // not passed on to that child, and the parent reports itself killed only once the child has
  // ended.
  parent->KillTasklet();
  app.Step(5);
  EXPECT_EQ(log,
            (std::vector<std::string>{"parent begin", "parent end", "child begin", "child end"}));
  EXPECT_EQ(completions, (std::vector<std::string>{"child:done", "parent:killed"}));
}

TEST_F(TaskletTest, KillBeforeTheRoutineEndsSkipsTheChildren) {
  std::vector<std::string> log;
  auto parent = Tasklet::Create(Log(log, "parent", 2), false);
  Track(parent, "parent");
  parent->CreateAndAddChildTasklet(Log(log, "child", 0));
  parent->Start();
  // Unlike a kill during a child, this one comes while the parent's own routine is still waiting,
  // so neither the rest of that routine nor the child runs.
  parent->KillTasklet();
  app.Step(4);
  EXPECT_EQ(log, (std::vector<std::string>{"parent begin"}));
  EXPECT_EQ(completions, (std::vector<std::string>{"parent:killed"}));
}

TEST_F(TaskletTest, ThrowingRoutineIsLoggedAndStillEndsTheJob) {
  auto failing = []() -> engine::Routine {
    co_await engine::NextFrame{};
    throw std::runtime_error("step failed");
  };
  auto job = Tasklet::Create(failing());
  Track(job, "job");
  app.Step(2);
  EXPECT_FALSE(job->IsRunning());
  // An exception counts as an ordinary end, so the flag is false here; the failure itself shows
  // only in the log.
  EXPECT_EQ(completions, (std::vector<std::string>{"job:done"}));
  EXPECT_EQ(app.Log().Count(engine::LogType::Exception), 1u);
  EXPECT_TRUE(app.Log().Contains(engine::LogType::Exception, "step failed"));
}

// The entry before the wait proves that the routine was started, and the wait moves the throw out
// of the starting step into the next frame.
engine::Routine ThrowAfterAFrame(std::vector<std::string>& log) {
  log.push_back("thrower");
  co_await engine::NextFrame{};
  throw std::runtime_error("thrower failed");
}

// A depth of n puts n + 1 awaiting routines around the thrower: depth 1 awaits depth 0, which
// awaits the thrower. If the failure did not pass through every level, "resumed" would show up in
// the log.
engine::Routine AwaitThrower(std::vector<std::string>& log, int depth) {
  if (depth == 0) {
    co_await ThrowAfterAFrame(log);
  } else {
    co_await AwaitThrower(log, depth - 1);
  }
  log.push_back("resumed");
}

engine::Routine AwaitThrowingPredicate(std::vector<std::string>& log, bool until) {
  auto predicate = []() -> bool { throw std::runtime_error("predicate failed"); };
  if (until) {
    co_await engine::WaitUntil{predicate};
  } else {
    co_await engine::WaitWhile{predicate};
  }
  log.push_back("resumed");
}

engine::Routine AwaitNestedThrowingPredicate(std::vector<std::string>& log) {
  co_await AwaitThrowingPredicate(log, false);
  log.push_back("resumed");
}

TEST_F(TaskletTest, FailureInAnAwaitedRoutineOrPredicateEndsTheJobLikeADirectThrow) {
  struct Case {
    const char* name;
    engine::Routine (*make)(std::vector<std::string>&);
    const char* message;
    bool logsThrower;
  };
  const Case cases[] = {
      {"direct", [](std::vector<std::string>& l) { return ThrowAfterAFrame(l); }, "thrower failed",
       true},
      {"nested", [](std::vector<std::string>& l) { return AwaitThrower(l, 0); }, "thrower failed",
       true},
      {"nested twice", [](std::vector<std::string>& l) { return AwaitThrower(l, 1); },
       "thrower failed", true},
      {"until predicate",
       [](std::vector<std::string>& l) { return AwaitThrowingPredicate(l, true); },
       "predicate failed", false},
      {"nested while predicate",
       [](std::vector<std::string>& l) { return AwaitNestedThrowingPredicate(l); },
       "predicate failed", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    completions.clear();
    std::vector<std::string> log;
    // The app's log keeps growing over the cases, so each case compares against the count it
    // started with.
    const std::size_t exceptionsBefore = app.Log().Count(engine::LogType::Exception);
    // Created unstarted so that the listener and the child are in place before the first step
    // runs.
    auto job = Tasklet::Create(c.make(log), false);
    Track(job, "job");
    job->CreateAndAddChildTasklet(Log(log, "child", 0));
    job->Start();
    EXPECT_TRUE(job->IsRunning());
    EXPECT_TRUE(completions.empty());
    app.Step();
    EXPECT_FALSE(job->IsRunning());
    EXPECT_EQ(completions, (std::vector<std::string>{"job:done"}));
    // More frames would bring out a second completion report or a late child.
    app.Step(3);
    EXPECT_EQ(completions, (std::vector<std::string>{"job:done"}));
    EXPECT_EQ(app.Log().Count(engine::LogType::Exception), exceptionsBefore + 1);
    EXPECT_TRUE(app.Log().Contains(engine::LogType::Exception, c.message));
    // Neither the awaiting routines nor the children run on after the failure.
    std::vector<std::string> expected;
    if (c.logsThrower) expected.push_back("thrower");
    EXPECT_EQ(log, expected);
    // The failed routine is over: started again, the job goes straight to its children.
    job->Start();
    expected.insert(expected.end(), {"child begin", "child end"});
    EXPECT_EQ(log, expected);
    EXPECT_EQ(completions, (std::vector<std::string>{"job:done", "job:done"}));
    // The ended driver lets the job go.
    std::weak_ptr<Tasklet> weak = job;
    // Track's listener captures the fixture and a name but not the job, so this is the last
    // reference held by the test, and expiry shows that the driver keeps none.
    job.reset();
    EXPECT_TRUE(weak.expired());
  }
}

TEST_F(TaskletTest, KilledJobWhoseAwaitedRoutineThenThrowsReportsKilledOnce) {
  std::vector<std::string> log;
  auto job = Tasklet::Create(AwaitThrower(log, 0));
  Track(job, "job");
  job->KillTasklet();  // the nested routine's wait is not cut short
  app.Step(3);
  // The exception is still logged when the nested wait ends, but the kill came first and decides
  // how the job is reported.
  EXPECT_EQ(completions, (std::vector<std::string>{"job:killed"}));
  EXPECT_EQ(app.Log().Count(engine::LogType::Exception), 1u);
  EXPECT_EQ(log, (std::vector<std::string>{"thrower"}));
}

engine::Routine AwaitChild(std::vector<std::string>& log, std::string name, int frames) {
  log.push_back(name + " begin");
  co_await Log(log, name + ".child", frames);
  log.push_back(name + " end");
}

TEST_F(TaskletTest, AwaitedRoutineIsOneWaitAndTheJobResumesInTheStepItEnds) {
  std::vector<std::string> log;
  auto job = Tasklet::Create(AwaitChild(log, "a", 2));
  Track(job, "a");
  EXPECT_EQ(log, (std::vector<std::string>{"a begin", "a.child begin"}));
  app.Step();
  EXPECT_EQ(log.size(), 2u);
  // The awaited routine's two frames end here, and "a end" lands in the same step: returning to
  // the awaiting routine costs no extra frame.
  app.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"a begin", "a.child begin", "a.child end", "a end"}));
  EXPECT_EQ(completions, (std::vector<std::string>{"a:done"}));

  // A pause holds the job only once the awaited routine has ended.
  log.clear();
  auto paused = Tasklet::Create(AwaitChild(log, "b", 2));
  Track(paused, "b");
  paused->Pause();
  app.Step(4);
  EXPECT_EQ(log, (std::vector<std::string>{"b begin", "b.child begin", "b.child end"}));
  paused->Continue();
  app.Step();
  EXPECT_EQ(log.back(), "b end");
  EXPECT_EQ(completions, (std::vector<std::string>{"a:done", "b:done"}));
}

TEST_F(TaskletTest, DelayedKillAppliesAfterItsRealTime) {
  int count = 0;
  auto job = Tasklet::Create(CountFrames(count));
  Track(job, "job");
  job->KillTasklet(0.5);
  engine::Time::SetTimeScale(0);  // real time, not game time
  // Four frames make 0.4 of the 0.5 seconds and three more make 0.7, which keeps both checks away
  // from the exact due time, where rounding could decide.
  app.Step(4, 0.1);
  EXPECT_TRUE(job->IsRunning());
  app.Step(3, 0.1);
  EXPECT_FALSE(job->IsRunning());
  app.Step();
  EXPECT_EQ(completions, (std::vector<std::string>{"job:killed"}));
  // A negative delay is rejected with an exception, even on a job that has already ended.
  EXPECT_ANY_THROW(job->KillTasklet(-1.0));
}

TEST_F(TaskletTest, DelayedKillFromAWorkerThreadIsAppliedOnTheMainThread) {
  int count = 0;
  auto job = Tasklet::Create(CountFrames(count));
  Track(job, "job");
  // The worker gets its own shared reference, and joining it guarantees that the kill request was
  // made before the next check.
  std::thread worker([job] { job->KillTasklet(0.0); });
  worker.join();
  EXPECT_TRUE(job->IsRunning());  // nothing changes off the main thread
  app.Step(3);
  EXPECT_FALSE(job->IsRunning());
  EXPECT_EQ(completions, (std::vector<std::string>{"job:killed"}));
}

TEST_F(TaskletTest, KillDueBeforeAFrameStopsTheJobBeforeItsRoutineResumes) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<Tasklet>(int&)> make;
  };
  // Each wait is over in the first frame, since a default step lasts a sixtieth of a second. Wait
  // and kill therefore fall due together, and the kill must win.
  const Case cases[] = {
      {"frames", [](int& fired) { return Tasklet::WaitFrames(1, [&fired] { ++fired; }); }},
      {"seconds",
       [](int& fired) { return Tasklet::WaitForSeconds(1.0 / 60.0, [&fired] { ++fired; }); }},
      {"real time", [](int& fired) {
         return Tasklet::WaitForSecondsRealtime(1.0 / 60.0, [&fired] { ++fired; });
       }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    completions.clear();
    int fired = 0;
    auto job = c.make(fired);
    Track(job, "job");
    job->KillTasklet(0.0);
    app.Step(2);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(completions, (std::vector<std::string>{"job:killed"}));
  }
}

TEST_F(TaskletTest, DelayedKillFromAWorkerCountsFromTheCall) {
  int fired = 0;
  auto job = Tasklet::WaitFrames(30, [&] { ++fired; });
  Track(job, "job");
  std::thread worker([job] { job->KillTasklet(0.25); });
  worker.join();
  // The 0.25 seconds run from the worker's call, so after 0.3 seconds the kill is already due in
  // the next frame. Counted from the moment the main thread takes it up, it would still be pending
  // after this single step.
  app.RealClock().Advance(0.3);  // real time passes before the main thread's next frame
  app.Step();
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(completions, (std::vector<std::string>{"job:killed"}));
}

TEST_F(TaskletTest, StressDelayedKillsFromWorkersWhileFramesRun) {
  constexpr int kJobs = 64;
  std::vector<std::shared_ptr<Tasklet>> jobs;
  // Sized up front because the routines keep references to the elements, which would dangle if the
  // vector grew and moved them.
  std::vector<int> counts(kJobs, 0);
  for (int i = 0; i < kJobs; ++i) {
    jobs.push_back(Tasklet::Create(CountFrames(counts[static_cast<std::size_t>(i)])));
    Track(jobs.back(), "job");
  }
  std::atomic<int> finished{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w) {
    workers.emplace_back([&, w] {
      // Worker w takes jobs w, w + 4, w + 8 and so on, 16 each, so no two workers kill the same
      // job.
      for (int i = w; i < kJobs; i += 4) jobs[static_cast<std::size_t>(i)]->KillTasklet(0.0);
      ++finished;
    });
  }
  while (finished.load() < 4) app.Step();
  for (std::thread& t : workers) t.join();
  // Gives kills that arrived during the last frames time to be applied and reported. All jobs
  // share one name because the order of their completions is not fixed.
  app.Step(2);
  EXPECT_EQ(completions, std::vector<std::string>(kJobs, "job:killed"));
}

TEST_F(TaskletTest, RunningJobKeepsItselfAlive) {
  int fired = 0;
  // The returned pointer is a temporary that dies with this statement, so from here on only the
  // running job can keep the object alive.
  std::weak_ptr<Tasklet> weak = Tasklet::WaitFrames(2, [&] { ++fired; });
  EXPECT_FALSE(weak.expired());
  app.Step(3);
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace Quarn
