// The outside services the backend modules use: the game backend, analytics with push
// messaging, the rewarded-video ad network and install attribution, installed once at start-up
// (the app installs the engine's local services, tests install them on fixture content). An
// empty service makes the modules' calls log an error.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/services/ads/ad_network.h"
#include "engine/services/analytics/analytics_service.h"
#include "engine/services/attribution/attribution_service.h"
#include "engine/services/backend/game_backend.h"
#include "engine/services/purchases/purchase_service.h"

namespace Orlin::Backend {

using engine::services::BackendError;
using engine::services::ErrorCallback;
using engine::services::FunctionResult;
using FunctionResultCallback = engine::services::ResultCallback<FunctionResult>;

struct BackendServices {
  std::shared_ptr<engine::services::IGameBackend> backend;
  std::shared_ptr<engine::services::IAnalyticsService> analytics;
  std::shared_ptr<engine::services::IAdNetwork> ads;
  std::shared_ptr<engine::services::IAttributionService> attribution;
  // The phone store's in-app purchases (real money).
  std::shared_ptr<engine::services::IPurchaseService> purchases;
  // The backend title the client talks to; empty until the first login names one.
  std::string titleId;

  static BackendServices& Current();
  static void Install(BackendServices services);
  // The engine's local services: the local backend on the data and content folders.
  static BackendServices Local();
};

// Wraps a callback of an object that holds `lifetime` so that it does nothing once the object is
// gone: backend answers may arrive after their asker was destroyed.
template <class F>
auto WhileAlive(const std::shared_ptr<const bool>& lifetime, F f) {
  return [weak = std::weak_ptr<const bool>(lifetime), f = std::move(f)](auto&&... args) {
    if (!weak.expired()) f(std::forward<decltype(args)>(args)...);
  };
}

// A failure made from a backend answer that the caller cannot use: the call's name and what is
// wrong.
BackendError InvalidAnswer(const std::string& call, const std::string& problem);

// A server function's script error as a failure of the call.
BackendError FromScriptError(const std::string& call, const engine::services::ScriptError& error);

// A server-function call as the modules make it: always written to the player's event stream.
engine::services::FunctionRequest Function(std::string name,
                                           std::optional<nlohmann::json> args = std::nullopt,
                                           bool latestRevision = false);

}  // namespace Orlin::Backend
