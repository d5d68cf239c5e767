#include "foundation/jobs/threading.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/testing/headless_app.h"

namespace Quarn {
namespace {

// The queue's registration is never undone, so one test covers the queue from its first use on.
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

}  // namespace
}  // namespace Quarn
