/*
 * Holds the process-wide set of outside services and builds the local one, and shapes the errors
 * and function requests that pass between modules and backend. Modules look the set up through one
 * shared instance, which installing overwrites in place.
 */
#include "backend/modules/ports/service_ports.h"

#include <utility>

#include "engine/core/application.h"
#include "engine/services/backend/local_game_backend.h"

namespace Orlin::Backend {

BackendServices& BackendServices::Current() {
  static auto* services = new BackendServices();  // never destroyed: callbacks may run at exit
  return *services;
}

void BackendServices::Install(BackendServices services) {
  // Assigns into the existing object, so references from Current() stay valid but see the new
  // services.
  Current() = std::move(services);
}

BackendServices BackendServices::Local() {
  BackendServices services;
  auto store = std::make_shared<engine::services::LocalPurchaseService>(
      engine::services::LocalPurchaseOptions{
          std::filesystem::path(engine::Application::PersistentDataPath()) / "store"});
  engine::services::LocalBackendOptions options;
  // The backend gets the store's receipt key, so the store is built first and read before it is
  // moved away below.
  options.storeReceiptKey = store->ReceiptKey();
  services.backend = std::make_shared<engine::services::LocalGameBackend>(std::move(options));
  services.purchases = std::move(store);
  services.analytics = std::make_shared<engine::services::LocalAnalyticsService>();
  services.ads = std::make_shared<engine::services::LocalAdNetwork>();
  services.attribution = std::make_shared<engine::services::LocalAttributionService>();
  return services;
}

BackendError InvalidAnswer(const std::string& call, const std::string& problem) {
  BackendError error =
      BackendError::Make(engine::services::BackendErrorCode::InvalidParams, call + ": " + problem);
  // Replaces the name Make gave, so an unusable answer can be told from an error the backend sent.
  error.name = "InvalidAnswer";
  return error;
}

BackendError FromScriptError(const std::string& call, const engine::services::ScriptError& error) {
  // The call itself went through, so the code stays Success; only the name and message mark the
  // failure.
  BackendError failure =
      BackendError::Make(engine::services::BackendErrorCode::Success, call + ": " + error.message);
  failure.name = error.name.empty() ? "ScriptError" : error.name;
  return failure;
}

engine::services::FunctionRequest Function(std::string name, std::optional<nlohmann::json> args,
                                           bool latestRevision) {
  engine::services::FunctionRequest request;
  request.name = std::move(name);
  request.args = std::move(args);
  request.generatePlayerEvent = true;
  request.latestRevision = latestRevision;
  return request;
}

}  // namespace Orlin::Backend
