#include "app/startup/game_startup.h"

#include <utility>

#include "backend/gamedata/game_data_services.h"
#include "backend/hub/backend_manager.h"
#include "backend/hub/backend_startup.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/services/ads/ad_network.h"
#include "engine/services/analytics/analytics_service.h"
#include "engine/services/attribution/attribution_service.h"
#include "world/notifications/orlin_notification_manager.h"

namespace orlin {

namespace {

// The hub's deployment settings for content without a loading scene (the loading scene carries
// its own). The local services accept
// any title id and app key; these are placeholders of the desktop build, not a real account.
Orlin::Backend::BackendHubSettings HubSettings() {
  return {"ORLIN", /*adTestMode=*/true, /*androidAdNetworkAppKey=*/"00000000",
          /*iOSAdNetworkAppKey=*/"00000000"};
}

}  // namespace

GameStartup::GameStartup(std::filesystem::path contentFolder, std::filesystem::path dataFolder,
                         bool syncEachCommit)
    : contentFolder_(std::move(contentFolder)),
      dataFolder_(std::move(dataFolder)),
      syncEachCommit_(syncEachCommit) {}

GameStartup::~GameStartup() {
  using Orlin::Backend::BackendManager;
  if (!backend_) return;  // never started
  BackendManager::OnFilesLoaded.Remove(progress_);
  BackendManager::OnReady.Remove(ready_handle_);
  BackendManager::OnLoadFailed.Remove(failed_handle_);
  if (hub_ && BackendManager::Instance() == hub_) engine::Object::DestroyImmediate(hub_->Node());
  BackendManager::InstallServices({});
  Orlin::GameData::GameDataServices::Set({});
  if (Orlin::GameLogic::OrlinNotificationManager::Service() == notifications_)
    Orlin::GameLogic::OrlinNotificationManager::SetService(nullptr);
}

bool GameStartup::Start(bool startHub) {
  using Orlin::Backend::BackendManager;
  namespace svc = engine::services;
  // The store keeps its secret key in its own folder; the backend is given the public half, as
  // a developer enters the store's key in the backend's settings.
  auto store =
      std::make_shared<svc::LocalPurchaseService>(svc::LocalPurchaseOptions{dataFolder_ / "store"});
  auto backend = std::make_shared<svc::LocalGameBackend>(
      svc::LocalBackendOptions{dataFolder_ / "backend" / "state.db", contentFolder_ / "backend",
                               store->ReceiptKey(), syncEachCommit_});
  if (!backend->IsAvailable()) {
    error_ = "the backend's state cannot be used: " + backend->UnavailableReason();
    return false;
  }
  backend_ = backend;
  Orlin::Backend::BackendServices services;
  services.backend = backend;
  services.analytics = std::make_shared<svc::LocalAnalyticsService>();
  services.ads = std::make_shared<svc::LocalAdNetwork>();
  services.attribution = std::make_shared<svc::LocalAttributionService>();
  services.purchases = store;
  BackendManager::InstallServices(std::move(services));
  notifications_ = std::make_shared<svc::LocalNotificationService>();
  Orlin::GameLogic::OrlinNotificationManager::SetService(notifications_);
  progress_ = BackendManager::OnFilesLoaded.Add([this](int left, int total) {
    left_ = left;
    total_ = total;
    if (onProgress) onProgress(left, total);
  });
  ready_handle_ = BackendManager::OnReady.Add([this] { ready_ = true; });
  failed_handle_ = BackendManager::OnLoadFailed.Add([this](std::string what) {
    if (dataFailure_.empty()) dataFailure_ = std::move(what);
  });
  if (!startHub) return true;
  hub_ = Orlin::Backend::CreateBackendHub(HubSettings());
  hub_->Init();
  return true;
}

std::size_t GameStartup::Logins() const {
  return backend_ ? backend_->CallsOf("LoginWithDeviceId").size() : 0;
}

std::size_t GameStartup::ContentDownloads() const {
  return backend_ ? backend_->CallsOf("GetContentDownloadUrl").size() : 0;
}

}  // namespace orlin
