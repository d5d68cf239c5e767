/*
 * Passes each request through calls_ with one callback for success and one for a scripted failure,
 * and raises the events from those callbacks. Init with a key has to come before
 * ShowRewardedVideo, or the show is reported as failed.
 */
#include "engine/services/ads/ad_network.h"

#include <utility>

#include "engine/core/log.h"

namespace engine::services {
namespace {

constexpr int kNotInitialized = 509;  // the code ad networks use for "show before init"

// For calls that have no event to report a failure with.
void NoAnswer(const ScriptedFailure&) {}

}  // namespace

void LocalAdNetwork::SetConsent(bool consent) {
  calls_.Call(
      "SetConsent", {{"consent", consent}}, [] {}, NoAnswer);
}

void LocalAdNetwork::SetUserId(const std::string& userId) {
  calls_.Call(
      "SetUserId", {{"userId", userId}}, [] {}, NoAnswer);
}

void LocalAdNetwork::Init(const std::string& appKey) {
  // The app key identifies the app to the network; it is not written to the record.
  calls_.Call(
      "Init", {{"keyGiven", !appKey.empty()}}, [] {}, NoAnswer);
  // The call is already recorded here. An empty key leaves initialized_ as it was, so it does not
  // undo an earlier Init.
  if (appKey.empty()) {
    Debug::LogError("Ads: cannot initialise without an app key");
    return;
  }
  initialized_ = true;
}

void LocalAdNetwork::ValidateIntegration() {
  calls_.Call(
      "ValidateIntegration", nullptr, [] {}, NoAnswer);
  Debug::Log(std::string("Ads: integration ") + (initialized_ ? "valid" : "not initialised"));
}

void LocalAdNetwork::ShowRewardedVideo(const std::string& placement) {
  const std::string name = placement.empty() ? kDefaultPlacement : placement;
  if (!initialized_) {
    // Goes through calls_ too, so this failure arrives as late as the other answers. A scripted
    // failure replaces the code and message.
    calls_.Call(
        "ShowRewardedVideo", {{"placement", placement}},
        [this] {
          RewardedVideoShowFailed.Invoke({kNotInitialized, "not initialised"});
        },
        [this](const ScriptedFailure& f) {
          RewardedVideoShowFailed.Invoke({f.code, f.message});
        });
    return;
  }
  calls_.Call(
      "ShowRewardedVideo", {{"placement", placement}},
      [this, name, reward = rewardName_, amount = rewardAmount_] {
        RewardedVideoRewarded.Invoke({name, reward, amount});
      },
      [this](const ScriptedFailure& f) {
        RewardedVideoShowFailed.Invoke({f.code, f.message});
      });
}

void LocalAdNetwork::OnApplicationPause(bool paused) {
  paused_ = paused;
  calls_.Call(
      "OnApplicationPause", {{"paused", paused}}, [] {}, NoAnswer);
}

void LocalAdNetwork::SetReward(std::string name, int amount) {
  rewardName_ = std::move(name);
  rewardAmount_ = amount;
}

}  // namespace engine::services
