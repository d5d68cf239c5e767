// Shows rewarded videos and tells the requesting screen how the video ended, with the reward
// setting of its placement.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/modules/ads/ad_network_controller.h"
#include "backend/modules/ads/advertisement_video_data.h"

namespace Orlin::Backend {

class PlayerModel;

using WatchAdResultHandler =
    std::function<void(WatchAdResult, const std::shared_ptr<AdvertisementVideoData>& data)>;
using AdvertisementVideoDatas = std::vector<std::shared_ptr<AdvertisementVideoData>>;

class IAdvertisementModule {
 public:
  virtual ~IAdvertisementModule() = default;
  virtual void Initialize(const std::string& appKey, bool testMode) = 0;
  // Started by the caller on one of its scene objects; ends when the controller's show ends.
  virtual engine::Routine Show(std::optional<std::string> placementId) = 0;
  // None before Initialize.
  virtual std::optional<bool> IsInitialized() const = 0;
  // One handler slot: the screen that asked last.
  virtual const WatchAdResultHandler& OnWatchAdResult() const = 0;
  virtual void SetOnWatchAdResult(WatchAdResultHandler handler) = 0;
  virtual const AdvertisementVideoDatas& Data() const = 0;
  virtual void SetData(AdvertisementVideoDatas data) = 0;
};

class AdvertisementModule final : public IAdvertisementModule {
 public:
  explicit AdvertisementModule(const PlayerModel& player);
  ~AdvertisementModule() override;

  void Initialize(const std::string& appKey, bool testMode) override;
  engine::Routine Show(std::optional<std::string> placementId) override;
  std::optional<bool> IsInitialized() const override;
  const WatchAdResultHandler& OnWatchAdResult() const override { return onWatchAdResult_; }
  void SetOnWatchAdResult(WatchAdResultHandler handler) override {
    onWatchAdResult_ = std::move(handler);
  }
  const AdvertisementVideoDatas& Data() const override { return data_; }
  void SetData(AdvertisementVideoDatas data) override { data_ = std::move(data); }

  // The first entry whose PlacementId equals the id exactly; none when there is none.
  std::shared_ptr<AdvertisementVideoData> Find(const std::optional<std::string>& placementId) const;

  IAdsController* Controller() const { return controller_.get(); }

 private:
  void Raise(WatchAdResult result, const std::optional<std::string>& placementId);

  const PlayerModel& player_;
  std::unique_ptr<IAdsController> controller_;
  WatchAdResultHandler onWatchAdResult_;
  AdvertisementVideoDatas data_;
};

}  // namespace Orlin::Backend
