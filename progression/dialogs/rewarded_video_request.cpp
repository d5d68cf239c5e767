/*
 * Carries one rewarded video from request to answer for the dialog that owns it. Request installs
 * the handler with the ad module and starts playback on the host, or answers with a failure at
 * once. The owner is expected to call End on the answer, check it with Rewards, apply the factor
 * and then call Complete.
 */
#include "progression/dialogs/rewarded_video_request.h"

#include <optional>
#include <utility>

#include "backend/hub/backend_manager.h"
#include "backend/modules/tracking/tracking_parameters.h"
#include "engine/core/log.h"
#include "engine/core/script.h"
#include "progression/tasks/task_manager.h"

namespace Orlin::GameLogic {

namespace {

// The placement is taken by value so that the coroutine keeps its own copy while it is suspended.
engine::Routine PlayVideo(std::string placement) {
  if (auto* hub = Backend::BackendManager::Instance()) co_await hub->Ads().Show(placement);
}

}  // namespace

RewardedVideoRequest::RewardedVideoRequest(std::string placement, std::string origin,
                                           std::string logName)
    : placement_(std::move(placement)), origin_(std::move(origin)), logName_(std::move(logName)) {}

bool RewardedVideoRequest::Request(engine::Script& host, ResultHandler onResult) {
  auto* hub = Backend::BackendManager::Instance();
  if (!hub) return false;
  // The weak token expires with this request, so an answer that outlives the owning dialog is
  // dropped before onResult can touch it.
  hub->Ads().SetOnWatchAdResult([onResult, alive = std::weak_ptr<int>(lifeToken_)](
                                    Backend::WatchAdResult result,
                                    const std::shared_ptr<Backend::AdvertisementVideoData>& data) {
    if (alive.lock()) onResult(result, data);
  });
  hub->Tracking().LogEvent("ad_request",
                           Backend::TrackingParameters{{"ad_origin_requested", origin_}});
  // Set before the readiness test, because the immediate failure below runs the owner's handler,
  // whose End clears the ad module's callback only while this flag is true.
  isWatching_ = true;
  // Both an empty state and false count as not ready. The result is still true, since the request
  // was accepted and answered.
  if (hub->Ads().IsInitialized() != std::optional<bool>(true)) {
    engine::Debug::LogWarning(logName_ + ": the rewarded video is not ready");
    onResult(Backend::WatchAdResult::FAILED, nullptr);
    return true;
  }
  host.StartRoutine(PlayVideo(placement_));
  return true;
}

void RewardedVideoRequest::End() {
  // Only this request's handler is dropped: another screen may have asked since.
  if (isWatching_)
    if (auto* hub = Backend::BackendManager::Instance()) hub->Ads().SetOnWatchAdResult(nullptr);
  isWatching_ = false;
}

bool RewardedVideoRequest::Rewards(
    Backend::WatchAdResult result,
    const std::shared_ptr<Backend::AdvertisementVideoData>& data) const {
  if (result != Backend::WatchAdResult::SUCCESS) return false;
  if (!data) {
    engine::Debug::LogError(logName_ + ": the rewarded video \"" + placement_ +
                            "\" has no placement data");
    return false;
  }
  return true;
}

// To be called only after Rewards returned true. The task advances even without a backend; only
// the tracking event needs one.
void RewardedVideoRequest::Complete() const {
  TaskManager::Instance().ProgressTask(GameData::TaskEnum::TaskType::WatchVideos, 1);
  if (auto* hub = Backend::BackendManager::Instance())
    hub->Tracking().LogEvent("ad_complete", Backend::TrackingParameters{{"ad_origin", origin_}});
}

}  // namespace Orlin::GameLogic
