/*
 * Tests the queue that carries work to the main thread and the tasks that report its outcome. Work
 * is queued with Execute, from the test or from worker threads, and runs when the headless app
 * steps a frame. The tests then look at the task's result or fault, at the frame and thread the
 * work ran on, and at where an awaiting coroutine resumed. The queue outlives a dispatcher, so the
 * fixture drains it after each test.
 */
#include "foundation/jobs/main_thread_dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/testing/headless_app.h"
#include "foundation/jobs/task.h"

namespace Quarn {
namespace {

class DispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dispatcher = engine::SceneNode::Create("dispatcher")->AddComponent<MainThreadDispatcher>();
  }
  void TearDown() override {
    app.Step(200);  // leave nothing queued for the next test
    EXPECT_EQ(MainThreadDispatcher::PendingCount(), 0u);
  }

  // Steps frames until `done` holds, at most `limit` of them.
  template <class F>
  bool StepUntil(F done, int limit = 600) {
    for (int i = 0; i < limit && !done(); ++i) app.Step();
    // Asked once more after the loop, so that a condition met by the last permitted step still
    // counts.
    return done();
  }

  engine::HeadlessApp app;
  MainThreadDispatcher* dispatcher = nullptr;
};

TEST_F(DispatcherTest, ExecuteReturnsAtOnceAndCompletesWithTheResultAfterTheFrame) {
  Task<int> sum = MainThreadDispatcher::Execute([](int a, int b) { return a + b; }, 2, 3);
  std::string captured = "before";
  // The lambda changes the stored copy, so the local string shows neither the appended text nor
  // any effect on the work.
  Task<void> action = MainThreadDispatcher::Execute([](std::string& s) { s += " ran"; }, captured);
  captured = "changed";  // the argument was captured by value at the call
  EXPECT_FALSE(sum.IsCompleted());
  EXPECT_FALSE(action.IsCompleted());

  app.Step();
  ASSERT_TRUE(sum.IsCompletedSuccessfully());
  EXPECT_EQ(sum.Result(), 5);
  EXPECT_TRUE(action.IsCompletedSuccessfully());
  EXPECT_EQ(captured, "changed");
}

TEST_F(DispatcherTest, ThrowingWorkFaultsOnlyItsOwnTask) {
  std::vector<int> ran;
  Task<void> first = MainThreadDispatcher::Execute([&] { ran.push_back(1); });
  Task<int> failing =
      MainThreadDispatcher::Execute([]() -> int { throw std::runtime_error("flush failed"); });
  Task<void> third = MainThreadDispatcher::Execute([&] { ran.push_back(3); });
  app.Step();

  EXPECT_EQ(ran, (std::vector<int>{1, 3}));  // the following work ran in the same frame
  EXPECT_TRUE(first.IsCompletedSuccessfully());
  EXPECT_TRUE(third.IsCompletedSuccessfully());
  ASSERT_TRUE(failing.IsFaulted());
  // Reading the result rethrows the exception the work threw, with its type kept.
  EXPECT_THROW(failing.Result(), std::runtime_error);
  EXPECT_EQ(app.Log().Count(engine::LogType::Exception), 0u);  // the pump never saw it
}

TEST_F(DispatcherTest, OverBudgetWorkMovesToLaterFramesInOrder) {
  std::vector<std::pair<int, std::int64_t>> ran;  // (action, frame)
  // The budget is measured on this clock, which the work advances by hand, so the outcome does not
  // depend on the machine's speed.
  auto& clock = app.RealClock();
  for (int i = 1; i <= 5; ++i) {
    MainThreadDispatcher::Execute([&, i] {
      ran.emplace_back(i, engine::Time::FrameCount());
      clock.Advance(0.002);  // 2 ms each: two fit in a 3 ms window
    });
  }
  MainThreadDispatcher::Execute([&] {
    ran.emplace_back(6, engine::Time::FrameCount());
    clock.Advance(0.010);  // longer than the whole budget: runs alone, never cut short
  });
  MainThreadDispatcher::Execute([&] { ran.emplace_back(7, engine::Time::FrameCount()); });

  app.Step(5);
  ASSERT_EQ(ran.size(), 7u);
  const std::int64_t f = ran[0].second;
  // A frame starts another action while less than 3 ms are used. Actions 1 and 2 bring it to 4 ms
  // and end frame f. In f + 2, action 5 uses 2 ms, so 6 may still start and overruns to 12 ms,
  // which pushes 7 to f + 3.
  const std::vector<std::pair<int, std::int64_t>> expected = {
      {1, f}, {2, f}, {3, f + 1}, {4, f + 1}, {5, f + 2}, {6, f + 2}, {7, f + 3}};
  EXPECT_EQ(ran, expected);
}

TEST_F(DispatcherTest, WorkQueuedDuringThePumpMayRunInTheSameFrame) {
  std::vector<std::int64_t> frames;
  MainThreadDispatcher::Execute([&] {
    frames.push_back(engine::Time::FrameCount());
    // Queued from inside running work; the single step below must run both.
    MainThreadDispatcher::Execute([&] { frames.push_back(engine::Time::FrameCount()); });
  });
  app.Step();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0], frames[1]);
}

TEST_F(DispatcherTest, WithoutALiveDispatcherWorkWaits) {
  // The step that follows lets the destruction take effect before work is queued.
  engine::Object::Destroy(dispatcher->Node());
  app.Step();
  Task<int> task = MainThreadDispatcher::Execute([] { return 7; });
  app.Step(5);
  EXPECT_FALSE(task.IsCompleted());

  MainThreadDispatcher* created = MainThreadDispatcher::CreateDispatcher();
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->Node()->Name(), "Main Thread Dispatcher");
  EXPECT_EQ(MainThreadDispatcher::Instance(), created);
  // A second call returns the live dispatcher instead of adding another.
  EXPECT_EQ(MainThreadDispatcher::CreateDispatcher(), created);
  app.Step();
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.Result(), 7);
}

// A save step as the game writes one: do the work, then await a flush queued to the dispatcher.
Task<std::thread::id> SaveStep(Task<std::thread::id> flush, std::vector<std::string>& log) {
  log.push_back("written");
  std::thread::id flushedOn = co_await flush;
  log.push_back("resumed");
  (void)flushedOn;
  // Reports the thread on which the coroutine resumed, which the tests compare with the main
  // thread.
  co_return std::this_thread::get_id();
}

TEST_F(DispatcherTest, AwaitingStepResumesOnTheMainThreadAfterWorkPostedFromAWorker) {
  const std::thread::id mainThread = std::this_thread::get_id();
  std::promise<Task<std::thread::id>> posted;
  std::thread worker([&] {
    // The work is queued from the worker, and the promise hands its task back to the test.
    posted.set_value(MainThreadDispatcher::Execute([] { return std::this_thread::get_id(); }));
  });
  Task<std::thread::id> flush = posted.get_future().get();
  // No frame has been stepped yet, so the flush is still pending when SaveStep awaits it and the
  // step really suspends.
  worker.join();

  std::vector<std::string> log;
  Task<std::thread::id> step = SaveStep(flush, log);
  // The coroutine ran at once as far as its await.
  EXPECT_EQ(log, (std::vector<std::string>{"written"}));
  ASSERT_TRUE(StepUntil([&] { return step.IsCompleted(); }));
  EXPECT_EQ(flush.Result(), mainThread);  // the work ran on the main thread
  EXPECT_EQ(step.Result(), mainThread);   // and so did the rest of the step
  EXPECT_EQ(log, (std::vector<std::string>{"written", "resumed"}));
}

TEST_F(DispatcherTest, TaskCompletedOnAWorkerResumesItsAwaiterOnlyThroughThePump) {
  const std::thread::id mainThread = std::this_thread::get_id();
  // Gives a task completed by hand, so that the completion itself can happen on the worker.
  TaskCompletionSource<std::thread::id> source;
  std::vector<std::string> log;
  Task<std::thread::id> step = SaveStep(source.GetTask(), log);

  std::thread worker([&] { source.SetResult(std::this_thread::get_id()); });
  worker.join();
  EXPECT_EQ(log, (std::vector<std::string>{"written"}));  // not resumed on the worker
  ASSERT_TRUE(StepUntil([&] { return step.IsCompleted(); }));
  EXPECT_EQ(step.Result(), mainThread);
}

// Declared ahead for the stress test; the definition follows it.
Task<int> Rethrows(Task<int> inner);

TEST_F(DispatcherTest, StressExecuteAndCompletionsFromWorkersWhileFramesRun) {
  constexpr int kWorkers = 4;
  constexpr int kEach = 100;
  std::vector<std::vector<Task<int>>> tasks(kWorkers);
  // One source per worker and iteration, 400 in all. Worker w uses slots w * 100 to w * 100 + 99,
  // so w = 2 and i = 5 gives 205 and no two workers share a source.
  std::vector<TaskCompletionSource<int>> sources(kWorkers * kEach);
  std::vector<Task<int>> awaited;
  // The awaiters are in place before the workers start, so completions race with running frames
  // and not with the setup.
  for (auto& source : sources) awaited.push_back(Rethrows(source.GetTask()));
  std::atomic<int> finished{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&, w] {
      for (int i = 0; i < kEach; ++i) {
        // Each worker appends to its own inner list, and the outer vector keeps its size, so no
        // lock is needed.
        tasks[static_cast<std::size_t>(w)].push_back(
            MainThreadDispatcher::Execute([](int x) { return x * 2; }, i));
        auto& source = sources[static_cast<std::size_t>(w * kEach + i)];
        source.TrySetResult(i);
        EXPECT_FALSE(source.TrySetResult(-1));  // completes once only
      }
      // Counted as the worker's last act, so the main thread keeps stepping frames while work is
      // still being posted.
      ++finished;
    });
  }
  while (finished.load() < kWorkers) app.Step();
  // Joining first makes the workers' lists safe to read from the main thread.
  for (std::thread& t : workers) t.join();
  ASSERT_TRUE(StepUntil([&] {
    for (const auto& t : awaited)
      if (!t.IsCompleted()) return false;
    for (const auto& list : tasks)
      for (const auto& t : list)
        if (!t.IsCompleted()) return false;
    return true;
  }));
  for (int w = 0; w < kWorkers; ++w)
    for (int i = 0; i < kEach; ++i) {
      EXPECT_EQ(tasks[static_cast<std::size_t>(w)][static_cast<std::size_t>(i)].Result(), i * 2);
      // One more than the value set, because Rethrows adds 1 after its await.
      EXPECT_EQ(awaited[static_cast<std::size_t>(w * kEach + i)].Result(), i + 1);
    }
}

Task<int> Rethrows(Task<int> inner) {
  // A fault in `inner` is thrown from this await, which skips the addition and faults the returned
  // task.
  int value = co_await inner;
  co_return value + 1;
}

TEST_F(DispatcherTest, AnAwaitedFaultIsRethrownWhereItIsAwaited) {
  Task<int> outer = Rethrows(
      MainThreadDispatcher::Execute([]() -> int { throw std::logic_error("bad record"); }));
  ASSERT_TRUE(StepUntil([&] { return outer.IsCompleted(); }));
  EXPECT_THROW(outer.Result(), std::logic_error);

  Task<int> done = Rethrows(FromResult(1));  // a completed task continues at once
  // No frame was stepped in between, so the await cannot have gone through the pump.
  EXPECT_TRUE(done.IsCompleted());
  EXPECT_EQ(done.Result(), 2);
}

TEST(TaskTest, MisuseGivesClearErrors) {
  TaskCompletionSource<int> source;
  Task<int> task = source.GetTask();
  EXPECT_ANY_THROW(task.Result());  // not completed yet: never blocks
  source.SetResult(1);
  EXPECT_FALSE(source.TrySetResult(2));
  // SetResult throws on a completed task where TrySetResult returns false; either way the first
  // value stands.
  EXPECT_ANY_THROW(source.SetResult(3));
  EXPECT_EQ(task.Result(), 1);
  // A default-constructed task has no source behind it, so even asking for its state throws.
  EXPECT_ANY_THROW(Task<int>().IsCompleted());
}

}  // namespace
}  // namespace Quarn
