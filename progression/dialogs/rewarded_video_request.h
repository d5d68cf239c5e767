// A rewarded video a dialog asks for: the answer handler (dropped once the dialog is gone), the
// "ad_request" event, the fallback when the ad module is not ready and the routine that plays
// the placement. The dialog keeps one and handles the answer itself.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "backend/modules/ads/advertisement_video_data.h"

namespace engine {
class Script;
}

namespace Orlin::GameLogic {

class RewardedVideoRequest {
 public:
  using ResultHandler = std::function<void(
      Backend::WatchAdResult, const std::shared_ptr<Backend::AdvertisementVideoData>&)>;

  // `logName` starts the warnings and errors this request logs.
  RewardedVideoRequest(std::string placement, std::string origin, std::string logName);

  // Asks for the video, played on `host`; the answer goes to `onResult`, at once as a failure
  // when the ad module is not ready (it would never answer). False without a backend.
  bool Request(engine::Script& host, ResultHandler onResult);
  bool IsWatching() const { return isWatching_; }
  // Forgets the running video: its answer no longer reaches the dialog.
  void End();
  // A success that carries its placement's data; a success without it is logged.
  bool Rewards(Backend::WatchAdResult result,
               const std::shared_ptr<Backend::AdvertisementVideoData>& data) const;
  // Counts the watched video toward its task and logs "ad_complete".
  void Complete() const;

  const std::string& Placement() const { return placement_; }

 private:
  std::string placement_;
  std::string origin_;
  std::string logName_;
  bool isWatching_ = false;
  std::shared_ptr<int> lifeToken_ = std::make_shared<int>(0);
};

}  // namespace Orlin::GameLogic
