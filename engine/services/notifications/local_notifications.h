// The phone's local notifications: shown after a delay under a numeric id, cancelled by id.
// LocalNotificationService keeps what is scheduled with its due time on the engine's wall clock;
// a notification counts as shown once that time has passed.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/services/service_calls.h"

namespace engine::services {

struct LocalNotification {
  int id = 0;
  double delaySeconds = 0;
  std::string title;
  std::string message;
  std::string ticker;
  bool sound = false;
  bool lights = false;
  bool vibrate = false;
  std::string smallIcon;
  std::uint32_t smallIconColor = 0xFFFFFFFF;  // RGBA
  bool multiline = false;
  std::string largeIcon;
};

class ILocalNotifications {
 public:
  virtual ~ILocalNotifications() = default;
  // Scheduling an id again replaces the earlier notification. A negative delay counts as 0.
  virtual void Schedule(const LocalNotification& notification) = 0;
  virtual void Cancel(int id) = 0;
};

class LocalNotificationService final : public ILocalNotifications {
 public:
  struct Scheduled {
    LocalNotification notification;
    std::int64_t dueUtcTicks = 0;
  };

  void Schedule(const LocalNotification& notification) override;
  void Cancel(int id) override;

  const std::map<int, Scheduled>& Pending() const { return scheduled_; }
  // The notifications whose time has come, by id.
  std::vector<LocalNotification> Shown() const;

  const std::vector<CallRecord>& Calls() const { return calls_.Calls(); }

 private:
  std::map<int, Scheduled> scheduled_;
  ServiceCalls calls_;
};

}  // namespace engine::services
