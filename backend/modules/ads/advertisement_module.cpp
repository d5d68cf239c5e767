/*
 * Connects the ad controller to the one screen waiting for a result. Controller events pass
 * through Raise, which looks up the placement's reward data and calls the handler. Placement data
 * and handler can be set independently of Initialize, but Show needs the controller it creates.
 */
#include "backend/modules/ads/advertisement_module.h"

#include <utility>

#include "backend/modules/player/player_model.h"
#include "engine/core/log.h"

namespace Orlin::Backend {

// Only a reference is kept, so the player model must outlive the module.
AdvertisementModule::AdvertisementModule(const PlayerModel& player) : player_(player) {}

AdvertisementModule::~AdvertisementModule() = default;

// Reads the player's backend id now, so the login must have filled it. A repeated call replaces
// the controller, and the old one unsubscribes as it is destroyed.
void AdvertisementModule::Initialize(const std::string& appKey, bool testMode) {
  controller_ =
      std::make_unique<AdNetworkController>(BackendServices::Current().ads, player_.BackendId());
  controller_->Initialize(appKey, testMode);
  controller_->OnAdsFinished().Add(
      [this](const std::optional<std::string>& id) { Raise(WatchAdResult::SUCCESS, id); });
  controller_->OnAdsSkipped().Add(
      [this](const std::optional<std::string>& id) { Raise(WatchAdResult::SKIPPED, id); });
  controller_->OnAdsFailed().Add(
      [this](const std::optional<std::string>& id) { Raise(WatchAdResult::FAILED, id); });
}

engine::Routine AdvertisementModule::Show(std::optional<std::string> placementId) {
  if (!controller_) {
    engine::Debug::LogError("AdvertisementModule: Show before Initialize");
    co_return;
  }
  co_await controller_->Show(std::move(placementId));
}

std::optional<bool> AdvertisementModule::IsInitialized() const {
  if (!controller_) return std::nullopt;
  return controller_->IsInitialized();
}

// Null entries are skipped, and with duplicate ids the first entry wins.
std::shared_ptr<AdvertisementVideoData> AdvertisementModule::Find(
    const std::optional<std::string>& placementId) const {
  if (!placementId) return nullptr;
  for (const auto& entry : data_) {
    if (entry && entry->PlacementId == *placementId) return entry;
  }
  return nullptr;
}

// Without a handler the result is dropped. The data is null for an unknown placement, so handlers
// must check it.
void AdvertisementModule::Raise(WatchAdResult result,
                                const std::optional<std::string>& placementId) {
  if (!onWatchAdResult_) return;
  // A copy: the handler may clear or replace the slot.
  const WatchAdResultHandler handler = onWatchAdResult_;
  handler(result, Find(placementId));
}

}  // namespace Orlin::Backend
