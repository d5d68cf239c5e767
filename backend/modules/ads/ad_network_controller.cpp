#include "backend/modules/ads/ad_network_controller.h"

#include <utility>

#include "engine/core/log.h"

namespace Orlin::Backend {

AdNetworkController::AdNetworkController(std::shared_ptr<IAdNetwork> network, std::string userId)
    : network_(std::move(network)),
      userId_(std::move(userId)),
      self_(std::make_shared<AdNetworkController*>(this)) {}

AdNetworkController::~AdNetworkController() {
  *self_ = nullptr;
}

void AdNetworkController::Initialize(const std::string& appKey, bool /*testMode*/) {
  if (!network_) {
    engine::Debug::LogError("AdNetworkController: no ad network");
    return;
  }
  std::weak_ptr<AdNetworkController*> self = self_;
  network_->SetRewardedVideoListeners(
      [self](int code, const std::string& description) {
        if (auto s = self.lock(); s && *s) (*s)->RewardedVideoAdShowFailedEvent(code, description);
      },
      [self](const std::string& placement, int amount, const std::string& name) {
        if (auto s = self.lock(); s && *s)
          (*s)->RewardedVideoAdRewardedEvent(placement, amount, name);
      });
  network_->SetConsent(true);
  network_->SetUserId(userId_);
  network_->Init(appKey);
  network_->ValidateIntegration();
  initialized_ = true;
}

engine::Routine AdNetworkController::Show(std::optional<std::string> placementId) {
  co_await engine::WaitForEndOfFrame{};
  placementId_ = placementId;
  if (network_) network_->ShowRewardedVideo(placementId);
}

void AdNetworkController::RewardedVideoAdRewardedEvent(const std::string& placement, int amount,
                                                       const std::string& name) {
  engine::Debug::Log("Rewarded video: " + std::to_string(amount) + " " + name);
  finished_.Invoke(placement);
}

void AdNetworkController::RewardedVideoAdShowFailedEvent(int code, const std::string& description) {
  engine::Debug::Log("Rewarded video failed: " + std::to_string(code) + " " + description);
  failed_.Invoke(placementId_);
  skipped_.Invoke(placementId_);
}

}  // namespace Orlin::Backend
