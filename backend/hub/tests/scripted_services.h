// The engine's local services for the backend tests, on the fixture content beside this file
// and a temporary state folder (the backend's state file and the store's folder). The backend is
// wrapped so that a test can also fail the title data of one key or replace a server function's
// answer (the local backend fails and records per call name). Installed for the lifetime of the
// object.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "backend/hub/backend_manager.h"
#include "engine/runtime/guid.h"
#include "engine/services/backend/local_game_backend.h"
#include "engine/testing/source_dirs.h"

namespace Orlin::Backend::Testing {

namespace services = engine::services;

inline std::filesystem::path FixtureFolder() {
  return engine::testing::ProjectSourceDir() / "backend" / "hub" / "tests" / "fixture";
}

class ScriptedBackend final : public services::IGameBackend {
 public:
  explicit ScriptedBackend(std::shared_ptr<services::LocalGameBackend> local)
      : local_(std::move(local)) {}

  services::LocalGameBackend& Local() { return *local_; }
  std::size_t Count(std::string_view call) const { return local_->CallsOf(call).size(); }
  // The arguments of the last call named `call` (null when there was none).
  nlohmann::json LastArgs(std::string_view call) const {
    const auto calls = local_->CallsOf(call);
    return calls.empty() ? nlohmann::json() : calls.back().args;
  }
  // The next `times` calls of `call` fail with `code`.
  void Fail(const std::string& call, int code = 2, int times = 1000) {
    local_->Script().Fail(call, {code, "scripted failure of " + call}, times);
  }

  // Title-data requests naming one of these keys fail (after the local backend answered).
  std::set<std::string> failingTitleKeys;
  // The login's answer, in place of the local backend's.
  std::optional<services::LoginResult> loginAnswer;
  // Answers of server functions by name, in place of the local server's.
  std::map<std::string, services::FunctionResult> functionAnswers;

  void LoginWithDeviceId(const std::string& deviceId, bool createAccount,
                         services::ResultCallback<services::LoginResult> result,
                         services::ErrorCallback error) override {
    if (!loginAnswer)
      return local_->LoginWithDeviceId(deviceId, createAccount, std::move(result),
                                       std::move(error));
    local_->LoginWithDeviceId(
        deviceId, createAccount,
        [result, replaced = *loginAnswer](const services::LoginResult&) {
          if (result) result(replaced);
        },
        error);
  }
  void GetTitleData(const std::vector<std::string>& keys,
                    services::ResultCallback<services::TitleDataResult> result,
                    services::ErrorCallback error) override {
    bool fail = false;
    for (const auto& key : keys) fail = fail || failingTitleKeys.count(key) > 0;
    if (!fail) return local_->GetTitleData(keys, std::move(result), std::move(error));
    local_->GetTitleData(
        keys,
        [error](const services::TitleDataResult&) {
          if (error)
            error(services::BackendError::Make(services::BackendErrorCode::ConnectionError,
                                               "scripted title-data failure"));
        },
        error);
  }
  void GetUserData(const std::string& playerId, const std::vector<std::string>& keys,
                   services::ResultCallback<services::UserDataResult> result,
                   services::ErrorCallback error) override {
    local_->GetUserData(playerId, keys, std::move(result), std::move(error));
  }
  void UpdateUserData(const std::map<std::string, std::string>& data,
                      services::ResultCallback<services::EmptyResult> result,
                      services::ErrorCallback error) override {
    local_->UpdateUserData(data, std::move(result), std::move(error));
  }
  void ExecuteFunction(const services::FunctionRequest& request,
                       services::ResultCallback<services::FunctionResult> result,
                       services::ErrorCallback error) override {
    const auto answer = functionAnswers.find(request.name);
    if (answer == functionAnswers.end())
      return local_->ExecuteFunction(request, std::move(result), std::move(error));
    local_->ExecuteFunction(
        request,
        [result, replaced = answer->second](const services::FunctionResult&) {
          if (result) result(replaced);
        },
        error);
  }
  void GetInventory(services::ResultCallback<services::InventoryResult> result,
                    services::ErrorCallback error) override {
    local_->GetInventory(std::move(result), std::move(error));
  }
  void GetCatalogItems(const std::string& version,
                       services::ResultCallback<services::CatalogResult> result,
                       services::ErrorCallback error) override {
    local_->GetCatalogItems(version, std::move(result), std::move(error));
  }
  void GetStoreItems(const std::string& version, const std::string& storeId,
                     services::ResultCallback<services::StoreResult> result,
                     services::ErrorCallback error) override {
    local_->GetStoreItems(version, storeId, std::move(result), std::move(error));
  }
  void PurchaseItem(const std::string& itemId, int price, const std::string& currency,
                    services::ResultCallback<services::PurchaseResult> result,
                    services::ErrorCallback error) override {
    local_->PurchaseItem(itemId, price, currency, std::move(result), std::move(error));
  }
  void ConsumeItem(const std::string& instanceId, int count,
                   services::ResultCallback<services::ConsumeResult> result,
                   services::ErrorCallback error) override {
    local_->ConsumeItem(instanceId, count, std::move(result), std::move(error));
  }
  void GetContentDownloadUrl(const std::string& key,
                             services::ResultCallback<services::ContentUrlResult> result,
                             services::ErrorCallback error) override {
    local_->GetContentDownloadUrl(key, std::move(result), std::move(error));
  }
  void GetTime(services::ResultCallback<services::ServerTimeResult> result,
               services::ErrorCallback error) override {
    local_->GetTime(std::move(result), std::move(error));
  }
  void WritePlayerEvent(const std::string& eventName, const std::optional<nlohmann::json>& body,
                        services::ResultCallback<services::EmptyResult> result,
                        services::ErrorCallback error) override {
    local_->WritePlayerEvent(eventName, body, std::move(result), std::move(error));
  }
  void RegisterAndroidPush(const std::string& token, const std::string& message,
                           services::ResultCallback<services::EmptyResult> result,
                           services::ErrorCallback error) override {
    local_->RegisterAndroidPush(token, message, std::move(result), std::move(error));
  }

 private:
  std::shared_ptr<services::LocalGameBackend> local_;
};

// The four local services, installed while the object lives.
struct ScriptedServices {
  std::filesystem::path contentFolder;
  std::filesystem::path stateDir = std::filesystem::temp_directory_path() /
                                   ("orlin-backend-" + engine::Guid::NewGuid().ToString());
  // The server's own clock (empty: the device's, the engine's wall clock), taken at Restart.
  std::shared_ptr<engine::WallClock> serverClock;
  std::shared_ptr<ScriptedBackend> backend;
  std::shared_ptr<services::LocalAnalyticsService> analytics =
      std::make_shared<services::LocalAnalyticsService>();
  std::shared_ptr<services::LocalAdNetwork> ads = std::make_shared<services::LocalAdNetwork>();
  std::shared_ptr<services::LocalAttributionService> attribution =
      std::make_shared<services::LocalAttributionService>();
  // Made anew by each start, on the same folder: its key and its pending purchases persist.
  std::shared_ptr<services::LocalPurchaseService> store;

  explicit ScriptedServices(std::filesystem::path content = FixtureFolder())
      : contentFolder(std::move(content)) {
    Start();
  }
  ~ScriptedServices() {
    BackendManager::InstallServices({});
    backend.reset();
    store.reset();
    std::error_code ignored;
    std::filesystem::remove_all(stateDir, ignored);
  }
  ScriptedServices(const ScriptedServices&) = delete;
  ScriptedServices& operator=(const ScriptedServices&) = delete;

  // A new backend on the same state file, as in the next run of the program; optionally on
  // another content folder.
  void Restart(std::optional<std::filesystem::path> content = std::nullopt) {
    if (content) contentFolder = *content;
    BackendManager::InstallServices({});
    backend.reset();
    store.reset();
    Start();
  }

  std::size_t EventCount(const std::string& name) const {
    std::size_t n = 0;
    for (const auto& e : analytics->Events()) n += e.name == name ? 1 : 0;
    return n;
  }

 private:
  void Start() {
    std::filesystem::create_directories(stateDir);
    services::LocalBackendOptions options;
    options.stateFile = stateDir / "state.db";
    options.contentFolder = contentFolder;
    options.clock = serverClock;
    store = std::make_shared<services::LocalPurchaseService>(
        services::LocalPurchaseOptions{stateDir / "store"});
    options.storeReceiptKey = store->ReceiptKey();
    backend = std::make_shared<ScriptedBackend>(
        std::make_shared<services::LocalGameBackend>(std::move(options)));
    BackendServices services;
    services.backend = backend;
    services.analytics = analytics;
    services.ads = ads;
    services.attribution = attribution;
    services.purchases = store;
    BackendManager::InstallServices(std::move(services));
  }
};

}  // namespace Orlin::Backend::Testing
