#include "foundation/jobs/threading.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/testing/headless_app.h"

namespace Quarn {
namespace {

TEST(ThreadingTest, QueueFromFirstRegistrationOn) {
  engine::HeadlessApp app;
  std::vector<std::string> ran;
  Threading::QueueOnMainThread([&] { ran.push_back("early"); });  // no queue yet: dropped
  Threading* queue = Threading::Instance();
  ASSERT_NE(queue, nullptr);
  EXPECT_EQ(queue->Node()->Name(), "_Threading");
  EXPECT_EQ(static_cast<int>(queue->Node()->GetHideFlags()), 9);
  app.Step();
  EXPECT_TRUE(ran.empty());

  // Immediate actions in order; one that throws is logged and the next still runs.
  Threading::QueueOnMainThread([&] { ran.push_back("a"); });
  Threading::QueueOnMainThread([] { throw std::runtime_error("queued action failed"); });
  Threading::QueueOnMainThread([&] { ran.push_back("b"); });
  app.Step();
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(app.Log().Contains(engine::LogType::Exception, "queued action failed"));

  // A name queued twice within its delay keeps one item, due at the later time, with the first
  // action.
  ran.clear();
  Threading::QueueOnMainThread([&] { ran.push_back("first"); }, 1.0f, "save");
  app.Step(2, 0.25);
  Threading::QueueOnMainThread([&] { ran.push_back("second"); }, 1.0f, "save");
  app.Step(3, 0.25);  // the first due time has passed
  EXPECT_TRUE(ran.empty());
  app.Step(1, 0.25);
  EXPECT_EQ(ran, (std::vector<std::string>{"first"}));

  // At most 4000 immediate actions per frame; the rest wait for the next.
  int count = 0;
  for (int i = 0; i < 4001; ++i) Threading::QueueOnMainThread([&] { ++count; });
  app.Step();
  EXPECT_EQ(count, 4000);
  app.Step();
  EXPECT_EQ(count, 4001);

  // A second queue script destroys its own node.
  engine::Ref<engine::SceneNode> second =
      engine::SceneNode::Create("second")->AddComponent<Threading>()->Node();
  app.Step();
  EXPECT_FALSE(second);
  EXPECT_EQ(Threading::Instance(), queue);
}

TEST(ThreadingTest, AnEngineResetForgetsTheQueueAndWhatWasQueued) {
  int ran = 0;
  {
    engine::HeadlessApp app;
    Threading::Instance();
    Threading::QueueOnMainThread([&] { ++ran; }, 1.0f, "later");
  }
  engine::HeadlessApp app;
  Threading::QueueOnMainThread([&] { ++ran; });  // no queue since the reset: dropped
  Threading* queue = Threading::Instance();
  ASSERT_NE(queue, nullptr);
  app.Step(120);
  EXPECT_EQ(ran, 0);
  Threading::QueueOnMainThread([&] { ++ran; });
  app.Step();
  EXPECT_EQ(ran, 1);
}

TEST(ThreadingTest, RunAsyncFromAWorkerMakesTheQueueOnTheMainThread) {
  engine::HeadlessApp app;
  std::atomic<int> ran{0};
  std::promise<void> queued;
  std::thread worker([&] {
    Threading::RunAsync([&] {
      Threading::QueueOnMainThread([&] { ++ran; });
      queued.set_value();
    });
  });
  // The main thread keeps stepping frames while the worker starts its job.
  std::future<void> done = queued.get_future();
  while (done.wait_for(std::chrono::seconds(0)) != std::future_status::ready) app.Step();
  worker.join();
  app.Step(2);
  EXPECT_EQ(ran.load(), 1);
  ASSERT_NE(Threading::Instance(), nullptr);
  EXPECT_EQ(Threading::Instance()->Node()->Name(), "_Threading");
}

TEST(ThreadingTest, StressDelayedAndNamedActionsFromWorkersWhileFramesRun) {
  engine::HeadlessApp app;
  Threading::Instance();
  constexpr int kWorkers = 4;
  constexpr int kEach = 200;
  std::atomic<int> ran{0};
  std::atomic<int> finished{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&, w] {
      for (int i = 0; i < kEach; ++i) {
        Threading::QueueOnMainThread([&] { ++ran; }, 0.05f,
                                     "w" + std::to_string(w) + "-" + std::to_string(i));
        Threading::QueueOnMainThread([&] { ++ran; });
      }
      ++finished;
    });
  }
  while (finished.load() < kWorkers) app.Step();
  for (std::thread& t : workers) t.join();
  app.Step(10);
  EXPECT_EQ(ran.load(), 2 * kWorkers * kEach);
}

}  // namespace
}  // namespace Quarn
