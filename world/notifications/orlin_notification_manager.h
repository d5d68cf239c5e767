// Schedules and cancels the phone's local notifications under fixed ids, remembering in a saved
// record set which ids it scheduled so that a cancel knows whether there is anything to cancel.
#pragma once

#include <memory>
#include <string>

#include "foundation/core/abstract_singleton.h"
#include "world/notifications/orlin_notification_record.h"
#include "world/time/i_savable.h"

namespace engine::services {
class ILocalNotifications;
}

namespace Orlin::GameLogic {

class OrlinNotificationManager : public Quarn::AbstractSingleton<OrlinNotificationManager>,
                                 public ISavable {
 public:
  static constexpr int TREE_UPGRADE_ID = 100;
  static constexpr int MYTHICAL_ID = 200;
  static constexpr const char* kRecordKey = "NotificationRDB";
  static constexpr const char* kLargeIcon = "app_icon";

  // The phone's notification service (the app installs the engine's); none: nothing is shown.
  static void SetService(std::shared_ptr<engine::services::ILocalNotifications> service);
  static const std::shared_ptr<engine::services::ILocalNotifications>& Service();

  ~OrlinNotificationManager() override;

  // Once: loads the record set.
  void Initialize();
  void ShutDown() { isInitialized = false; }
  bool IsInitialized() const { return isInitialized; }
  OrlinNotificationRuntimeDatabase& NotificationRDB() { return *notificationRDB; }

  // Shows a notification after `duration` seconds: the title, the message (also as the ticker),
  // no sound or light, vibration, the small icon tinted white, multi-line, the app's large icon.
  void ActivateNotification(int id, double duration, const std::string& title,
                            const std::string& message, const std::string& icon);
  // Cancels the id when it was scheduled.
  void DisableNotification(int id);

  void Save() override;

 private:
  friend class Quarn::AbstractSingleton<OrlinNotificationManager>;
  OrlinNotificationManager() = default;
  void OnCreated() override;

  bool isRDBLoaded = false;
  bool isInitialized = false;
  std::shared_ptr<OrlinNotificationRuntimeDatabase> notificationRDB =
      std::make_shared<OrlinNotificationRuntimeDatabase>();
};

}  // namespace Orlin::GameLogic
