/*
 * Keeps the phone's scheduled notifications and a saved set of their ids in step. Creation loads
 * the set and registers the manager for saving; after that, activating an id records it before
 * scheduling, and disabling one drops its record before cancelling. The service sits in a static
 * slot outside the singleton, so it can be installed or replaced without creating the manager.
 */
#include "world/notifications/orlin_notification_manager.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/services/notifications/local_notifications.h"
#include "foundation/serialization/stash_manager.h"
#include "world/time/orlin_time_manager.h"

namespace Orlin::GameLogic {

namespace {
// Built on the first call, so it is usable even while other static objects are still starting up.
std::shared_ptr<engine::services::ILocalNotifications>& ServiceSlot() {
  static std::shared_ptr<engine::services::ILocalNotifications> service;
  return service;
}
}  // namespace

void OrlinNotificationManager::SetService(
    std::shared_ptr<engine::services::ILocalNotifications> service) {
  ServiceSlot() = std::move(service);
}

const std::shared_ptr<engine::services::ILocalNotifications>& OrlinNotificationManager::Service() {
  return ServiceSlot();
}

OrlinNotificationManager::~OrlinNotificationManager() {
  if (OrlinTimeManager::Exists()) OrlinTimeManager::Instance().RemoveSavable(this);
}

void OrlinNotificationManager::OnCreated() {
  Initialize();
  OrlinTimeManager::Instance().AddSavable(this);
}

void OrlinNotificationManager::Initialize() {
  if (isInitialized) return;
  isInitialized = true;
  // ShutDown clears only isInitialized, so a later Initialize gets this far with the set already
  // in memory; loading again could discard records changed since the last save.
  if (isRDBLoaded) return;
  notificationRDB = Quarn::StashManager::GetObject(
      kRecordKey, std::make_shared<OrlinNotificationRuntimeDatabase>());
  isRDBLoaded = true;
}

void OrlinNotificationManager::ActivateNotification(int id, double duration,
                                                    const std::string& title,
                                                    const std::string& message,
                                                    const std::string& icon) {
  // One record per id: activating 100 twice leaves a single record, though with a service set
  // Schedule is called both times.
  notificationRDB->LoadOrCreate(id);
  const auto& service = Service();
  if (!service) {
    engine::Debug::LogWarning("OrlinNotificationManager: no notification service");
    return;
  }
  engine::services::LocalNotification notification;
  notification.id = id;
  notification.delaySeconds = duration;
  notification.title = title;
  notification.message = message;
  notification.ticker = message;
  notification.sound = false;
  notification.lights = false;
  notification.vibrate = true;
  notification.smallIcon = icon;
  notification.smallIconColor = 0xFFFFFFFF;
  notification.multiline = true;
  notification.largeIcon = kLargeIcon;
  service->Schedule(notification);
}

void OrlinNotificationManager::DisableNotification(int id) {
  std::shared_ptr<OrlinNotificationRecord> record;
  // An id without a record ends here and does not reach the service.
  if (!notificationRDB->TryGetById(id, record)) return;
  notificationRDB->Remove(record);
  if (const auto& service = Service()) service->Cancel(id);
}

void OrlinNotificationManager::Save() {
  Quarn::StashManager::SetObject(kRecordKey, notificationRDB);
}

}  // namespace Orlin::GameLogic
