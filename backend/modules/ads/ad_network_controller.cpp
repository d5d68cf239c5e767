/*
 * Turns the ad network's events into finished, failed and skipped events for the module above.
 * Initialize subscribes and starts the network, and Show requests a video and remembers its
 * placement. The failure handler reports that remembered id, as it takes none from the network's
 * error.
 */
#include "backend/modules/ads/ad_network_controller.h"

#include <utility>

#include "engine/core/log.h"

namespace Orlin::Backend {

AdNetworkController::AdNetworkController(std::shared_ptr<engine::services::IAdNetwork> network,
                                         std::string userId)
    : network_(std::move(network)), userId_(std::move(userId)) {}

// The handlers capture this object, and the shared network may outlive it.
AdNetworkController::~AdNetworkController() {
  if (!network_) return;
  network_->RewardedVideoRewarded.Remove(rewardedHandle_);
  network_->RewardedVideoShowFailed.Remove(failedHandle_);
}

void AdNetworkController::Initialize(const std::string& appKey, bool /*testMode*/) {
  if (!network_) {
    engine::Debug::LogError("AdNetworkController: no ad network");
    return;
  }
  // A second Initialize keeps the existing subscriptions; adding them again would report each
  // video twice.
  if (!rewardedHandle_) {
    rewardedHandle_ = network_->RewardedVideoRewarded.Add(
        [this](const engine::services::AdPlacement& p) { RewardedVideoAdRewardedEvent(p); });
    failedHandle_ = network_->RewardedVideoShowFailed.Add(
        [this](const engine::services::AdError& e) { RewardedVideoAdShowFailedEvent(e); });
  }
  // Consent and user id are handed over before Init, so the network has both when it starts.
  network_->SetConsent(true);
  network_->SetUserId(userId_);
  network_->Init(appKey);
  network_->ValidateIntegration();
}

engine::Routine AdNetworkController::Show(std::optional<std::string> placementId) {
  co_await engine::WaitForEndOfFrame{};
  // Stored before the request, so a failure raised during the call already reports the right id.
  placementId_ = placementId;
  if (network_) network_->ShowRewardedVideo(placementId.value_or(""));
}

bool AdNetworkController::IsInitialized() const {
  return network_ && network_->IsInitialized();
}

void AdNetworkController::RewardedVideoAdRewardedEvent(
    const engine::services::AdPlacement& placement) {
  engine::Debug::Log("Rewarded video: " + std::to_string(placement.rewardAmount) + " " +
                     placement.rewardName);
  finished_.Invoke(placement.placementName);
}

// One failure raises failed first and skipped second, both with the same id.
void AdNetworkController::RewardedVideoAdShowFailedEvent(const engine::services::AdError& error) {
  engine::Debug::Log("Rewarded video failed: " + std::to_string(error.code) + " " +
                     error.description);
  failed_.Invoke(placementId_);
  skipped_.Invoke(placementId_);
}

}  // namespace Orlin::Backend
