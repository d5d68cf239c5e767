// The rewarded-video ad network client. LocalAdNetwork "shows" a video at once and, on a later
// frame, reports it rewarded with the placement asked for; a scripted failure of
// "ShowRewardedVideo" reports a show failure with its code and message instead.
#pragma once

#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/services/service_calls.h"

namespace engine::services {

struct AdPlacement {
  std::string placementName;
  std::string rewardName;
  int rewardAmount = 0;
};

struct AdError {
  int code = 0;
  std::string description;
};

class IAdNetwork {
 public:
  virtual ~IAdNetwork() = default;
  virtual void SetConsent(bool consent) = 0;
  virtual void SetUserId(const std::string& userId) = 0;
  virtual void Init(const std::string& appKey) = 0;
  virtual void ValidateIntegration() = 0;
  virtual bool IsInitialized() const = 0;
  // An empty placement shows the default placement.
  virtual void ShowRewardedVideo(const std::string& placement) = 0;
  virtual void OnApplicationPause(bool paused) = 0;

  Event<const AdPlacement&> RewardedVideoRewarded;
  Event<const AdError&> RewardedVideoShowFailed;
};

class LocalAdNetwork final : public IAdNetwork {
 public:
  static constexpr const char* kDefaultPlacement = "DefaultRewardedVideo";

  void SetConsent(bool consent) override;
  void SetUserId(const std::string& userId) override;
  void Init(const std::string& appKey) override;
  void ValidateIntegration() override;
  bool IsInitialized() const override { return initialized_; }
  void ShowRewardedVideo(const std::string& placement) override;
  void OnApplicationPause(bool paused) override;

  bool IsPaused() const { return paused_; }
  // The reward the next rewarded views report (placement name aside).
  void SetReward(std::string name, int amount);

  CallScript& Script() { return calls_.Script(); }
  const std::vector<CallRecord>& Calls() const { return calls_.Calls(); }

 private:
  bool initialized_ = false;
  bool paused_ = false;
  std::string rewardName_ = "Reward";
  int rewardAmount_ = 1;
  ServiceCalls calls_;
};

}  // namespace engine::services
