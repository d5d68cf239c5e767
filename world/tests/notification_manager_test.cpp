/*
 * Drives the notification manager against a local service that records its calls, and checks that
 * scheduled ids are remembered so they can be cancelled, even after a restart. The fixture owns
 * the service and hands it to the manager; it therefore outlives an engine reset, after which the
 * test sets it again before using the new manager.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/services/notifications/local_notifications.h"
#include "foundation/serialization/stash_manager.h"
#include "world/notifications/orlin_notification_manager.h"
#include "world/tests/world_fixture.h"

namespace Orlin::GameLogic::Testing {
namespace {

class NotificationTest : public WorldTest {
 protected:
  // `service_` is declared further down but has its initial value before this body runs.
  NotificationTest() { OrlinNotificationManager::SetService(service_); }
  ~NotificationTest() override { OrlinNotificationManager::SetService(nullptr); }

  // Counts over the service's whole life, calls from before an engine reset included.
  std::size_t CallsOf(const std::string& name) const {
    std::size_t n = 0;
    for (const auto& call : service_->Calls()) n += call.call == name ? 1 : 0;
    return n;
  }

  std::shared_ptr<engine::services::LocalNotificationService> service_ =
      std::make_shared<engine::services::LocalNotificationService>();
};

TEST_F(NotificationTest, IdsScheduleWithTheirTextsAndCancelOnlyWhenScheduled) {
  auto& manager = OrlinNotificationManager::Instance();
  manager.ActivateNotification(OrlinNotificationManager::TREE_UPGRADE_ID, 90, "Grown",
                               "Your tree has grown", "icon_tree");
  // The same id again replaces the pending notification, 120 s instead of 90 s: the service gets
  // two calls, the manager keeps one record.
  manager.ActivateNotification(OrlinNotificationManager::TREE_UPGRADE_ID, 120, "Grown",
                               "Your tree has grown", "icon_tree");
  EXPECT_EQ(manager.NotificationRDB().Count(), 1);
  EXPECT_EQ(CallsOf("Schedule"), 2u);
  // Stops the test here when the entry is missing, as at(100) below would throw.
  ASSERT_EQ(service_->Pending().count(100), 1u);
  const auto& shown = service_->Pending().at(100).notification;
  EXPECT_EQ(shown.delaySeconds, 120);
  EXPECT_EQ(shown.title, "Grown");
  EXPECT_EQ(shown.ticker, "Your tree has grown");
  EXPECT_FALSE(shown.sound);
  EXPECT_FALSE(shown.lights);
  EXPECT_TRUE(shown.vibrate);
  EXPECT_TRUE(shown.multiline);
  EXPECT_EQ(shown.smallIcon, "icon_tree");
  EXPECT_EQ(shown.smallIconColor, 0xFFFFFFFFu);
  EXPECT_EQ(shown.largeIcon, "app_icon");

  manager.DisableNotification(OrlinNotificationManager::MYTHICAL_ID);  // never scheduled
  EXPECT_EQ(CallsOf("Cancel"), 0u);
  manager.DisableNotification(OrlinNotificationManager::TREE_UPGRADE_ID);
  EXPECT_EQ(CallsOf("Cancel"), 1u);
  EXPECT_TRUE(service_->Pending().empty());
  EXPECT_EQ(manager.NotificationRDB().Count(), 0);
}

TEST_F(NotificationTest, ScheduledIdsSurviveARestartThroughTheAutosave) {
  // The autosave belongs to the time manager, so the clock has to run first.
  ASSERT_TRUE(StartClock());
  OrlinNotificationManager::Instance().ActivateNotification(
      OrlinNotificationManager::MYTHICAL_ID, 3600, "A mythical creature!", "It visits", "icon");
  // Nothing saves by hand here: without the autosave in this time the reset below would lose the
  // id.
  Seconds(30);
  app_.Step(5);
  // A new run: the manager loads the saved ids, so a cancel still reaches the phone.
  engine::Engine::Reset();
  OrlinNotificationManager::SetService(service_);
  auto& manager = OrlinNotificationManager::Instance();
  ASSERT_EQ(manager.NotificationRDB().Count(), 1);
  manager.DisableNotification(OrlinNotificationManager::MYTHICAL_ID);
  EXPECT_EQ(CallsOf("Cancel"), 1u);
}

}  // namespace
}  // namespace Orlin::GameLogic::Testing
