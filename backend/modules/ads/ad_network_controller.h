// The ad controller: shows rewarded videos through the ad network and reports how they ended.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backend/modules/ports/service_ports.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"

namespace Orlin::Backend {

using PlacementCallback = std::function<void(const std::optional<std::string>& placementId)>;

class IAdsController {
 public:
  virtual ~IAdsController() = default;
  virtual void Initialize(const std::string& appKey, bool testMode) = 0;
  // Waits for the end of the frame, then asks for a rewarded video of the placement.
  virtual engine::Routine Show(std::optional<std::string> placementId) = 0;
  virtual bool IsInitialized() const = 0;
  virtual engine::Event<const std::optional<std::string>&>& OnAdsFailed() = 0;
  virtual engine::Event<const std::optional<std::string>&>& OnAdsSkipped() = 0;
  virtual engine::Event<const std::optional<std::string>&>& OnAdsFinished() = 0;
};

class AdNetworkController final : public IAdsController {
 public:
  // `userId` is the backend player id the network is told.
  AdNetworkController(std::shared_ptr<engine::services::IAdNetwork> network, std::string userId);
  ~AdNetworkController() override;
  AdNetworkController(const AdNetworkController&) = delete;
  AdNetworkController& operator=(const AdNetworkController&) = delete;

  void Initialize(const std::string& appKey, bool testMode) override;
  engine::Routine Show(std::optional<std::string> placementId) override;
  // The network's own answer.
  bool IsInitialized() const override;
  engine::Event<const std::optional<std::string>&>& OnAdsFailed() override { return failed_; }
  engine::Event<const std::optional<std::string>&>& OnAdsSkipped() override { return skipped_; }
  engine::Event<const std::optional<std::string>&>& OnAdsFinished() override { return finished_; }

 private:
  void RewardedVideoAdRewardedEvent(const engine::services::AdPlacement& placement);
  void RewardedVideoAdShowFailedEvent(const engine::services::AdError& error);

  std::shared_ptr<engine::services::IAdNetwork> network_;
  engine::EventHandle rewardedHandle_;
  engine::EventHandle failedHandle_;
  std::string userId_;
  std::optional<std::string> placementId_;
  engine::Event<const std::optional<std::string>&> failed_;
  engine::Event<const std::optional<std::string>&> skipped_;
  engine::Event<const std::optional<std::string>&> finished_;
};

}  // namespace Orlin::Backend
