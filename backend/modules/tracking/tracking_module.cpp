/*
 * Sends each event down two independent paths, the analytics service and then the backend's player
 * event log. The services are looked up anew for every event, and a missing analytics service does
 * not stop the backend write.
 */
#include "backend/modules/tracking/tracking_module.h"

#include "backend/modules/tracking/client_message_guard.h"
#include "engine/core/log.h"

namespace Orlin::Backend {

void TrackingModule::Login() {
  LogEvent("login", std::nullopt);
}

void TrackingModule::LogEvent(const std::string& eventKey,
                              const std::optional<TrackingParameters>& parameters) {
  const BackendServices& services = BackendServices::Current();
  if (services.analytics) {
    services.analytics->LogEvent(eventKey,
                                 parameters ? ToAnalyticsParameters(*parameters)
                                            : std::vector<engine::services::AnalyticsParameter>{});
  }
  if (!services.backend) {
    engine::Debug::LogWarning("TrackingModule: no backend for the player event log");
    return;
  }
  // An event without parameters is written with no body, while an empty parameter list gives an
  // empty JSON object. The analytics call above gets an empty list in both cases.
  std::optional<nlohmann::json> body;
  if (parameters) body = ToEventBody(*parameters);
  services.backend->WritePlayerEvent(eventKey, body, nullptr, [](const BackendError& error) {
    // Not forwarded as "client_message": while the backend is unreachable each report
    // would cause the next.
    const ClientMessageGuard guard;
    engine::Debug::LogError("error:" + error.Report());
  });
}

}  // namespace Orlin::Backend
