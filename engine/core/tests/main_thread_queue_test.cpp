/*
 * Posts actions to the main thread's queue from the test thread and from workers, then runs them
 * on the thread marked as main. Posting only stores an action; it runs when RunPending is called,
 * which returns how many it took.
 */
#include "engine/core/main_thread_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/testing/log_capture.h"

namespace engine {
namespace {

class MainThreadQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Marks the current thread as main before anything is run, since the thread check in the first
    // test depends on it.
    MainThreadQueue::SetMainThread();
    MainThreadQueue::RunPending();  // nothing left over from other tests
  }
};

TEST_F(MainThreadQueueTest, WorkPostedFromAWorkerRunsOnTheMainThreadInOrder) {
  std::vector<int> order;
  std::vector<bool> onMain;
  bool workerIsMain = true;
  std::mutex mutex;
  std::condition_variable posted;
  bool done = false;

  std::thread worker([&] {
    workerIsMain = MainThreadQueue::IsMainThread();
    for (int i = 0; i < 50; ++i) {
      MainThreadQueue::Post([&, i] {
        // No lock is needed for these vectors: the worker only posts, and the actions run later on
        // the main thread.
        order.push_back(i);
        onMain.push_back(MainThreadQueue::IsMainThread());
      });
    }
    std::lock_guard lock(mutex);
    done = true;
    posted.notify_one();
  });
  {
    std::unique_lock lock(mutex);
    // The predicate covers a notification sent before the wait began, and the time limit turns a
    // worker that never signals into a failure instead of a hang.
    ASSERT_TRUE(posted.wait_for(lock, std::chrono::seconds(30), [&] { return done; }));
  }
  EXPECT_EQ(MainThreadQueue::PendingCount(), 50u);
  EXPECT_EQ(MainThreadQueue::RunPending(), 50u);
  worker.join();

  EXPECT_FALSE(workerIsMain);
  ASSERT_EQ(order.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
  EXPECT_EQ(onMain, std::vector<bool>(50, true));
}

TEST_F(MainThreadQueueTest, ActionsQueuedWhileRunningWaitAndThrowingOnesAreLogged) {
  LogCapture log;
  std::vector<const char*> calls;
  MainThreadQueue::Post([&] {
    calls.push_back("first");
    MainThreadQueue::Post([&] { calls.push_back("queued while running"); });
  });
  MainThreadQueue::Post([] { throw std::runtime_error("action failed"); });
  MainThreadQueue::Post([&] { calls.push_back("after the failure"); });
  MainThreadQueue::Post(std::function<void()>());  // ignored

  // The three counted actions include the one that throws, but not the empty function. The action
  // posted from inside the first stays for the next call.
  EXPECT_EQ(MainThreadQueue::RunPending(), 3u);
  EXPECT_EQ(calls, (std::vector<const char*>{"first", "after the failure"}));
  EXPECT_EQ(log.Count(LogType::Exception), 1u);
  EXPECT_TRUE(log.Contains(LogType::Exception, "action failed"));

  EXPECT_EQ(MainThreadQueue::RunPending(), 1u);
  EXPECT_EQ(calls.back(), std::string("queued while running"));
  EXPECT_EQ(MainThreadQueue::RunPending(), 0u);
}

TEST_F(MainThreadQueueTest, ManyWorkersPostConcurrently) {
  int total = 0;
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&] {
      // The plain int is enough because the increments happen in RunPending, not on the workers: 4
      // times 250 gives 1000.
      for (int i = 0; i < 250; ++i) MainThreadQueue::Post([&] { ++total; });
    });
  }
  for (auto& worker : workers) worker.join();
  EXPECT_EQ(MainThreadQueue::RunPending(), 1000u);
  EXPECT_EQ(total, 1000);
}

}  // namespace
}  // namespace engine
