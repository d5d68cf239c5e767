/*
 * Holds notifications in a map by id, each with an absolute due time fixed when it is scheduled.
 * No timer runs: Shown compares the due times with the wall clock whenever it is asked.
 */
#include "engine/services/notifications/local_notifications.h"

#include <algorithm>
#include <cmath>

#include "engine/core/clocks.h"

namespace engine::services {

void LocalNotificationService::Schedule(const LocalNotification& notification) {
  // Both callbacks are empty, so a scripted failure does not stop the scheduling below.
  calls_.Call(
      "Schedule",
      {{"id", notification.id},
       {"delaySeconds", notification.delaySeconds},
       {"title", notification.title},
       {"message", notification.message},
       {"smallIcon", notification.smallIcon},
       {"largeIcon", notification.largeIcon}},
      [] {}, [](const ScriptedFailure&) {});
  // Infinity and NaN become 0, as -5 does, since llround needs a finite value.
  const double delay =
      std::isfinite(notification.delaySeconds) ? std::max(0.0, notification.delaySeconds) : 0.0;
  scheduled_[notification.id] = {
      notification, Clocks::Wall().UtcNowTicks() +
                        static_cast<std::int64_t>(std::llround(delay * kTicksPerSecond))};
}

void LocalNotificationService::Cancel(int id) {
  calls_.Call(
      "Cancel", {{"id", id}}, [] {}, [](const ScriptedFailure&) {});
  scheduled_.erase(id);
}

std::vector<LocalNotification> LocalNotificationService::Shown() const {
  const std::int64_t now = Clocks::Wall().UtcNowTicks();
  std::vector<LocalNotification> shown;
  // Due entries stay in the map, so they are returned again until cancelled or rescheduled.
  for (const auto& [id, entry] : scheduled_) {
    if (entry.dueUtcTicks <= now) shown.push_back(entry.notification);
  }
  return shown;
}

}  // namespace engine::services
