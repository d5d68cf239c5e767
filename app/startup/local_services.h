// The outside services of the desktop build: the engine's local stand-ins (the local game
// backend over the content folder, analytics with push, the rewarded-video ad network, install
// attribution) behind the ports the backend modules call. The adapters only translate records;
// every rule lives in the stand-ins, and every answer keeps their timing (main thread, a later
// frame).
#pragma once

#include <filesystem>
#include <memory>

#include "backend/modules/ports/service_ports.h"
#include "engine/services/ads/ad_network.h"
#include "engine/services/analytics/analytics_service.h"
#include "engine/services/attribution/attribution_service.h"
#include "engine/services/backend/local_game_backend.h"

namespace orlin {

struct LocalServices {
  // The backend serves `contentFolder` (title data, catalogue, stores, table files) and keeps
  // its state in `stateFile`.
  LocalServices(const std::filesystem::path& contentFolder, const std::filesystem::path& stateFile);

  // The ports over the stand-ins, to install with BackendManager::InstallServices.
  Orlin::Backend::BackendServices Ports() const;

  std::shared_ptr<engine::services::LocalGameBackend> backend;
  std::shared_ptr<engine::services::LocalAnalyticsService> analytics;
  std::shared_ptr<engine::services::LocalAdNetwork> ads;
  std::shared_ptr<engine::services::LocalAttributionService> attribution;
};

}  // namespace orlin
