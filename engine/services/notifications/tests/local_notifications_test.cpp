/*
 * Drives the service with the headless app's wall clock, so delays pass without waiting.
 */
#include "engine/services/notifications/local_notifications.h"

#include <gtest/gtest.h>

#include "engine/testing/headless_app.h"

namespace engine::services {
namespace {

TEST(LocalNotificationService, ShowsAfterTheDelayAndCancelsById) {
  HeadlessApp app;
  LocalNotificationService notifications;
  LocalNotification tree{100, 60, "Tree", "Ready"};
  notifications.Schedule(tree);
  tree.delaySeconds = 120;
  notifications.Schedule(tree);  // replaces the first
  notifications.Schedule({200, -5, "Mythical", "Here"});
  ASSERT_EQ(notifications.Pending().size(), 2u);

  ASSERT_EQ(notifications.Shown().size(), 1u);
  EXPECT_EQ(notifications.Shown()[0].id, 200);
  // The replacement is due at 120 seconds: 119 is one short, and the next second reaches it
  // exactly.
  app.WallClock().AdvanceSeconds(119);
  EXPECT_EQ(notifications.Shown().size(), 1u);
  app.WallClock().AdvanceSeconds(1);
  EXPECT_EQ(notifications.Shown().size(), 2u);

  notifications.Cancel(100);
  notifications.Cancel(7);
  EXPECT_EQ(notifications.Pending().count(100), 0u);
  // Three schedules and two cancels; cancelling the unknown id 7 is recorded as well.
  EXPECT_EQ(notifications.Calls().size(), 5u);
}

}  // namespace
}  // namespace engine::services
